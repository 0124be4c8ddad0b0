/*
 * Chooses the session from two environment values, with X11 as the answer whenever neither points
 * to Wayland.
 */
#include "platform/DisplaySession.h"

#include <cstdlib>
#include <string_view>

namespace Platform {

DisplaySession detectDisplaySession(const char* waylandDisplay, const char* sessionType)
{
    // A variable that is set but empty decides nothing; the session type is then consulted.
    if (waylandDisplay && *waylandDisplay)
        return DisplaySession::Wayland;
    if (sessionType && std::string_view(sessionType) == "wayland")
        return DisplaySession::Wayland;
    return DisplaySession::X11;
}

DisplaySession currentDisplaySession()
{
    return detectDisplaySession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
}

} // namespace Platform
