#pragma once

namespace Platform {

// True when an X11 display (the one $DISPLAY names) accepts a connection. The program needs one: under a
// Wayland session without XWayland it cannot read the screen or grab a key.
bool x11Available();

} // namespace Platform
