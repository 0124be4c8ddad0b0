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
inline const xcb_screen_t* xcbScreen(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; screens.rem > 0; ++index, xcb_screen_next(&screens)) {
        if (index == screenNumber)
            return screens.data;
    }
    return nullptr;
}

// The visual `id`, on whichever screen of the server it is; null when there is none.
inline const xcb_visualtype_t* xcbVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem > 0; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id)
                    return visuals.data;
            }
        }
    }
    return nullptr;
}

// How the server lays out ZPixmap images of `depth`; null when it has no format for that depth.
inline const xcb_format_t* xcbPixmapFormat(const xcb_setup_t* setup, uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data;
    }
    return nullptr;
}

} // namespace Platform
