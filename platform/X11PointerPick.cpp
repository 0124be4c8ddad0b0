#include "platform/X11PointerPick.h"

#include "platform/XcbSupport.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <memory>
#include <poll.h>
#include <thread>

namespace Platform {

namespace {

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

// The next event, waiting at most until `deadline`; null at the deadline or when the connection breaks.
XcbReply<xcb_generic_event_t> nextEvent(xcb_connection_t* connection, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            return XcbReply<xcb_generic_event_t>(event);
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection))
            return nullptr;
        pollfd readable { xcb_get_file_descriptor(connection), POLLIN, 0 };
        ::poll(&readable, 1, static_cast<int>(left.count()) + 1);
    }
}

} // namespace

X11PointerPick::X11PointerPick(const std::string& displayName)
    : m_display(displayName)
{
    if (m_display.isOpen())
        m_reader = std::make_unique<XcbBlockReader>(m_display.get(), m_display.screen());
}

X11PointerPick::~X11PointerPick()
{
    if (!m_display.isOpen())
        return;
    ungrab();
    if (m_cursor != 0)
        xcb_free_cursor(m_display.get(), m_cursor);
}

bool X11PointerPick::grab(std::string& error)
{
    const xcb_font_t font = xcb_generate_id(m_display.get());
    xcb_open_font(m_display.get(), font, 6, "cursor");
    m_cursor = xcb_generate_id(m_display.get());
    xcb_create_glyph_cursor(
        m_display.get(), m_cursor, font, font, CrosshairGlyph, CrosshairMaskGlyph, 0, 0, 0, 0xffff, 0xffff, 0xffff);
    xcb_close_font(m_display.get(), font);

    const auto deadline = std::chrono::steady_clock::now() + GrabRetryFor;
    bool pointer = false;
    bool keyboard = false;
    for (;;) {
        if (!pointer) {
            const XcbReply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(m_display.get(),
                xcb_grab_pointer(m_display.get(), 0, m_display.root(),
                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC,
                    XCB_GRAB_MODE_ASYNC, XCB_NONE, m_cursor, XCB_CURRENT_TIME),
                nullptr));
            pointer = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        }
        if (!keyboard) {
            const XcbReply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(m_display.get(),
                xcb_grab_keyboard(
                    m_display.get(), 0, m_display.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr));
            keyboard = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        }
        m_grabbed = pointer || keyboard;
        if (pointer && keyboard)
            return true;
        if (xcb_connection_has_error(m_display.get()) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(GrabRetryEvery);
    }
    error = pointer ? "another client holds the keyboard" : "another client holds the pointer";
    return false;
}

void X11PointerPick::ungrab()
{
    if (!m_grabbed)
        return;
    xcb_ungrab_pointer(m_display.get(), XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(m_display.get(), XCB_CURRENT_TIME);
    xcb_flush(m_display.get());
    m_grabbed = false;
}

X11PointerPick::Result X11PointerPick::pick()
{
    Result result;
    if (!m_display.isOpen()) {
        result.error = m_display.openError();
        return result;
    }
    if (!grab(result.error))
        return result;

    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_display.get());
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

    while (const XcbReply<xcb_generic_event_t> event { xcb_wait_for_event(m_display.get()) }) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS && isEscape(reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail)) {
            result.kind = Result::Kind::Cancelled;
            return result;
        }
        if (type != XCB_BUTTON_PRESS)
            continue;
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event.get());
        if (press->detail == RightButton) {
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
    result.error = "lost the connection to the X11 display";
    return result;
}

void X11PointerPick::waitForRelease()
{
    if (m_grabbed && m_pressedButton != 0) {
        const auto deadline = std::chrono::steady_clock::now() + ReleaseWaitFor;
        while (const XcbReply<xcb_generic_event_t> event = nextEvent(m_display.get(), deadline)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_RELEASE
                && reinterpret_cast<const xcb_button_release_event_t*>(event.get())->detail == m_pressedButton)
                break;
        }
    }
    ungrab();
}

std::optional<PointerPick::Size> X11PointerPick::screenSize()
{
    if (!m_display.isOpen())
        return std::nullopt;
    // The root's size now: RandR may have changed it since the connection was opened.
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_display.get(), xcb_get_geometry(m_display.get(), m_display.root()), nullptr));
    if (!geometry)
        return std::nullopt;
    return Size { geometry->width, geometry->height };
}

std::optional<std::vector<ExColor::TColor>> X11PointerPick::readArea(const AreaAverage::PixelArea& area)
{
    if (!m_display.isOpen() || area.isEmpty())
        return std::nullopt;
    const std::vector<std::uint32_t> words = m_reader->read(area.left, area.top, area.width, area.height);
    if (words.empty())
        return std::nullopt;
    std::vector<ExColor::TColor> pixels;
    pixels.reserve(words.size());
    for (const std::uint32_t word : words)
        pixels.push_back(ExColor::MakeColor(
            static_cast<int>(word >> 16 & 0xff), static_cast<int>(word >> 8 & 0xff), static_cast<int>(word & 0xff)));
    return pixels;
}

} // namespace Platform
