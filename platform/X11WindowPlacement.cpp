/*
 * Reads and sets a window's place on the connection borrowed from Qt. Reading waits for the
 * server's answer, while moving only sends a request.
 */
#include "platform/X11WindowPlacement.h"

#include "platform/XcbSupport.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace Platform {

X11WindowPlacement::X11WindowPlacement()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr)
        m_connection = x11->connection();
}

std::optional<QPoint> X11WindowPlacement::position(WId window)
{
    if (m_connection == nullptr || window == 0)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window);
    // Translating the window's own (0, 0) to the root gives its place on the screen even when a
    // window manager has put it inside a frame; its geometry would be relative to that frame.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const XcbReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, id, root, 0, 0), nullptr));
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}

bool X11WindowPlacement::move(WId window, QPoint at)
{
    if (m_connection == nullptr || window == 0)
        return false;
    // The values must follow the order of the mask bits, x before y. Negative coordinates travel
    // as two's complement: -10 goes out as 0xfffffff6.
    const uint32_t values[] = { static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y()) };
    xcb_configure_window(
        m_connection, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(m_connection);
    // True means that the request was sent, not that the window has moved.
    return true;
}

} // namespace Platform
