#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Small pieces shared by every xcb client of ours.
namespace Platform {

struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
// An xcb reply, event or error, freed with the owner.
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// The screen numbered `screenNumber` of a connection (as xcb_connect reports it); null when there is none.
inline const xcb_screen_t* XcbScreen(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; screens.rem > 0; ++index, xcb_screen_next(&screens)) {
        if (index == screenNumber)
            return screens.data;
    }
    return nullptr;
}

} // namespace Platform
