#pragma once

#include "platform/WindowManagerHints.h"

#include <cstdint>

struct xcb_connection_t;

namespace Platform {

// Writes the Motif window-manager hints (_MOTIF_WM_HINTS), which window managers read for the functions a
// window offers, on Qt's own X11 connection. Without Qt's xcb platform it does nothing.
class X11WindowManagerHints : public WindowManagerHints {
public:
    X11WindowManagerHints();

    void offerMoveAndCloseOnly(WId window) override;

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_motifHints = 0; // the atom, 0 until first needed
};

} // namespace Platform
