/*
 * Checks which step of a pick a key or mouse button leads to, given the modifiers held. Keys take
 * two stages, as a keysym is first looked up in the key table and the code found there goes into
 * the rules, whereas buttons go in directly. A step holds an action, a movement in x and y and a
 * signed count for zoom or area, and an empty step means that the input does nothing.
 */
#include "core/capture/Keys.h"
#include "core/capture/PickModeRules.h"
#include "core/capture/ShortCut.h"

#include <gtest/gtest.h>

namespace {

using PickModeRules::Action;
using PickModeRules::Button;
using PickModeRules::Step;

constexpr unsigned Shift = ShortCut::ModShift;
constexpr unsigned Ctrl = ShortCut::ModControl;

// Keys as the X server names them, through the key table, as the X11 pick finds them.
TEST(PickModeRules, KeysByTheirKeysyms)
{
    struct Case {
        const char* name;
        std::uint32_t keysym;
        unsigned modifiers;
        Step expected;
    };
    const Case cases[] = {
        { "Left", 0xFF51, 0, { Action::Move, -1, 0, 0 } },
        { "Up", 0xFF52, 0, { Action::Move, 0, -1, 0 } },
        { "Right", 0xFF53, 0, { Action::Move, 1, 0, 0 } },
        { "Down", 0xFF54, 0, { Action::Move, 0, 1, 0 } },
        { "Shift+Left", 0xFF51, Shift, { Action::Move, -10, 0, 0 } },
        { "Shift+Down", 0xFF54, Shift, { Action::Move, 0, 10, 0 } },
        { "Ctrl+Right moves by one", 0xFF53, Ctrl, { Action::Move, 1, 0, 0 } },
        { "Return", 0xFF0D, 0, { Action::Capture, 0, 0, 0 } },
        { "space", 0x20, 0, { Action::Capture, 0, 0, 0 } },
        { "Shift+Return", 0xFF0D, Shift, { Action::CaptureAndStay, 0, 0, 0 } },
        { "Escape", 0xFF1B, 0, { Action::Cancel, 0, 0, 0 } },
        { "Shift+Escape", 0xFF1B, Shift, { Action::Cancel, 0, 0, 0 } },
        { "plus (Shift+equal)", '+', Shift, { Action::Area, 0, 0, 1 } },
        { "equal", '=', 0, { Action::Area, 0, 0, 1 } },
        { "minus", '-', 0, { Action::Area, 0, 0, -1 } },
        { "KP_Add", 0xFFAB, 0, { Action::Area, 0, 0, 1 } },
        { "KP_Subtract", 0xFFAD, 0, { Action::Area, 0, 0, -1 } },
        { "a", 'a', 0, {} },
        { "Tab", 0xFF09, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shift takes part in the lookup as well as in the rule. Plus with Shift and equal without
        // it are meant to reach the same key, so both give an area step of 1.
        const Keys::Key* key = Keys::byKeysym(c.keysym, (c.modifiers & Shift) != 0);
        // Tab and the letter a must be found too, so that their empty step comes from the rules
        // and not from a failed lookup.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(PickModeRules::ForKey(key->code, c.modifiers), c.expected);
    }
    EXPECT_EQ(PickModeRules::ForKey(0, 0), Step {});
}

TEST(PickModeRules, Buttons)
{
    struct Case {
        const char* name;
        Button button;
        unsigned modifiers;
        Step expected;
    };
    // Ctrl turns the wheel from zoom to area, even with Shift held, but leaves a left click as a
    // plain capture. Shift changes the left button and not the right one.
    const Case cases[] = {
        { "left", Button::Left, 0, { Action::Capture, 0, 0, 0 } },
        { "Shift+left", Button::Left, Shift, { Action::CaptureAndStay, 0, 0, 0 } },
        { "Ctrl+left", Button::Left, Ctrl, { Action::Capture, 0, 0, 0 } },
        { "right", Button::Right, 0, { Action::Cancel, 0, 0, 0 } },
        { "Shift+right", Button::Right, Shift, { Action::Cancel, 0, 0, 0 } },
        { "wheel up", Button::WheelUp, 0, { Action::Zoom, 0, 0, 1 } },
        { "wheel down", Button::WheelDown, 0, { Action::Zoom, 0, 0, -1 } },
        { "Ctrl+wheel up", Button::WheelUp, Ctrl, { Action::Area, 0, 0, 1 } },
        { "Ctrl+wheel down", Button::WheelDown, Ctrl | Shift, { Action::Area, 0, 0, -1 } },
        { "middle", Button::Middle, 0, {} },
        { "other", Button::Other, Shift, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PickModeRules::ForButton(c.button, c.modifiers), c.expected);
    }
}

} // namespace
