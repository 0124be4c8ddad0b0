/*
 * Serves every answer from a Script fixed at construction, so the calls work in any order and none
 * depends on open() having succeeded. The log is borrowed and must outlive the object, whose
 * destructor still writes to it.
 */
#pragma once

#include "platform/CastScreen.h"
#include "platform/fakes/FakeLog.h"

#include <functional>
#include <string>
#include <utility>

namespace Platform {

// A screen cast as its script says; it writes "cast open", "cast read X,Y WxH" and "cast end" into the log.
class FakeCastScreen : public CastScreen {
public:
    struct Script {
        std::string openError; // not empty: open() fails with it
        std::optional<Chromapick::Point> pointer;
        Chromapick::Rect screen;
        // Must be set before a non-empty area is read: calling an empty std::function throws.
        std::function<ExColor::TColor(int, int)> pixelAt;
        FakeLog* log = nullptr;
    };

    explicit FakeCastScreen(Script script)
        : m_script(std::move(script))
    {
    }
    ~FakeCastScreen() override { writeToFakeLog(m_script.log, "cast end"); }

    bool open(std::string& error) override
    {
        writeToFakeLog(m_script.log, "cast open");
        // Overwritten on success too, so an older message in the caller's string is cleared.
        error = m_script.openError;
        return error.empty();
    }
    std::optional<Chromapick::Point> pointerAfterPick() override { return m_script.pointer; }
    Chromapick::Rect screenArea() override { return m_script.screen; }
    std::optional<std::vector<ExColor::TColor>> readArea(const Chromapick::Rect& area) override
    {
        writeToFakeLog(m_script.log,
            "cast read " + std::to_string(area.left) + "," + std::to_string(area.top) + " " + std::to_string(area.width)
                + "x" + std::to_string(area.height));
        std::vector<ExColor::TColor> pixels;
        // Row by row from the top, left to right, without the right() column and the bottom() row.
        // The area is not checked against the script's screen.
        for (int y = area.top; y < area.bottom(); ++y) {
            for (int x = area.left; x < area.right(); ++x)
                pixels.push_back(m_script.pixelAt(x, y));
        }
        return pixels;
    }

private:
    Script m_script;
};

} // namespace Platform
