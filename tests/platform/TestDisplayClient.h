#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>

#include <cstdint>

struct xcb_connection_t;

// Another client of a test display: paints the root window and opens windows, as other programs would.
class TestDisplayClient {
public:
    explicit TestDisplayClient(const QByteArray& displayName);
    ~TestDisplayClient();

    TestDisplayClient(const TestDisplayClient&) = delete;
    TestDisplayClient& operator=(const TestDisplayClient&) = delete;

    bool isConnected() const;
    // Fills `area` of the root with the nearest colour the default colormap has; returns once it is drawn.
    void fill(const QRect& area, QColor colour);
    // Maps a plain window that takes core pointer motion and key presses itself, as most programs' windows do.
    uint32_t openWindow(const QRect& area);
    // Gives `window` the keyboard focus.
    void focus(uint32_t window);
    // The key code that carries `keysym` unshifted, else the first that carries it at all; 0 when none does.
    uint8_t keycodeOf(uint32_t keysym);
    // Grabs `keycode` with exactly `modifiers` on the root, as another program's hotkey would; false when
    // the server refuses (another client holds it).
    bool grabKey(uint8_t keycode, uint16_t modifiers);
    void ungrabKey(uint8_t keycode, uint16_t modifiers);
    // Writes the keysyms of `keycode` back as they are: every client hears of a keyboard mapping change
    // that moves no key, as when the keyboard in use switches to another one with the same layout.
    void rewriteKeyMapping(uint8_t keycode);
    // The keyboard's modifier and lock bits as the server sees them now.
    uint16_t modifierState();
    // Waits until the server has handled every request sent so far.
    void sync();

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint32_t m_colormap = 0;
    uint32_t m_gc = 0;
};
