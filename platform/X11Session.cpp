#include "platform/X11Session.h"

#include <xcb/xcb.h>

namespace Platform {

bool x11Available()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

} // namespace Platform
