#pragma once

#include <cstdint>

// What the keys and buttons do while a pick holds the pointer and the keyboard: the program's pick mode and
// chromapick-cli pick read the same table. Keys are virtual-key codes of the key table (Keys), modifiers
// ShortCut::ModShift, ModControl and ModAlt.
namespace PickModeRules {

enum class Action : std::uint8_t {
    None,
    Move, // the pointer moves by (dx, dy) device pixels
    Capture, // capture at the pointer, and the pick ends
    CaptureAndStay, // capture at the pointer; the pick goes on
    Cancel, // the pick ends without a capture
    Zoom, // `steps` zoom levels on (negative: back)
    Area, // `steps` sides of the averaged square on (negative: back)
};

struct Step {
    Action action = Action::None;
    int dx = 0;
    int dy = 0;
    int steps = 0;

    friend bool operator==(const Step&, const Step&) = default;
};

// How far Shift+arrow moves the pointer; an arrow alone moves it by one pixel.
inline constexpr int ShiftedMoveDistance = 10;

// The pointer's buttons, the wheel's two turns among them.
enum class Button : std::uint8_t { Left, Middle, Right, WheelUp, WheelDown, Other };

// A press of the key: arrows move (Shift: ten pixels), Enter and Space capture (Shift: and stay), Escape
// cancels, "+" and "-" (on the keypad too) step the averaged square. Any other key does nothing.
Step ForKey(std::uint16_t virtualKey, unsigned modifiers);

// A press of the button: the left one captures (Shift: and stays), the right one cancels, the wheel steps the
// zoom (Ctrl: the averaged square), up towards the larger.
Step ForButton(Button button, unsigned modifiers);

} // namespace PickModeRules
