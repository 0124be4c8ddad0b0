/*
 * Writes a hotkey as trigger text in two lookups: the key table gives the unshifted keysym of the
 * virtual key, and keysymName turns that into a name, by range for letters, digits and function
 * keys and by table for the rest. If either lookup fails the result is empty, so modifiers never
 * come back without a key.
 */
#include "core/capture/PortalTrigger.h"

#include "core/capture/Keys.h"
#include "core/capture/ShortCut.h"

#include <array>
#include <string_view>
#include <utility>

namespace PortalTrigger {

namespace {

// X11's names of the keysyms of the key table that are neither letters, digits nor function keys.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 40> KeysymNames { {
    { 0x20, "space" },
    { 0x27, "apostrophe" },
    { 0x2C, "comma" },
    { 0x2D, "minus" },
    { 0x2E, "period" },
    { 0x2F, "slash" },
    { 0x3B, "semicolon" },
    { 0x3D, "equal" },
    { 0x5B, "bracketleft" },
    { 0x5C, "backslash" },
    { 0x5D, "bracketright" },
    { 0x60, "grave" },
    { 0xFF08, "BackSpace" },
    { 0xFF09, "Tab" },
    { 0xFF0D, "Return" },
    { 0xFF13, "Pause" },
    { 0xFF14, "Scroll_Lock" },
    { 0xFF1B, "Escape" },
    { 0xFF50, "Home" },
    { 0xFF51, "Left" },
    { 0xFF52, "Up" },
    { 0xFF53, "Right" },
    { 0xFF54, "Down" },
    { 0xFF55, "Prior" },
    { 0xFF56, "Next" },
    { 0xFF57, "End" },
    { 0xFF61, "Print" },
    { 0xFF63, "Insert" },
    { 0xFF67, "Menu" },
    { 0xFF7F, "Num_Lock" },
    { 0xFFAA, "KP_Multiply" },
    { 0xFFAB, "KP_Add" },
    { 0xFFAC, "KP_Separator" },
    { 0xFFAD, "KP_Subtract" },
    { 0xFFAE, "KP_Decimal" },
    { 0xFFAF, "KP_Divide" },
    { 0xFFE5, "Caps_Lock" },
    { 0xFFFF, "Delete" },
    { 0xFF8D, "KP_Enter" },
    { 0xFF6A, "Help" },
} };

std::string keysymName(std::uint32_t keysym)
{
    if (keysym >= 'a' && keysym <= 'z')
        return std::string(1, static_cast<char>(keysym - 'a' + 'A'));
    if (keysym >= '0' && keysym <= '9')
        return std::string(1, static_cast<char>(keysym));
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9)
        return "KP_" + std::to_string(keysym - 0xFFB0);
    // The function keys' keysyms are consecutive: 0xFFC2 is 4 past 0xFFBE and gives "F5", and
    // 0xFFD5 gives "F24".
    if (keysym >= 0xFFBE && keysym <= 0xFFD5)
        return "F" + std::to_string(keysym - 0xFFBE + 1);
    // The last rows of the table are out of numeric order, so this has to stay a linear search.
    for (const auto& [sym, name] : KeysymNames) {
        if (sym == keysym)
            return std::string(name);
    }
    return {};
}

} // namespace

std::string Text(unsigned modifiers, std::uint16_t virtualKey)
{
    const Keys::Key* key = Keys::byCode(virtualKey);
    if (!key)
        return {};
    // The unshifted keysym is used even with Shift held: Shift and the comma key give
    // "SHIFT+comma".
    std::string name = keysymName(key->keysym);
    if (name.empty())
        return {};
    std::string text;
    // The order of these tests fixes the order of the text; it differs from Keys::Modifiers, which
    // puts Shift first.
    if (modifiers & ShortCut::ModControl)
        text += "CTRL+";
    if (modifiers & ShortCut::ModAlt)
        text += "ALT+";
    if (modifiers & ShortCut::ModShift)
        text += "SHIFT+";
    return text + name;
}

} // namespace PortalTrigger
