#pragma once

#include "core/capture/PickModeRules.h"

#include <functional>

namespace Platform {

// The program's pick mode on the display: the pointer grabbed with a crosshair cursor and the keyboard grabbed,
// so that nothing reaches another program, and the keys and buttons pressed under the grabs as the steps of
// PickModeRules. Everything is told from the event loop. The grabs end with end(), with the object and, should
// the program end without either, with its display connection.
class PickSession {
public:
    enum class Refusal {
        PointerHeld, // another program holds the pointer
        KeyboardHeld, // another program holds the keyboard
        NoDisplay, // the display cannot be reached
    };
    struct Handlers {
        std::function<void()> granted; // both grabs are held
        std::function<void(Refusal)> refused; // no grab is left
        std::function<void(const PickModeRules::Step&)> pressed; // a key or button that does something
        std::function<void()> lost; // the display went away under the grabs
    };

    virtual ~PickSession() = default;

    // Asks for both grabs, again and again for a second while another program holds one (a menu or a hotkey
    // of our own may still hold them for a moment), then tells `granted` or `refused`. A session already
    // asked for or held is left as it is.
    virtual void begin(Handlers handlers) = 0;
    // Stops asking, or ends the grabs once every key and button pressed under them is up (two seconds at
    // most), so that no other program sees half a press. No handler is called after it.
    virtual void end() = 0;
    // True from begin() until end(), a refusal or the loss.
    virtual bool isActive() const = 0;
};

// For platforms that cannot grab: every session is refused at once, as without a display.
class NullPickSession : public PickSession {
public:
    void begin(Handlers handlers) override
    {
        if (handlers.refused)
            handlers.refused(Refusal::NoDisplay);
    }
    void end() override { }
    bool isActive() const override { return false; }
};

} // namespace Platform
