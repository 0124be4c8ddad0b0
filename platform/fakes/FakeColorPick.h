#pragma once

#include "platform/ColorPick.h"
#include "platform/fakes/FakeLog.h"

#include <string>
#include <utility>

namespace Platform {

// The desktop's colour picker as its script says; it writes "desktop pick" and "end" into the script's log.
class FakeColorPick : public ColorPick {
public:
    struct Script {
        Result result;
        FakeLog* log = nullptr;
    };

    explicit FakeColorPick(Script script)
        : m_script(std::move(script))
    {
    }
    ~FakeColorPick() override { writeToFakeLog(m_script.log, "end"); }

    Result pick() override
    {
        writeToFakeLog(m_script.log, "desktop pick");
        return m_script.result;
    }

private:
    Script m_script;
};

} // namespace Platform
