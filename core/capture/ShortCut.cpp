/*
 * Converts a hotkey between its 16-bit value, its key with a modifier set, its text, its
 * registration flags and the menu captions that quote it. The modifier conversions walk
 * Keys::Modifiers, whose rows tie together a set bit, a value bit, a flag and a prefix, so that
 * table's order is also the order of prefixes in written text. Key names pass through isNamed, so
 * a text reads back to its value only with a keyboard answerer that names the same keys.
 */
#include "core/capture/ShortCut.h"

#include "core/capture/Keys.h"
#include "core/util/AsciiText.h"

namespace ShortCut {

namespace {

// Removes `prefix` from the front of `text` when it is there in any case.
bool takePrefix(std::string_view& text, std::string_view prefix)
{
    if (!Chromapick::startsWithIgnoringAsciiCase(text, prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool isNamed(const Keys::Key& key, const KeyboardHasKey& keyboard)
{
    // The answerer is tested before the call because calling an empty std::function throws.
    return key.naming == Keys::Naming::Always || (keyboard && keyboard(key.code));
}

} // namespace

std::string KeyName(std::uint16_t key, const KeyboardHasKey& keyboard)
{
    const Keys::Key* row = Keys::byCode(key);
    return row && isNamed(*row, keyboard) ? std::string(row->name) : std::string();
}

std::string ShortCutToText(TShortCut shortCut, const KeyboardHasKey& keyboard)
{
    const std::string name = KeyName(static_cast<std::uint16_t>(shortCut & ShortCutKeyMask), keyboard);
    // Modifiers without a named key give no text at all, not a dangling "Ctrl+".
    if (name.empty())
        return {};
    // For 0x8043 the mask leaves 0x43, the key C, and bit 15 adds the prefix: "Alt+C".
    return ShiftStateText(ShortCutToKey(shortCut).shift) + name;
}

std::string ShiftStateText(TShiftState shift)
{
    std::string text;
    for (const Keys::Modifier& modifier : Keys::Modifiers) {
        if (shift & modifier.shift)
            text += modifier.prefix;
    }
    return text;
}

TShortCut HotKeyFieldShortCut(std::uint16_t key, TShiftState shift)
{
    // Other bits go first; a stray one would make the set look non-empty and dodge the test below.
    // Shift alone (0x01) becomes Shift with Alt (0x03).
    shift &= ssShift | ssCtrl | ssAlt;
    if (shift == 0 || shift == ssShift)
        shift |= ssAlt;
    return MakeShortCut(key, shift);
}

TShortCut TextToShortCut(std::string_view text, const KeyboardHasKey& keyboard)
{
    unsigned modifiers = 0;
    // Passes repeat until one takes nothing, which allows prefixes in any order; a repeated prefix
    // only sets its bit again.
    for (bool taken = true; taken;) {
        taken = false;
        for (const Keys::Modifier& modifier : Keys::Modifiers) {
            if (takePrefix(text, modifier.prefix)) {
                modifiers |= modifier.shortCutBit;
                taken = true;
            }
        }
        if (takePrefix(text, "^")) {
            modifiers |= ShortCutCtrl;
            taken = true;
        }
    }
    // Prefixes alone are no hotkey, so the collected modifier bits are dropped.
    if (text.empty())
        return 0;
    // By rising code, so a top-row digit wins over the keypad digit of the same name.
    for (const Keys::Key& key : Keys::table()) {
        if (Chromapick::equalsIgnoringAsciiCase(key.name, text) && isNamed(key, keyboard))
            return static_cast<TShortCut>(key.code | modifiers);
    }
    return 0;
}

KeyAndShift ShortCutToKey(TShortCut shortCut)
{
    TShiftState shift = 0;
    for (const Keys::Modifier& modifier : Keys::Modifiers) {
        if (shortCut & modifier.shortCutBit)
            shift |= modifier.shift;
    }
    return { static_cast<std::uint16_t>(shortCut & ShortCutKeyMask), shift };
}

TShortCut MakeShortCut(std::uint16_t key, TShiftState shift)
{
    // Without the mask, high bits of the key would read as modifiers.
    unsigned value = key & ShortCutKeyMask;
    for (const Keys::Modifier& modifier : Keys::Modifiers) {
        if (shift & modifier.shift)
            value |= modifier.shortCutBit;
    }
    return static_cast<TShortCut>(value);
}

unsigned ShiftToModifiers(TShiftState shift)
{
    unsigned modifiers = 0;
    for (const Keys::Modifier& modifier : Keys::Modifiers) {
        if (shift & modifier.shift)
            modifiers |= modifier.registrationFlag;
    }
    return modifiers;
}

std::string HotkeySettingsCaption(std::string_view hotkeyText, bool available)
{
    const bool marked = !available && !hotkeyText.empty();
    return "热键设置(" + std::string(hotkeyText) + (marked ? " 不可用)" : ")");
}

std::string PickModeHotkeyCaption(std::string_view hotkeyText, bool available)
{
    // With no hotkey there is nothing to mark, so `available` is not consulted.
    if (hotkeyText.empty())
        return "精确取色热键(无)";
    return "精确取色热键(" + std::string(hotkeyText) + (available ? ")" : " 不可用)");
}

std::string CaptureHintCaption(std::string_view hotkeyText, bool dragMethod, bool available)
{
    if (dragMethod)
        return "调色盘拖动取色";
    const bool marked = !available && !hotkeyText.empty();
    return "热键 ( " + std::string(hotkeyText) + (marked ? " ) 不可用" : " ) 取色");
}

} // namespace ShortCut
