#include "TestDisplayClient.h"

#include <xcb/xcb.h>

#include <cstdlib>

TestDisplayClient::TestDisplayClient(const QByteArray& displayName)
{
    int screenNumber = 0;
    m_connection = xcb_connect(displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int index = 0; index < screenNumber; ++index)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_colormap = screens.data->default_colormap;
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, m_root, 0, nullptr);
    // Draw into the root through any windows on top, as if they were not there.
    const uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_change_gc(m_connection, m_gc, XCB_GC_SUBWINDOW_MODE, &includeInferiors);
    sync();
}

TestDisplayClient::~TestDisplayClient()
{
    xcb_disconnect(m_connection);
}

bool TestDisplayClient::isConnected() const
{
    return m_root != 0 && xcb_connection_has_error(m_connection) == 0;
}

void TestDisplayClient::fill(const QRect& area, QColor colour)
{
    const auto sixteenBits = [](int component) { return static_cast<uint16_t>(component * 257); };
    xcb_alloc_color_reply_t* allocated = xcb_alloc_color_reply(m_connection,
        xcb_alloc_color(m_connection, m_colormap, sixteenBits(colour.red()), sixteenBits(colour.green()),
            sixteenBits(colour.blue())),
        nullptr);
    if (allocated == nullptr)
        return;
    const uint32_t pixel = allocated->pixel;
    std::free(allocated);
    xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t rectangle { static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
        static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()) };
    xcb_poly_fill_rectangle(m_connection, m_root, m_gc, 1, &rectangle);
    sync();
}

void TestDisplayClient::openWindow(const QRect& area)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    const uint32_t values[] = { 0x808080, XCB_EVENT_MASK_POINTER_MOTION };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, static_cast<int16_t>(area.x()),
        static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(m_connection, window);
    sync();
}

void TestDisplayClient::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}
