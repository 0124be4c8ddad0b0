#pragma once

#include <QtGui/qwindowdefs.h>

namespace Platform {

// Tells the window manager what a frameless top-level window offers, where the toolkit cannot: it marks a
// window without a frame of its own as offering everything.
class WindowManagerHints {
public:
    virtual ~WindowManagerHints() = default;

    // The native top-level window `window` may be moved and closed, but neither minimised, maximised nor
    // resized, as a fixed dialog border allows. Call it before each showing: the toolkit writes its own
    // hints again whenever it makes the window anew or changes its flags. A window that does not exist
    // (yet) is left alone.
    virtual void offerMoveAndCloseOnly(WId window) = 0;
};

// For platforms without a window manager to tell.
class NullWindowManagerHints : public WindowManagerHints {
public:
    void offerMoveAndCloseOnly(WId) override { }
};

} // namespace Platform
