#pragma once

#include "platform/GlobalHotkey.h"

#include <cstdint>
#include <memory>

namespace Platform {

// Global hotkeys on an X11 display, through the Qt application's own xcb connection: each combination is
// grabbed on the root window once for every state of NumLock, CapsLock and ScrollLock, so that it fires
// whichever window has the focus and whatever the lock state. Presses reach the handler through the event
// loop, after the native event that carried them. A keyboard-mapping change moves every registration to the
// keys that now carry it, without letting go of the grabs that stay; one that cannot be grabbed there stays
// registered without a grab until a later change frees it, and both turns are reported.
// Create it after the QGuiApplication and on its thread; without the xcb platform every registration answers
// Unsupported and the keyboard has no keys.
class X11GlobalHotkey : public GlobalHotkey {
public:
    X11GlobalHotkey();
    ~X11GlobalHotkey() override;

    X11GlobalHotkey(const X11GlobalHotkey&) = delete;
    X11GlobalHotkey& operator=(const X11GlobalHotkey&) = delete;

    // False when the application does not run on an X11 display.
    bool isConnected() const;

    // HeldByOtherId when another id of this object holds the combination in any lock state (this program's
    // own grab); Refused when the key has no code on this keyboard, when another client holds the combination
    // in any lock state, or when the key cannot be grabbed. Registering an id again replaces its combination;
    // a refusal leaves the other ids' grabs untouched.
    Result registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey) override;
    // True when some key of the current keyboard mapping carries the key's keysym.
    bool hasKey(std::uint16_t virtualKey) const override;
    void unregisterHotKey(std::uint32_t id) override;
    void setPressHandler(PressHandler handler) override;
    // Reports each registration whose grab a keyboard-mapping change took away or gave back.
    void setInForceHandler(InForceHandler handler) override;

private:
    class Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace Platform
