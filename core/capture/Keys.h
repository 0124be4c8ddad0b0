#pragma once

#include "core/capture/ShortCut.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The keys and modifiers a hotkey can hold, each said once: its virtual-key code, its name in a shortcut's
// text and the X keysym that carries it. The shortcut text, the X11 hotkey and the hotkey field all read
// these tables.
namespace Keys {

enum class Naming : std::uint8_t {
    Always, // editing and navigation keys, digits, letters, keypad digits, F1..F24
    IfOnKeyboard, // named only while the keyboard has the key (";", "Num *", "Pause", ...)
};

struct Key {
    std::uint16_t code; // virtual-key code
    std::string_view name;
    std::uint32_t keysym; // what the key gives without Shift; letters in lower case
    std::uint32_t shiftedKeysym; // what it gives with Shift on a US layout, 0 when the same or none
    Naming naming;
};

// Every key with a name, by rising code (0x08..0xE2). The keypad digits bear the top-row digits' names.
std::span<const Key> table();

// The row of a virtual-key code; nullptr when the code names no key.
const Key* byCode(std::uint16_t code);

// The row whose key gives `keysym`: the key that gives it unshifted, else the one that gives it with Shift
// (the other way round when `shiftHeld`, so Shift+"<" is the comma key). nullptr when no row gives it.
const Key* byKeysym(std::uint32_t keysym, bool shiftHeld);

struct Modifier {
    ShortCut::TShiftState shift;
    ShortCut::TShortCut shortCutBit;
    unsigned registrationFlag; // ShortCut::ModShift, ModControl, ModAlt
    std::string_view prefix; // in a shortcut's text
    std::array<std::uint32_t, 2> keysyms; // the left and the right key
};

// Shift, Ctrl, Alt: the order of a shortcut's text.
inline constexpr std::array<Modifier, 3> Modifiers { {
    { ShortCut::ssShift, ShortCut::ShortCutShift, ShortCut::ModShift, "Shift+", { 0xFFE1, 0xFFE2 } },
    { ShortCut::ssCtrl, ShortCut::ShortCutCtrl, ShortCut::ModControl, "Ctrl+", { 0xFFE3, 0xFFE4 } },
    { ShortCut::ssAlt, ShortCut::ShortCutAlt, ShortCut::ModAlt, "Alt+", { 0xFFE9, 0xFFEA } },
} };

// The modifier that the key giving `keysym` sets; nullptr for any other key.
const Modifier* modifierByKeysym(std::uint32_t keysym);

} // namespace Keys
