#pragma once

#include <QPoint>
#include <QtGui/qwindowdefs.h>

#include <optional>

namespace Platform {

// Where top-level windows stand, in the window system's own device pixels. Qt places windows in scaled
// coordinates, which at a fractional scale reach only some device positions; this reaches every one.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;

    // The top-left corner of native window `window` on the screen; nullopt when it cannot be told.
    virtual std::optional<QPoint> position(WId window) = 0;
    // Moves native window `window` so that its top-left corner stands at `at`; false when it cannot.
    virtual bool move(WId window, QPoint at) = 0;
};

// For platforms that place windows only through Qt.
class NullWindowPlacement : public WindowPlacement {
public:
    std::optional<QPoint> position(WId) override { return std::nullopt; }
    bool move(WId, QPoint) override { return false; }
};

} // namespace Platform
