/*
 * Takes the pointer and keyboard of an X display for a pick and translates what is pressed into
 * PickModeRules steps. tryGrab() can be repeated until both grabs are held; takeInput() then hands
 * out one event at a time and keeps track of the keys and buttons that are down. ungrab() forgets
 * those, so a caller that wants the releases to arrive here has to wait for holdsPresses() to turn
 * false first. Requests are only queued by xcb, which is why methods that expect no reply flush.
 */
#include "platform/X11PickGrab.h"

#include "core/capture/Keys.h"
#include "core/capture/ShortCut.h"
#include "platform/XcbSupport.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <poll.h>

namespace Platform {

namespace {

// Glyphs of the standard "cursor" font: the crosshair and its mask.
constexpr std::uint16_t CrosshairGlyph = 34;
constexpr std::uint16_t CrosshairMaskGlyph = 35;

// The lock bits and the other modifier bits are dropped, so NumLock or CapsLock does not change
// the step. Mod1 is taken as Alt.
unsigned modifiersOf(std::uint16_t state)
{
    unsigned modifiers = 0;
    if ((state & XCB_MOD_MASK_SHIFT) != 0)
        modifiers |= ShortCut::ModShift;
    if ((state & XCB_MOD_MASK_CONTROL) != 0)
        modifiers |= ShortCut::ModControl;
    if ((state & XCB_MOD_MASK_1) != 0)
        modifiers |= ShortCut::ModAlt;
    return modifiers;
}

// The core protocol reports wheel notches as presses of buttons 4 and 5; higher numbers, such as
// those of horizontal scrolling, become Other.
PickModeRules::Button buttonOf(std::uint8_t detail)
{
    using PickModeRules::Button;
    switch (detail) {
    case 1:
        return Button::Left;
    case 2:
        return Button::Middle;
    case 3:
        return Button::Right;
    case 4:
        return Button::WheelUp;
    case 5:
        return Button::WheelDown;
    default:
        return Button::Other;
    }
}

// Does nothing for a code that is not listed, as when a key pressed before the grab is released
// under it.
void forget(std::vector<std::uint8_t>& down, std::uint8_t code)
{
    down.erase(std::remove(down.begin(), down.end(), code), down.end());
}

// Holds a code at most once, so that one release clears it even after repeated presses from
// auto-repeat.
void remember(std::vector<std::uint8_t>& down, std::uint8_t code)
{
    if (std::find(down.begin(), down.end(), code) == down.end())
        down.push_back(code);
}

} // namespace

X11PickGrab::X11PickGrab(XcbConnection& display)
    : m_display(display)
{
    m_symbols = xcb_key_symbols_alloc(m_display.get());
    const xcb_font_t font = xcb_generate_id(m_display.get());
    xcb_open_font(m_display.get(), font, 6, "cursor");
    m_cursor = xcb_generate_id(m_display.get());
    // Black foreground on a white background. The cursor no longer needs the font once created, so
    // the font is closed right after.
    xcb_create_glyph_cursor(
        m_display.get(), m_cursor, font, font, CrosshairGlyph, CrosshairMaskGlyph, 0, 0, 0, 0xffff, 0xffff, 0xffff);
    xcb_close_font(m_display.get(), font);
}

// The flush is needed even after ungrab(), which flushes before the cursor is freed, and only if a
// grab was held.
X11PickGrab::~X11PickGrab()
{
    ungrab();
    xcb_free_cursor(m_display.get(), m_cursor);
    xcb_flush(m_display.get());
    if (m_symbols != nullptr)
        xcb_key_symbols_free(m_symbols);
}

X11PickGrab::Attempt X11PickGrab::tryGrab()
{
    xcb_connection_t* connection = m_display.get();
    if (!m_pointer) {
        // With owner_events 0, events are reported on the root even over this client's own
        // windows; the asynchronous modes keep events flowing without xcb_allow_events.
        const XcbReply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(connection,
            xcb_grab_pointer(connection, 0, m_display.root(),
                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                XCB_NONE, m_cursor, XCB_CURRENT_TIME),
            nullptr));
        m_pointer = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    }
    if (!m_keyboard) {
        const XcbReply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(connection,
            xcb_grab_keyboard(
                connection, 0, m_display.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr));
        m_keyboard = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    }
    // Tested before the flags: a broken connection also yields null replies, which would otherwise
    // pass for a grab held by another client.
    if (xcb_connection_has_error(connection) != 0)
        return Attempt::Lost;
    if (!m_pointer)
        return Attempt::PointerHeld;
    return m_keyboard ? Attempt::Granted : Attempt::KeyboardHeld;
}

