#pragma once

#include <functional>

namespace Platform {

// Capture requests from outside the program (`chromapick --capture`, bound in the desktop's own keyboard
// settings where the program cannot grab a key itself). Each request runs the handler once, from the event
// loop; the requester learns whether it captured a colour (the handler's answer).
class CaptureCommands {
public:
    using RequestHandler = std::function<bool()>;

    virtual ~CaptureCommands() = default;

    // Replaces the handler of requests; an empty handler still answers them, capturing nothing.
    virtual void setRequestHandler(RequestHandler handler) = 0;
};

// Where no request can arrive.
class NullCaptureCommands : public CaptureCommands {
public:
    void setRequestHandler(RequestHandler) override { }
};

} // namespace Platform
