#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace CliCommands {

// Holds a text on the X11 CLIPBOARD selection, on a connection and an unmapped window of its own, and answers
// the requests of other clients (TARGETS, TIMESTAMP, UTF8_STRING, TEXT, STRING) until one of them takes the
// selection over. Nothing survives the object: an X11 selection lives only as long as its owner.
class X11ClipboardOwner {
public:
    // `displayName` empty: the display named by $DISPLAY.
    explicit X11ClipboardOwner(const std::string& displayName = std::string());
    ~X11ClipboardOwner();

    X11ClipboardOwner(const X11ClipboardOwner&) = delete;
    X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

    // Becomes the owner as of server time `time` (the click that chose the text); false with `error` set when
    // the display cannot be reached or the server keeps another owner.
    bool take(std::string text, std::uint32_t time, std::string& error);

    // Serves requests until another client owns the selection (true) or the display goes away (false).
    bool serveUntilTakenOver();

private:
    std::uint32_t intern(const char* name);
    void answer(const void* requestEvent);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_clipboard = 0;
    std::uint32_t m_targets = 0;
    std::uint32_t m_timestamp = 0;
    std::uint32_t m_utf8String = 0;
    std::uint32_t m_compoundText = 0;
    std::uint32_t m_ownedSince = 0;
    std::string m_text;
};

} // namespace CliCommands
