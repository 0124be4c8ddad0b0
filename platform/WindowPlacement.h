#pragma once

#include <QPoint>
#include <QRect>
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
    // Where native window `window` stands and how large it is on the screen; nullopt when it cannot be told.
    virtual std::optional<QRect> geometry(WId window) = 0;
    // Moves and sizes native window `window` to `rect` in one request; false when it cannot.
    virtual bool setGeometry(WId window, QRect rect) = 0;
};

// For platforms that place windows only through Qt.
class NullWindowPlacement : public WindowPlacement {
public:
    std::optional<QPoint> position(WId) override { return std::nullopt; }
    bool move(WId, QPoint) override { return false; }
    std::optional<QRect> geometry(WId) override { return std::nullopt; }
    bool setGeometry(WId, QRect) override { return false; }
};

} // namespace Platform
