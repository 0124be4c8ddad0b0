/*
 * Tests for a usable X11 display by opening a connection and dropping it at once.
 */
#include "platform/X11Session.h"

#include "platform/XcbConnection.h"

namespace Platform {

bool x11Available()
{
    return XcbConnection().isOpen();
}

} // namespace Platform
