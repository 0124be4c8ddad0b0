/*
 * Acts as a second X client beside the program under test: it paints on the root, opens and
 * focuses windows, grabs keys and reads keyboard state over its own connection. The constructor
 * sets up the root, colormap and graphics context that the other methods share, so isConnected
 * should be checked before they are used. Methods that change something on the server end with a
 * round trip, so the change has been processed when they return.
 */
#include "TestDisplayClient.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

TestDisplayClient::TestDisplayClient(const QByteArray& displayName)
{
    int screenNumber = 0;
    m_connection = xcb_connect(displayName.constData(), &screenNumber);
    // Leaves before m_root is set, which isConnected tests along with the connection's error
    // state.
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
    // A connection that failed to open must be released this way too.
    xcb_disconnect(m_connection);
}

bool TestDisplayClient::isConnected() const
{
    return m_root != 0 && xcb_connection_has_error(m_connection) == 0;
}

void TestDisplayClient::fill(const QRect& area, QColor colour)
{
    // X colour components have 16 bits. Multiplying by 257 repeats the byte, so 255 becomes 65535
    // and 128 becomes 0x8080.
    const auto sixteenBits = [](int component) { return static_cast<uint16_t>(component * 257); };
    xcb_alloc_color_reply_t* allocated = xcb_alloc_color_reply(m_connection,
        xcb_alloc_color(m_connection, m_colormap, sixteenBits(colour.red()), sixteenBits(colour.green()),
            sixteenBits(colour.blue())),
        nullptr);
    // Without an allocated colour nothing is drawn, and the caller isn't told.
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

uint32_t TestDisplayClient::openWindow(const QRect& area)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // The values must stand in the order of their mask bits, background pixel before event mask.
    const uint32_t values[] = { 0x808080, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, static_cast<int16_t>(area.x()),
        static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(m_connection, window);
    sync();
    return window;
}

void TestDisplayClient::focus(uint32_t window)
{
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

// Prefers a key that gives the keysym unshifted, in column 0, over one that has it only in another
// column. Failing that, it returns the first key found, or 0 when no key carries the keysym.
uint8_t TestDisplayClient::keycodeOf(uint32_t keysym)
{
    // A fresh table each time: the tests change the keyboard mapping.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    uint8_t found = keycodes != nullptr ? keycodes[0] : 0;
    for (xcb_keycode_t* keycode = keycodes; keycode != nullptr && *keycode != XCB_NO_SYMBOL; ++keycode) {
        if (xcb_key_symbols_get_keysym(symbols, *keycode, 0) == keysym) {
            found = *keycode;
            break;
        }
    }
    std::free(keycodes);
    xcb_key_symbols_free(symbols);
    return found;
}

// The checked request waits for the server's verdict, so no sync is needed. Any error counts as a
// refusal, such as another client already holding the combination.
bool TestDisplayClient::grabKey(uint8_t keycode, uint16_t modifiers)
{
    xcb_generic_error_t* error = xcb_request_check(m_connection,
        xcb_grab_key_checked(m_connection, 1, m_root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool granted = error == nullptr;
    std::free(error);
    return granted;
}

void TestDisplayClient::ungrabKey(uint8_t keycode, uint16_t modifiers)
{
    xcb_ungrab_key(m_connection, keycode, m_root, modifiers);
    sync();
}

// Writes a key's current mapping back unchanged. The server still announces a mapping change to
// its clients, which is the effect to be had here.
void TestDisplayClient::rewriteKeyMapping(uint8_t keycode)
{
    xcb_get_keyboard_mapping_reply_t* reply
        = xcb_get_keyboard_mapping_reply(m_connection, xcb_get_keyboard_mapping(m_connection, keycode, 1), nullptr);
    if (reply == nullptr)
        return;
    xcb_change_keyboard_mapping(
        m_connection, 1, keycode, reply->keysyms_per_keycode, xcb_get_keyboard_mapping_keysyms(reply));
    std::free(reply);
    sync();
}

uint16_t TestDisplayClient::modifierState()
{
    xcb_query_pointer_reply_t* reply
        = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    // The low eight bits are Shift, Lock, Control and Mod1 to Mod5; the mouse button bits above
    // them are dropped. A missing reply reads as no modifiers.
    const uint16_t state = reply != nullptr ? static_cast<uint16_t>(reply->mask & 0xFF) : 0;
    std::free(reply);
    return state;
}

// The server handles one client's requests in order, so the reply to this harmless query shows
// that the earlier ones have been processed.
void TestDisplayClient::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}
