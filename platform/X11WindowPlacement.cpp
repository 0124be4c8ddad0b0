/*
 * Answers each call with xcb requests on a connection that the constructor borrows from Qt and
 * nothing here closes. The two readers wait for replies and give nullopt when one is missing; the
 * two writers queue a ConfigureWindow request, flush it and return true without hearing the
 * outcome.
 */
#include "platform/X11WindowPlacement.h"

#include "platform/XcbSupport.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace Platform {

X11WindowPlacement::X11WindowPlacement()
{
    // qGuiApp is null until the application object exists. The connection is looked up only here,
    // so an object made before that stays without one.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr)
        m_connection = x11->connection();
}

std::optional<QPoint> X11WindowPlacement::position(WId window)
{
    if (m_connection == nullptr || window == 0)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const XcbReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, id, root, 0, 0), nullptr));
    // A window that is gone yields an error instead of a reply; as no error pointer is passed, xcb
    // frees it and returns null.
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}

bool X11WindowPlacement::move(WId window, QPoint at)
{
    if (m_connection == nullptr || window == 0)
        return false;
    // Negative positions survive the cast: -5 becomes 0xFFFFFFFB, whose low 16 bits the server
    // reads as -5.
    const uint32_t values[] = { static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y()) };
    xcb_configure_window(
        m_connection, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(m_connection);
    return true;
}

std::optional<QRect> X11WindowPlacement::geometry(WId window)
{
    if (m_connection == nullptr || window == 0)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Both asked before either answer is awaited: one round trip.
    const xcb_translate_coordinates_cookie_t placeCookie = xcb_translate_coordinates(m_connection, id, root, 0, 0);
    const xcb_get_geometry_cookie_t sizeCookie = xcb_get_geometry(m_connection, id);
    const XcbReply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(m_connection, placeCookie, nullptr));
    const XcbReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(m_connection, sizeCookie, nullptr));
    if (!place || !size)
        return std::nullopt;
    // GetGeometry's own x and y are relative to the parent, which may be a window manager's frame,
    // so only its size is used.
    return QRect(place->dst_x, place->dst_y, size->width, size->height);
}

bool X11WindowPlacement::setGeometry(WId window, QRect rect)
{
    // The server answers a zero width or height with BadValue, so an empty rectangle is not sent.
    if (m_connection == nullptr || window == 0 || rect.isEmpty())
        return false;
    const uint32_t values[] = { static_cast<uint32_t>(rect.x()), static_cast<uint32_t>(rect.y()),
        static_cast<uint32_t>(rect.width()), static_cast<uint32_t>(rect.height()) };
    xcb_configure_window(m_connection, static_cast<xcb_window_t>(window),
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(m_connection);
    return true;
}

} // namespace Platform
