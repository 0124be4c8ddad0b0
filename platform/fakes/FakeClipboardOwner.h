#pragma once

#include "platform/ClipboardOwner.h"
#include "platform/fakes/FakeLog.h"

#include <string>
#include <utility>

namespace Platform {

// A clipboard that takes or refuses as its script says; it writes what it was given into the script's log
// ("take TEXT at TIME", "serve", "end").
class FakeClipboardOwner : public ClipboardOwner {
public:
    struct Script {
        std::string refusal; // not empty: take() fails with this error
        bool servedToTheEnd = true; // what serveUntilTakenOver() answers
        FakeLog* log = nullptr;
    };

    explicit FakeClipboardOwner(Script script)
        : m_script(std::move(script))
    {
    }
    ~FakeClipboardOwner() override { write("end"); }

    bool take(std::string text, std::uint32_t time, std::string& error) override
    {
        write("take " + text + " at " + std::to_string(time));
        error = m_script.refusal;
        return m_script.refusal.empty();
    }
    bool serveUntilTakenOver() override
    {
        write("serve");
        return m_script.servedToTheEnd;
    }

private:
    void write(std::string entry) { writeToFakeLog(m_script.log, std::move(entry)); }

    Script m_script;
};

} // namespace Platform
