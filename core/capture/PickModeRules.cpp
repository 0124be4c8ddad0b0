/*
 * Turns one key or button press and its modifiers into a Step, keeping no state. Keys are looked
 * up in a table and buttons in a switch; keys and the left button then go through the same Shift
 * rule, so moves and captures cannot drift apart. A press without a meaning gives a default Step,
 * whose action is None.
 */
#include "core/capture/PickModeRules.h"

#include "core/capture/ShortCut.h"

#include <array>

namespace PickModeRules {

namespace {

struct KeyRow {
    std::uint16_t virtualKey;
    Step step; // unshifted
};

// One row per key; Shift multiplies a move and turns a capture into one that stays.
constexpr std::array<KeyRow, 11> KeyTable { {
    { 0x25, { Action::Move, -1, 0, 0 } }, // Left
    { 0x26, { Action::Move, 0, -1, 0 } }, // Up
    { 0x27, { Action::Move, 1, 0, 0 } }, // Right
    { 0x28, { Action::Move, 0, 1, 0 } }, // Down
    { 0x0D, { Action::Capture, 0, 0, 0 } }, // Enter
    { 0x20, { Action::Capture, 0, 0, 0 } }, // Space
    { 0x1B, { Action::Cancel, 0, 0, 0 } }, // Esc
    { 0x6B, { Action::Area, 0, 0, 1 } }, // Num +
    { 0xBB, { Action::Area, 0, 0, 1 } }, // "=" and "+"
    { 0x6D, { Action::Area, 0, 0, -1 } }, // Num -
    { 0xBD, { Action::Area, 0, 0, -1 } }, // "-"
} };

// Works on a copy, so the table row keeps its unshifted step. Shift+Left turns (-1, 0) into (-10,
// 0); Cancel and Area pass unchanged, so Shift with "=" still steps by one.
Step shifted(Step step, unsigned modifiers)
{
    if ((modifiers & ShortCut::ModShift) == 0)
        return step;
    if (step.action == Action::Move) {
        step.dx *= ShiftedMoveDistance;
        step.dy *= ShiftedMoveDistance;
    } else if (step.action == Action::Capture) {
        step.action = Action::CaptureAndStay;
    }
    return step;
}

} // namespace

Step ForKey(std::uint16_t virtualKey, unsigned modifiers)
{
    for (const KeyRow& row : KeyTable)
        if (row.virtualKey == virtualKey)
            return shifted(row.step, modifiers);
    return {};
}

Step ForButton(Button button, unsigned modifiers)
{
    const bool control = (modifiers & ShortCut::ModControl) != 0;
    switch (button) {
    case Button::Left:
        return shifted({ Action::Capture, 0, 0, 0 }, modifiers);
    case Button::Right:
        return { Action::Cancel, 0, 0, 0 };
    case Button::WheelUp:
        // Ctrl swaps the action but not the direction; Shift has no effect on the wheel.
        return { control ? Action::Area : Action::Zoom, 0, 0, 1 };
    case Button::WheelDown:
        return { control ? Action::Area : Action::Zoom, 0, 0, -1 };
    case Button::Middle:
    case Button::Other:
        break;
    }
    return {};
}

} // namespace PickModeRules