void X11PickGrab::ungrab()
{
    if (m_pointer)
        xcb_ungrab_pointer(m_display.get(), XCB_CURRENT_TIME);
    if (m_keyboard)
        xcb_ungrab_keyboard(m_display.get(), XCB_CURRENT_TIME);
    // Has to come before the flags are cleared, since holdsAnyGrab() reads them.
    if (holdsAnyGrab())
        xcb_flush(m_display.get());
    m_pointer = false;
    m_keyboard = false;
    m_keysDown.clear();
    m_buttonsDown.clear();
}

std::optional<X11PickGrab::Input> X11PickGrab::takeInput(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    xcb_connection_t* connection = m_display.get();
    XcbReply<xcb_generic_event_t> event;
    // xcb's queue is tried before sleeping because waiting for a reply may already have moved
    // events off the socket, and poll() would not wake for those. The result of poll() is not
    // needed: a timeout, a signal or new data all lead back to the same checks.
    for (;;) {
        event.reset(xcb_poll_for_event(connection));
        if (event || xcb_connection_has_error(connection) != 0)
            break;
        int wait = -1;
        if (deadline) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            // The cast cut off the fraction, so one millisecond is added to avoid waking early:
            // 2.7 ms left becomes 2, then a wait of 3. Less than a whole millisecond left already
            // counts as the deadline above.
            wait = static_cast<int>(left.count()) + 1;
        }
        pollfd readable { xcb_get_file_descriptor(connection), POLLIN, 0 };
        ::poll(&readable, 1, wait);
    }
    // The loop ends without an event only when the connection has failed.
    if (!event)
        return std::nullopt;

    Input input;
    // The top bit marks events made by SendEvent; without it they are handled like the others.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        // Press and release events share their layout.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
        input.fromKey = true;
        input.x = key->root_x;
        input.y = key->root_y;
        input.time = key->time;
        if (type == XCB_KEY_RELEASE) {
            input.kind = Input::Kind::Release;
            forget(m_keysDown, key->detail);
            return input;
        }
        input.kind = Input::Kind::Press;
        remember(m_keysDown, key->detail);
        // The unshifted and the shifted keysym of the key, the one of the state first: Shift+"=" is "+".
        const bool shift = (key->state & XCB_MOD_MASK_SHIFT) != 0;
        const xcb_keysym_t first = m_symbols ? xcb_key_symbols_get_keysym(m_symbols, key->detail, shift ? 1 : 0) : 0;
        const xcb_keysym_t second = m_symbols ? xcb_key_symbols_get_keysym(m_symbols, key->detail, shift ? 0 : 1) : 0;
        // The second keysym is tried when the first has no row or its row gives no action; the
        // modifiers passed on are the same for both.
        for (const xcb_keysym_t keysym : { first, second }) {
            const Keys::Key* row = keysym != XCB_NO_SYMBOL ? Keys::byKeysym(keysym, shift) : nullptr;
            if (row != nullptr) {
                input.step = PickModeRules::ForKey(row->code, modifiersOf(key->state));
                if (input.step.action != PickModeRules::Action::None)
                    break;
            }
        }
        return input;
    }
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event.get());
        input.x = button->root_x;
        input.y = button->root_y;
        input.time = button->time;
        if (type == XCB_BUTTON_RELEASE) {
            input.kind = Input::Kind::Release;
            forget(m_buttonsDown, button->detail);
            return input;
        }
        input.kind = Input::Kind::Press;
        remember(m_buttonsDown, button->detail);
        // A click on another screen of a multi-screen display has no position on ours.
        if (button->same_screen)
            input.step = PickModeRules::ForButton(buttonOf(button->detail), modifiersOf(button->state));
        return input;
    }
    // Later key presses are looked up in the new mapping; without this the old keysyms would stay
    // in use.
    if (type == XCB_MAPPING_NOTIFY && m_symbols != nullptr)
        xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(event.get()));
    // Other events come back as Kind::Other, which keeps nullopt for the deadline and a broken
    // connection.
    return input;
}

void X11PickGrab::movePointerBy(int dx, int dy)
{
    // Without a destination window the offsets count from the pointer's current position. They
    // travel as 16-bit values, so dx and dy must lie within -32768 to 32767.
    xcb_warp_pointer(
        m_display.get(), XCB_NONE, XCB_NONE, 0, 0, 0, 0, static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
    xcb_flush(m_display.get());
}

std::optional<X11PickGrab::Point> X11PickGrab::pointer()
{
    const XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_display.get(), xcb_query_pointer(m_display.get(), m_display.root()), nullptr));
    // With the pointer on another screen of the display, the reply's coordinates do not refer to
    // this root.
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return Point { reply->root_x, reply->root_y };
}

} // namespace Platform
