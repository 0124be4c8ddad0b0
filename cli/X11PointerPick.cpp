/*
 * Lets the user choose one pixel of an X11 screen by grabbing pointer and keyboard on the root
 * window and reading events until a click or Escape decides. The constructor connects and finds
 * the root window, keeping a failure as text that pick() hands back. pick() takes both grabs and
 * blocks on the event queue; waitForRelease() then consumes the rest of the click and lets go.
 * These calls share the connection, the grab flag and the remembered button, so waitForRelease()
 * is of use only after pick().
 */
#include "cli/X11PointerPick.h"

#include "platform/XcbSupport.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <thread>

namespace CliCommands {

namespace {

using Platform::XcbReply;

// Glyphs of the standard "cursor" font: the crosshair and its mask.
constexpr std::uint16_t CrosshairGlyph = 34;
constexpr std::uint16_t CrosshairMaskGlyph = 35;
constexpr xcb_keysym_t EscapeKeysym = 0xff1b;
constexpr std::uint8_t LeftButton = 1;
constexpr std::uint8_t RightButton = 3;
// A window manager or the launcher of a key binding may hold a grab for a moment after starting us.
constexpr auto GrabRetryFor = std::chrono::seconds(1);
constexpr auto GrabRetryEvery = std::chrono::milliseconds(10);
constexpr auto ReleaseWaitFor = std::chrono::seconds(2);

// Used for error texts alone. An unset and an empty DISPLAY read the same, since neither names a
// display.
std::string displayLabel(const std::string& displayName)
{
    if (!displayName.empty())
        return displayName;
    const char* fromEnvironment = std::getenv("DISPLAY");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "(DISPLAY is not set)";
}

// The next event, waiting at most until `deadline`; null at the deadline or when the connection breaks.
XcbReply<xcb_generic_event_t> nextEvent(xcb_connection_t* connection, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // The queue is looked at before the clock, so an event that has already arrived is
        // returned even when the deadline has passed.
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            return XcbReply<xcb_generic_event_t>(event);
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection))
            return nullptr;
        // The cast to milliseconds cuts off the fraction, so one is added: with 5.7 ms left, poll
        // waits up to 6 ms instead of waking early at 5. Its result needs no check, because a
        // timeout, a signal and readable data all lead back to the top of the loop.
        pollfd readable { xcb_get_file_descriptor(connection), POLLIN, 0 };
        ::poll(&readable, 1, static_cast<int>(left.count()) + 1);
    }
}

} // namespace

X11PointerPick::X11PointerPick(const std::string& displayName)
{
    int screenNumber = 0;
    m_connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for, and the destructor must still disconnect it.
    if (xcb_connection_has_error(m_connection)) {
        m_displayError = "cannot open the X11 display " + displayLabel(displayName);
        return;
    }
    if (const xcb_screen_t* screen = Platform::xcbScreen(m_connection, screenNumber))
        m_root = screen->root;
    else
        m_displayError
            = "the X11 display " + displayLabel(displayName) + " has no screen " + std::to_string(screenNumber);
}

X11PointerPick::~X11PointerPick()
{
    if (m_connection == nullptr)
        return;
    // Everything that names the connection has to come before xcb_disconnect, which frees it.
    ungrab();
    if (m_cursor != 0)
        xcb_free_cursor(m_connection, m_cursor);
    xcb_disconnect(m_connection);
}

