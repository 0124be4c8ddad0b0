#pragma once

#include "platform/ClipboardOwner.h"
#include "platform/XcbConnection.h"

#include <cstdint>
#include <string>

namespace Platform {

// The X11 CLIPBOARD selection, on a connection and an unmapped window of its own; answers the requests of
// other clients (TARGETS, TIMESTAMP, UTF8_STRING, TEXT, STRING).
class X11ClipboardOwner : public ClipboardOwner {
public:
    // `displayName` empty: the display named by $DISPLAY.
    explicit X11ClipboardOwner(const std::string& displayName = std::string());
    ~X11ClipboardOwner() override = default;

    X11ClipboardOwner(const X11ClipboardOwner&) = delete;
    X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

    bool take(std::string text, std::uint32_t time, std::string& error) override;
    bool serveUntilTakenOver() override;

private:
    std::uint32_t intern(const char* name);
    void answer(const void* requestEvent);

    XcbConnection m_display;
    std::uint32_t m_window = 0;
    std::uint32_t m_clipboard = 0;
    std::uint32_t m_targets = 0;
    std::uint32_t m_timestamp = 0;
    std::uint32_t m_utf8String = 0;
    std::uint32_t m_compoundText = 0;
    std::uint32_t m_ownedSince = 0;
    std::string m_text;
};

} // namespace Platform
