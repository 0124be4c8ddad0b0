#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace CliCommands {

// One pick on an X11 display: the pointer grabbed on the root with a crosshair cursor and the keyboard
// grabbed for Escape, on a connection of its own. Both grabs end when the object goes.
class X11PointerPick {
public:
    // `displayName` empty: the display named by $DISPLAY.
    explicit X11PointerPick(const std::string& displayName = std::string());
    ~X11PointerPick();

    X11PointerPick(const X11PointerPick&) = delete;
    X11PointerPick& operator=(const X11PointerPick&) = delete;

    struct Result {
        enum class Kind { Picked, Cancelled, Failed };
        Kind kind = Kind::Failed;
        int x = 0; // root coordinates of the click, in device pixels
        int y = 0;
        std::uint32_t time = 0; // server time of the click
        std::string error; // why it failed, for Failed
    };

    // Grabs (retrying for a second while another client holds a grab) and waits: a left click picks its
    // point, Escape or a right click cancels. The grabs stay until waitForRelease() or the end of the object.
    Result pick();

    // Waits for the picking button to come up, so that no other client sees half a click, and ends the grabs.
    void waitForRelease();

private:
    bool grab(std::string& error);
    void ungrab();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::string m_displayError;
    std::uint32_t m_cursor = 0;
    bool m_grabbed = false;
    std::uint8_t m_pressedButton = 0;
};

} // namespace CliCommands
