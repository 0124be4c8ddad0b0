#pragma once

namespace Platform {

// The kind of desktop session the program runs in. Under Wayland our windows still go through XWayland,
// but XWayland shows an X client neither the pixels nor the pointer over native Wayland windows: the
// screen and the pointer have to come through the desktop's portals instead.
enum class DisplaySession { X11, Wayland };

// Wayland when `waylandDisplay` ($WAYLAND_DISPLAY) is not empty or `sessionType` ($XDG_SESSION_TYPE) is
// "wayland"; null pointers count as unset.
DisplaySession detectDisplaySession(const char* waylandDisplay, const char* sessionType);

// The session of this process's environment.
DisplaySession currentDisplaySession();

} // namespace Platform
