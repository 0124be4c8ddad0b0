#pragma once

#include "core/capture/PickModeRules.h"
#include "platform/XcbConnection.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct _XCBKeySymbols;

namespace Platform {

// The grabs of a pick on a connection of the caller's: the pointer on the root with a crosshair cursor and the
// keyboard, so that nothing reaches another client, and the keys and buttons pressed under them as the steps
// of PickModeRules. The grabs end with the object, and with the connection at the latest (the X server lets
// go of a closed connection's grabs).
class X11PickGrab {
public:
    // The connection is open and outlives the object.
    explicit X11PickGrab(XcbConnection& display);
    ~X11PickGrab();

    X11PickGrab(const X11PickGrab&) = delete;
    X11PickGrab& operator=(const X11PickGrab&) = delete;

    enum class Attempt {
        Granted, // both grabs are held
        PointerHeld, // another client holds the pointer (the keyboard may be ours)
        KeyboardHeld, // another client holds the keyboard; the pointer is ours
        Lost, // the connection is gone
    };
    // One try at the grabs not yet held; a grab got stays held.
    Attempt tryGrab();
    // Ends both grabs; nothing happens while none is held.
    void ungrab();
    bool holdsAnyGrab() const { return m_pointer || m_keyboard; }

    struct Input {
        enum class Kind { Press, Release, Other };
        Kind kind = Kind::Other;
        PickModeRules::Step step; // what a press does
        bool fromKey = false; // a key, not a button
        int x = 0; // root position of the pointer at the event, device pixels (presses and releases)
        int y = 0;
        std::uint32_t time = 0; // the server's time of the event
    };
    // The next event that has arrived, waiting at most until `deadline` (none: for as long as it takes);
    // nullopt at the deadline or when the connection breaks.
    std::optional<Input> takeInput(std::optional<std::chrono::steady_clock::time_point> deadline);
    // True while a key or a button pressed under the grabs is still down.
    bool holdsPresses() const { return !m_keysDown.empty() || !m_buttonsDown.empty(); }

    // Moves the pointer by (dx, dy) device pixels, held at the screen's edges by the server.
    void movePointerBy(int dx, int dy);
    struct Point {
        int x;
        int y;
    };
    // Where the pointer is now, after every request sent before; nullopt when it cannot be read.
    std::optional<Point> pointer();

private:
    XcbConnection& m_display;
    _XCBKeySymbols* m_symbols = nullptr;
    std::uint32_t m_cursor = 0;
    bool m_pointer = false;
    bool m_keyboard = false;
    std::vector<std::uint8_t> m_keysDown;
    std::vector<std::uint8_t> m_buttonsDown;
};

} // namespace Platform
