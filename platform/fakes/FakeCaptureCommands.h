#pragma once

#include "platform/CaptureCommands.h"

#include <utility>

namespace Platform {

// A request as `chromapick --capture` makes it, sent by the test.
class FakeCaptureCommands : public CaptureCommands {
public:
    void setRequestHandler(RequestHandler handler) override { m_handler = std::move(handler); }

    // Runs the handler and gives its answer (whether it captured); false when none is set.
    bool request() { return m_handler && m_handler(); }

private:
    RequestHandler m_handler;
};

} // namespace Platform
