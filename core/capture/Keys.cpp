/*
 * Builds the key table at compile time and looks rows up by virtual-key code or by X keysym.
 * byCode() searches by halves and so relies on the rising order that the assertions below enforce
 * at build time; byKeysym() scans the unshifted and the shifted column and lets the Shift state
 * decide between them. Modifier keys are not rows of this table and are found in a list of their
 * own. The pointers handed out lead into constant static tables, so they stay valid and nobody has
 * to free them.
 */
#include "core/capture/Keys.h"

#include <algorithm>
#include <cstddef>

namespace Keys {

namespace {

constexpr std::string_view Digits = "0123456789";
constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// What the digit keys 0..9 give with Shift on a US layout.
constexpr std::string_view ShiftedDigits = ")!@#$%^&*(";
constexpr std::array<std::string_view, 24> FunctionKeyNames = { "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
    "F10", "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24" };

// Must equal the number of rows that BuildTable() adds. A row too many writes past the array,
// which fails in constant evaluation; a row too few leaves a last row with code 0, which the first
// assertion catches.
constexpr std::size_t KeyCount = 124;

// The keysyms are X11's (keysymdef.h, XF86keysym.h); a printable character's keysym is its Latin-1 code.
constexpr std::array<Key, KeyCount> BuildTable()
{
    std::array<Key, KeyCount> table {};
    std::size_t next = 0;
    const auto add = [&](std::uint16_t code, std::string_view name, std::uint32_t keysym, std::uint32_t shifted,
                         Naming naming = Naming::Always) {
        table[next++] = { code, name, keysym, shifted, naming };
    };
    // For keys that are named only while the keyboard has them; add() alone makes a row that is
    // always named.
    const auto onKeyboard = [&](std::uint16_t code, std::string_view name, std::uint32_t keysym,
                                std::uint32_t shifted = 0) { add(code, name, keysym, shifted, Naming::IfOnKeyboard); };

    add(0x08, "BkSp", 0xFF08, 0); // BackSpace
    add(0x09, "Tab", 0xFF09, 0xFE20); // Tab, ISO_Left_Tab
    add(0x0D, "Enter", 0xFF0D, 0); // Return
    onKeyboard(0x13, "Pause", 0xFF13);
    add(0x1B, "Esc", 0xFF1B, 0); // Escape
    add(0x20, "Space", 0x20, 0);
    add(0x21, "PgUp", 0xFF55, 0); // Prior
    add(0x22, "PgDn", 0xFF56, 0); // Next
    add(0x23, "End", 0xFF57, 0);
    add(0x24, "Home", 0xFF50, 0);
    add(0x25, "Left", 0xFF51, 0);
    add(0x26, "Up", 0xFF52, 0);
    add(0x27, "Right", 0xFF53, 0);
    add(0x28, "Down", 0xFF54, 0);
    onKeyboard(0x2C, "Print", 0xFF61);
    add(0x2D, "Ins", 0xFF63, 0); // Insert
    add(0x2E, "Del", 0xFFFF, 0); // Delete
    // For n = 2 the row is code 0x32, name "2", keysym 0x32 and shifted keysym '@'.
    for (std::uint16_t n = 0; n < 10; ++n)
        add(static_cast<std::uint16_t>(0x30 + n), Digits.substr(n, 1), 0x30u + n,
            static_cast<unsigned char>(ShiftedDigits[n]));
    // For n = 0 the row is code 0x41, name "A", keysym 0x61 ('a') and shifted keysym 0x41 ('A').
    for (std::uint16_t n = 0; n < 26; ++n)
        add(static_cast<std::uint16_t>(0x41 + n), Letters.substr(n, 1), 0x61u + n, 0x41u + n);
    onKeyboard(0x5D, "Menu", 0xFF67);
    // Same names as the top row but other codes and keysyms: keypad 2 is code 0x62 with keysym
    // 0xFFB2. The name alone does not tell the two keys apart.
    for (std::uint16_t n = 0; n < 10; ++n)
        add(static_cast<std::uint16_t>(0x60 + n), Digits.substr(n, 1), 0xFFB0u + n, 0); // KP_0..KP_9
    onKeyboard(0x6A, "Num *", 0xFFAA); // KP_Multiply
    onKeyboard(0x6B, "Num +", 0xFFAB); // KP_Add
    onKeyboard(0x6C, "Num ,", 0xFFAC); // KP_Separator
    onKeyboard(0x6D, "Num -", 0xFFAD); // KP_Subtract
    onKeyboard(0x6E, "Num .", 0xFFAE); // KP_Decimal
    onKeyboard(0x6F, "Num /", 0xFFAF); // KP_Divide
    for (std::uint16_t n = 0; n < 24; ++n)
        add(static_cast<std::uint16_t>(0x70 + n), FunctionKeyNames[n], 0xFFBEu + n, 0); // F1..F24
    onKeyboard(0xA6, "Browser Back", 0x1008FF26);
    onKeyboard(0xA7, "Browser Forward", 0x1008FF27);
    onKeyboard(0xA8, "Browser Refresh", 0x1008FF29);
    onKeyboard(0xA9, "Browser Stop", 0x1008FF28);
    onKeyboard(0xAA, "Browser Search", 0x1008FF1B);
    onKeyboard(0xAB, "Browser Favorites", 0x1008FF30);
    onKeyboard(0xAC, "Browser Home", 0x1008FF18); // XF86HomePage
    onKeyboard(0xAD, "Mute", 0x1008FF12); // XF86AudioMute
    onKeyboard(0xAE, "Volume Down", 0x1008FF11); // XF86AudioLowerVolume
    onKeyboard(0xAF, "Volume Up", 0x1008FF13); // XF86AudioRaiseVolume
    onKeyboard(0xB0, "Next Track", 0x1008FF17); // XF86AudioNext
    onKeyboard(0xB1, "Previous Track", 0x1008FF16); // XF86AudioPrev
    onKeyboard(0xB2, "Stop", 0x1008FF15); // XF86AudioStop
    onKeyboard(0xB3, "Play/Pause", 0x1008FF14); // XF86AudioPlay
    onKeyboard(0xB4, "Mail", 0x1008FF19);
    onKeyboard(0xB5, "Media", 0x1008FF32); // XF86AudioMedia
    onKeyboard(0xB6, "App 1", 0x1008FF33); // XF86MyComputer
    onKeyboard(0xB7, "App 2", 0x1008FF1D); // XF86Calculator
    onKeyboard(0xBA, ";", ';', ':');
    onKeyboard(0xBB, "=", '=', '+');
    onKeyboard(0xBC, ",", ',', '<');
    onKeyboard(0xBD, "-", '-', '_');
    onKeyboard(0xBE, ".", '.', '>');
    onKeyboard(0xBF, "/", '/', '?');
    onKeyboard(0xC0, "`", '`', '~');
    onKeyboard(0xDB, "[", '[', '{');
    onKeyboard(0xDC, "\\", '\\', '|');
    onKeyboard(0xDD, "]", ']', '}');
    onKeyboard(0xDE, "'", '\'', '"');
    onKeyboard(0xE2, "<", '<'); // the extra key beside the left Shift of a 102-key keyboard
    return table;
}

constexpr std::array<Key, KeyCount> KeyTable = BuildTable();

static_assert(KeyTable.back().code == 0xE2, "every row filled");
// The comparison uses <= so that equal neighbours count as unsorted: two rows with the same code
// would stop the build, as would a row out of place.
static_assert(
    std::is_sorted(KeyTable.begin(), KeyTable.end(), [](const Key& a, const Key& b) { return a.code <= b.code; }),
    "rows by strictly rising code");

// Searches the column that the member pointer selects; the first row in code order wins. A keysym
// of 0 matches nothing, because 0 in the shifted column means "none" and would otherwise find the
// first row, BkSp.
const Key* firstGiving(std::uint32_t keysym, std::uint32_t Key::*column)
{
    const auto found = std::find_if(
        KeyTable.begin(), KeyTable.end(), [&](const Key& key) { return keysym != 0 && key.*column == keysym; });
    return found == KeyTable.end() ? nullptr : &*found;
}

} // namespace

std::span<const Key> table()
{
    return KeyTable;
}

const Key* byCode(std::uint16_t code)
{
    const auto found = std::lower_bound(
        KeyTable.begin(), KeyTable.end(), code, [](const Key& key, std::uint16_t wanted) { return key.code < wanted; });
    // lower_bound stops at the first code that is not smaller, which may belong to another key:
    // 0x0A lands on the row of 0x0D. Hence the comparison, after the check for the end.
    return found != KeyTable.end() && found->code == code ? &*found : nullptr;
}

const Key* byKeysym(std::uint32_t keysym, bool shiftHeld)
{
    // Both columns are searched because a keysym can stand in each. '<' is unshifted on key 0xE2
    // and shifted on the comma key 0xBC, so it gives 0xE2 without Shift and 0xBC with it. 'A'
    // stands only in the shifted column and gives key 0x41 either way.
    const Key* unshifted = firstGiving(keysym, &Key::keysym);
    const Key* shifted = firstGiving(keysym, &Key::shiftedKeysym);
    if (shiftHeld)
        return shifted ? shifted : unshifted;
    return unshifted ? unshifted : shifted;
}

const Modifier* modifierByKeysym(std::uint32_t keysym)
{
    const auto found = std::find_if(Modifiers.begin(), Modifiers.end(), [keysym](const Modifier& modifier) {
        // Either side counts: 0xFFE1 and 0xFFE2 both give the Shift row.
        return std::find(modifier.keysyms.begin(), modifier.keysyms.end(), keysym) != modifier.keysyms.end();
    });
    return found == Modifiers.end() ? nullptr : &*found;
}

} // namespace Keys
