#pragma once

#include "platform/WindowPlacement.h"

struct xcb_connection_t;

namespace Platform {

// Reads and moves windows on Qt's own X11 connection, in root-window coordinates, so that the requests are
// ordered with Qt's own for the same windows.
class X11WindowPlacement : public WindowPlacement {
public:
    // Without Qt's xcb platform nothing can be read or moved.
    X11WindowPlacement();

    std::optional<QPoint> position(WId window) override;
    bool move(WId window, QPoint at) override;
    std::optional<QRect> geometry(WId window) override;
    bool setGeometry(WId window, QRect rect) override;

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace Platform