bool X11PointerPick::grab(std::string& error)
{
    // The font is needed only while the cursor is made from its glyphs; the server keeps the
    // cursor after the font is closed. The colours give a black crosshair on a white mask.
    const xcb_font_t font = xcb_generate_id(m_connection);
    xcb_open_font(m_connection, font, 6, "cursor");
    m_cursor = xcb_generate_id(m_connection);
    xcb_create_glyph_cursor(
        m_connection, m_cursor, font, font, CrosshairGlyph, CrosshairMaskGlyph, 0, 0, 0, 0xffff, 0xffff, 0xffff);
    xcb_close_font(m_connection, font);

    const auto deadline = std::chrono::steady_clock::now() + GrabRetryFor;
    bool pointer = false;
    bool keyboard = false;
    for (;;) {
        // Each grab is tried on its own: one that has been granted is kept while the other is
        // retried, so a busy keyboard does not give the pointer away again.
        if (!pointer) {
            const XcbReply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(m_connection,
                xcb_grab_pointer(m_connection, 0, m_root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, m_cursor, XCB_CURRENT_TIME),
                nullptr));
            pointer = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        }
        if (!keyboard) {
            const XcbReply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(m_connection,
                xcb_grab_keyboard(m_connection, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr));
            keyboard = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        }
        // Set as soon as either grab is held, so that ungrab() also releases a lone one when this
        // method fails.
        m_grabbed = pointer || keyboard;
        if (pointer && keyboard)
            return true;
        // Tested after the attempts, so both grabs are tried at least once. When neither was
        // granted, the message names the pointer.
        if (xcb_connection_has_error(m_connection) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(GrabRetryEvery);
    }
    error = pointer ? "another client holds the keyboard" : "another client holds the pointer";
    return false;
}

// Does nothing when no grab is held, so waitForRelease() and the destructor can both call it.
// Ungrabbing a device that this client does not hold has no effect on the server.
void X11PointerPick::ungrab()
{
    if (!m_grabbed)
        return;
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    // Requests wait in xcb's buffer; without the flush the input of the whole desktop could stay
    // grabbed after this returns.
    xcb_flush(m_connection);
    m_grabbed = false;
}

X11PointerPick::Result X11PointerPick::pick()
{
    Result result;
    if (!m_displayError.empty()) {
        result.error = m_displayError;
        return result;
    }
    if (!grab(result.error))
        return result;

    // Escape is looked up in the current keyboard mapping, since events carry keycodes and not
    // keysyms. The result is a list of its own, ended by XCB_NO_SYMBOL, and outlives the symbol
    // table. If it is null, isEscape is false for every key and a right click still cancels.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    const XcbReply<xcb_keycode_t> escapeKeys(
        symbols != nullptr ? xcb_key_symbols_get_keycode(symbols, EscapeKeysym) : nullptr);
    if (symbols != nullptr)
        xcb_key_symbols_free(symbols);
    auto isEscape = [&](xcb_keycode_t key) {
        for (const xcb_keycode_t* code = escapeKeys.get(); code != nullptr && *code != XCB_NO_SYMBOL; ++code)
            if (*code == key)
                return true;
        return false;
    };

    while (const XcbReply<xcb_generic_event_t> event { xcb_wait_for_event(m_connection) }) {
        // The top bit marks an event sent with SendEvent; it is masked off so that the rest
        // compares with the plain event types.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS && isEscape(reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail)) {
            result.kind = Result::Kind::Cancelled;
            return result;
        }
        if (type != XCB_BUTTON_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event.get());
        if (press->detail == RightButton) {
            // Remembered for a cancelling click too, so that waitForRelease() also waits for the
            // right button. Escape leaves the field at 0.
            m_pressedButton = press->detail;
            result.kind = Result::Kind::Cancelled;
            return result;
        }
        // A click on another screen of a multi-screen display has no position on ours.
        if (press->detail != LeftButton || !press->same_screen)
            continue;
        m_pressedButton = press->detail;
        result.kind = Result::Kind::Picked;
        result.x = press->root_x;
        result.y = press->root_y;
        result.time = press->time;
        return result;
    }
    // xcb_wait_for_event returns null only when the connection has broken, so the loop ends here
    // for no other reason.
    result.error = "lost the connection to the X11 display";
    return result;
}

void X11PointerPick::waitForRelease()
{
    // After Escape or a failed pick there is no button to wait for, and the grabs end at once. The
    // wait is bounded, so a button held longer than ReleaseWaitFor cannot keep the desktop
    // grabbed.
    if (m_grabbed && m_pressedButton != 0) {
        const auto deadline = std::chrono::steady_clock::now() + ReleaseWaitFor;
        while (const XcbReply<xcb_generic_event_t> event = nextEvent(m_connection, deadline)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_RELEASE
                && reinterpret_cast<const xcb_button_release_event_t*>(event.get())->detail == m_pressedButton)
                break;
        }
    }
    ungrab();
}

} // namespace CliCommands
