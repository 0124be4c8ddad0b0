#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The hotkey as a 16-bit shortcut value and its text form ("Alt+C", "Shift+Ctrl+F1"). Pure functions over the
// key and modifier tables of Keys.h.
namespace ShortCut {

// Bits 0..12 hold the virtual-key code, bit 13 Shift, bit 14 Ctrl, bit 15 Alt; 0 is no hotkey.
using TShortCut = std::uint16_t;

inline constexpr TShortCut ShortCutKeyMask = 0x1FFF;
inline constexpr TShortCut ShortCutShift = 0x2000;
inline constexpr TShortCut ShortCutCtrl = 0x4000;
inline constexpr TShortCut ShortCutAlt = 0x8000;

// A set of modifier keys: Shift, Alt and Ctrl as bits 0, 1 and 2.
using TShiftState = std::uint8_t;

inline constexpr TShiftState ssShift = 0x01;
inline constexpr TShiftState ssAlt = 0x02;
inline constexpr TShiftState ssCtrl = 0x04;

// The modifier flags of a hotkey registration.
inline constexpr unsigned ModAlt = 1;
inline constexpr unsigned ModControl = 2;
inline constexpr unsigned ModShift = 4;

// Alt+C, the hotkey of a fresh installation.
inline constexpr TShortCut DefaultShortCut = 0x8043;

struct KeyAndShift {
    std::uint16_t key; // virtual-key code, 0..0x1FFF
    TShiftState shift;

    friend bool operator==(const KeyAndShift&, const KeyAndShift&) = default;
};

// Answers whether the keyboard has the key of a virtual-key code. The keys named only while the keyboard has
// them (Keys::Naming::IfOnKeyboard) ask it; an empty answerer has none of them.
using KeyboardHasKey = std::function<bool(std::uint16_t key)>;

// The name of a virtual-key code ("BkSp", "Tab", "Enter", "Esc", "Space" .. "Down", "Ins", "Del", digits,
// letters, keypad digits as digits, "F1".."F24", and the keys of the keyboard such as ";" or "Num *");
// empty when it has none.
std::string KeyName(std::uint16_t key, const KeyboardHasKey& keyboard = {});

// "Shift+", "Ctrl+", "Alt+" in this order as the flags say, then the key's name; empty when the key
// has no name (0 included).
std::string ShortCutToText(TShortCut shortCut, const KeyboardHasKey& keyboard = {});

// Leading "Shift+", "Ctrl+", "^" (Ctrl) and "Alt+" in any order and case, then a key name compared
// without regard to case with the names of the codes 0x08..0xFF, the lowest matching code winning
// (so "1" is the top-row key even though the keypad key bears the same name). 0 when no key matches.
TShortCut TextToShortCut(std::string_view text, const KeyboardHasKey& keyboard = {});

KeyAndShift ShortCutToKey(TShortCut shortCut);

// "Shift+", "Ctrl+", "Alt+" in this order for the modifiers of `shift`: the start of a shortcut's text, and
// what the hotkey field shows while modifiers are held without a key.
std::string ShiftStateText(TShiftState shift);

// The value that the hotkey field takes when `key` is pressed with the modifiers of `shift`: a key alone
// and Shift with a key are not valid combinations, and Alt is added to them.
TShortCut HotKeyFieldShortCut(std::uint16_t key, TShiftState shift);

// The shortcut of a key (only its bits 0..12 are kept) with the modifiers of `shift`.
TShortCut MakeShortCut(std::uint16_t key, TShiftState shift);

// Shift adds ModShift, Ctrl ModControl, Alt ModAlt; nothing else is ever set.
unsigned ShiftToModifiers(TShiftState shift);

// The caption of the hotkey-settings menu item: "热键设置(" + text + ")"; "热键设置(" + text + " 不可用)"
// when the combination is not `available` (not in force), unless the text is empty.
std::string HotkeySettingsCaption(std::string_view hotkeyText, bool available);

// The capture hint of the menu bar: "调色盘拖动取色" in the drag method, otherwise
// "热键 ( " + text + " ) 取色", or "热键 ( " + text + " ) 不可用" when the combination is not `available`
// and the text is not empty.
std::string CaptureHintCaption(std::string_view hotkeyText, bool dragMethod, bool available);

// The caption of the pick mode's hotkey item: "精确取色热键(" + text + ")", "(无)" for none, and
// " 不可用" before the ")" when the combination is not `available`.
std::string PickModeHotkeyCaption(std::string_view hotkeyText, bool available);

} // namespace ShortCut
