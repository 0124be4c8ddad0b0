#pragma once

#include "platform/PointerPick.h"
#include "platform/fakes/FakeLog.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// A pick that answers as its script says, on a screen whose pixels a function gives; it writes what it was
// asked to do, in order, into the script's log ("pick", "read X,Y WxH", "release", "end").
class FakePointerPick : public PointerPick {
public:
    struct Script {
        Result result; // what pick() answers
        std::optional<Size> screen = Size { 640, 480 };
        std::function<ExColor::TColor(int x, int y)> pixelAt = [](int, int) { return ExColor::TColor(0); };
        bool readable = true; // false: readArea() fails
        FakeLog* log = nullptr;
    };

    explicit FakePointerPick(Script script)
        : m_script(std::move(script))
    {
    }
    ~FakePointerPick() override { write("end"); }

    Result pick() override
    {
        write("pick");
        return m_script.result;
    }
    void waitForRelease() override { write("release"); }
    std::optional<Size> screenSize() override { return m_script.screen; }
    std::optional<std::vector<ExColor::TColor>> readArea(const AreaAverage::PixelArea& area) override
    {
        write("read " + std::to_string(area.left) + "," + std::to_string(area.top) + " " + std::to_string(area.width)
            + "x" + std::to_string(area.height));
        if (!m_script.readable)
            return std::nullopt;
        std::vector<ExColor::TColor> pixels;
        for (int y = area.top; y < area.top + area.height; ++y)
            for (int x = area.left; x < area.left + area.width; ++x)
                pixels.push_back(m_script.pixelAt(x, y));
        return pixels;
    }

private:
    void write(std::string entry) { writeToFakeLog(m_script.log, std::move(entry)); }

    Script m_script;
};

} // namespace Platform
