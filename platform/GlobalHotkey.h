#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// Grabs key combinations for the whole desktop, so that a press reaches the program whichever window
// has the keyboard focus. Registrations are told apart by an id that the caller chooses.
class GlobalHotkey {
public:
    enum class Result {
        Registered,
        Refused, // another program holds the combination, or the key has no code on this keyboard
        HeldByOtherId, // this program holds the combination already, under another id
        Unsupported, // this platform cannot grab keys at all
    };

    // Whether the combination was refused (by another program or by another id of this one).
    static bool isRefusal(Result result) { return result == Result::Refused || result == Result::HeldByOtherId; }

    // Called from the event loop with the id of the registration whose combination was pressed.
    using PressHandler = std::function<void(std::uint32_t id)>;
    // Called from the event loop when a keyboard-mapping change takes the combination of registration `id`
    // away (false: another program holds it on the keys that now carry it, or no key carries it) or gives
    // it back (true). The registration stays until it is released, and is grabbed again at each change.
    using InForceHandler = std::function<void(std::uint32_t id, bool inForce)>;
    // Called from the event loop when the desktop says which keys trigger registration `id`, in its own words
    // ("Ctrl+Alt+K"), as the user may bind them in the desktop's settings. Platforms where the combination
    // registered is the one in force never call it.
    using TriggerHandler = std::function<void(std::uint32_t id, const std::string& trigger)>;

    virtual ~GlobalHotkey() = default;

    // Registers `virtualKey` (a virtual-key code as in a shortcut value, 0..0x1FFF) with `modifiers`
    // (ShortCut::ModAlt, ModControl, ModShift) under `id`. A refused registration leaves nothing grabbed.
    virtual Result registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey) = 0;

    // Whether the keyboard has the key of a virtual-key code (Keys::table()), so that it can be named and
    // registered.
    virtual bool hasKey(std::uint16_t virtualKey) const = 0;

    // Releases the registration `id`; an unknown id does nothing.
    virtual void unregisterHotKey(std::uint32_t id) = 0;

    // Replaces the handler of presses; an empty handler drops them.
    virtual void setPressHandler(PressHandler handler) = 0;
    // Replaces the handler of lost and regained grabs; an empty handler drops the reports.
    virtual void setInForceHandler(InForceHandler handler) = 0;
    // Replaces the handler of the desktop's triggers; an empty handler drops them.
    virtual void setTriggerHandler(TriggerHandler handler) { (void)handler; }
};

// For platforms that cannot grab keys: every registration is refused as unsupported.
class NullGlobalHotkey : public GlobalHotkey {
public:
    Result registerHotKey(std::uint32_t, unsigned, std::uint16_t) override { return Result::Unsupported; }
    bool hasKey(std::uint16_t) const override { return false; }
    void unregisterHotKey(std::uint32_t) override { }
    void setPressHandler(PressHandler) override { }
    void setInForceHandler(InForceHandler) override { }
};

} // namespace Platform
