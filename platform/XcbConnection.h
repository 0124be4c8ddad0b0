#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;
struct xcb_screen_t;

namespace Platform {

// A connection of our own to an X11 display and its default screen, closed with the object.
class XcbConnection {
public:
    // `displayName` empty: the display named by $DISPLAY.
    explicit XcbConnection(const std::string& displayName = std::string());
    ~XcbConnection();

    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    // False when the display could not be opened, has no such screen or has gone away since.
    bool isOpen() const;
    // Why the display could not be opened, for a user ("cannot open the X11 display :1"); empty when it was.
    const std::string& openError() const { return m_openError; }

    // Null when isOpen() was false from the start.
    xcb_connection_t* get() const { return m_connection; }
    const xcb_screen_t* screen() const { return m_screen; }
    std::uint32_t root() const { return m_root; }

private:
    xcb_connection_t* m_connection = nullptr;
    const xcb_screen_t* m_screen = nullptr;
    std::uint32_t m_root = 0;
    std::string m_openError;
};

} // namespace Platform
