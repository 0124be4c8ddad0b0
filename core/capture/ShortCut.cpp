#include "core/capture/ShortCut.h"

#include "core/util/AsciiText.h"

#include <array>
#include <utility>

namespace ShortCut {

namespace {

KeyNameHook& keyNameHook()
{
    static KeyNameHook hook;
    return hook;
}

constexpr std::array<std::string_view, 9> NavigationNames
    = { "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down" };

// Removes `prefix` from the front of `text` when it is there in any case.
bool takePrefix(std::string_view& text, std::string_view prefix)
{
    if (!Chromapick::startsWithIgnoringAsciiCase(text, prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

void SetKeyNameHook(KeyNameHook hook)
{
    keyNameHook() = std::move(hook);
}

std::string KeyName(std::uint16_t key)
{
    switch (key) {
    case 0x08:
        return "BkSp";
    case 0x09:
        return "Tab";
    case 0x0D:
        return "Enter";
    case 0x1B:
        return "Esc";
    case 0x2D:
        return "Ins";
    case 0x2E:
        return "Del";
    default:
        break;
    }
    if (key >= 0x20 && key <= 0x28)
        return std::string(NavigationNames[key - 0x20u]);
    if (key >= 0x30 && key <= 0x39)
        return std::string(1, static_cast<char>(key));
    if (key >= 0x41 && key <= 0x5A)
        return std::string(1, static_cast<char>(key));
    if (key >= 0x60 && key <= 0x69)
        return std::string(1, static_cast<char>('0' + (key - 0x60)));
    if (key >= 0x70 && key <= 0x87)
        return "F" + std::to_string(key - 0x6F);
    const KeyNameHook& hook = keyNameHook();
    return hook ? hook(key) : std::string();
}

std::string ShortCutToText(TShortCut shortCut)
{
    const std::string name = KeyName(static_cast<std::uint16_t>(shortCut & ShortCutKeyMask));
    if (name.empty())
        return {};
    return ShiftStateText(ShortCutToKey(shortCut).shift) + name;
}

std::string ShiftStateText(TShiftState shift)
{
    std::string text;
    if (shift & ssShift)
        text += "Shift+";
    if (shift & ssCtrl)
        text += "Ctrl+";
    if (shift & ssAlt)
        text += "Alt+";
    return text;
}

TShortCut HotKeyFieldShortCut(std::uint16_t key, TShiftState shift)
{
    shift &= ssShift | ssCtrl | ssAlt;
    if (shift == 0 || shift == ssShift)
        shift |= ssAlt;
    return MakeShortCut(key, shift);
}

TShortCut TextToShortCut(std::string_view text)
{
    unsigned modifiers = 0;
    for (;;) {
        if (takePrefix(text, "Shift+"))
            modifiers |= ShortCutShift;
        else if (takePrefix(text, "^") || takePrefix(text, "Ctrl+"))
            modifiers |= ShortCutCtrl;
        else if (takePrefix(text, "Alt+"))
            modifiers |= ShortCutAlt;
        else
            break;
    }
    if (text.empty())
        return 0;
    for (std::uint16_t key = 0x08; key <= 0xFF; ++key) {
        const std::string name = KeyName(key);
        if (!name.empty() && Chromapick::equalsIgnoringAsciiCase(name, text))
            return static_cast<TShortCut>(key | modifiers);
    }
    return 0;
}

KeyAndShift ShortCutToKey(TShortCut shortCut)
{
    TShiftState shift = 0;
    if (shortCut & ShortCutShift)
        shift |= ssShift;
    if (shortCut & ShortCutCtrl)
        shift |= ssCtrl;
    if (shortCut & ShortCutAlt)
        shift |= ssAlt;
    return { static_cast<std::uint16_t>(shortCut & ShortCutKeyMask), shift };
}

TShortCut MakeShortCut(std::uint16_t key, TShiftState shift)
{
    unsigned value = key & ShortCutKeyMask;
    if (shift & ssShift)
        value |= ShortCutShift;
    if (shift & ssCtrl)
        value |= ShortCutCtrl;
    if (shift & ssAlt)
        value |= ShortCutAlt;
    return static_cast<TShortCut>(value);
}

unsigned ShiftToModifiers(TShiftState shift)
{
    unsigned modifiers = 0;
    if (shift & ssShift)
        modifiers |= ModShift;
    if (shift & ssCtrl)
        modifiers |= ModControl;
    if (shift & ssAlt)
        modifiers |= ModAlt;
    return modifiers;
}

std::string HotkeySettingsCaption(std::string_view hotkeyText)
{
    return "热键设置(" + std::string(hotkeyText) + ")";
}

std::string CaptureHintCaption(std::string_view hotkeyText, bool dragMethod)
{
    if (dragMethod)
        return "调色盘拖动取色";
    return "热键 ( " + std::string(hotkeyText) + " ) 取色";
}

} // namespace ShortCut
