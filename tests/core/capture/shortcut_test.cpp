/*
 * Tests how a key combination is packed into one number, written as text and read back. The low 13
 * bits hold the key; 0x2000 is Shift, 0x4000 Ctrl and 0x8000 Alt. Text conversion goes through the
 * key name table, helped by an optional keyboard predicate for keys whose names depend on the
 * keyboard. The hot key field and the menu captions build on the same numbers and texts.
 */
#include "core/capture/ShortCut.h"

#include <gtest/gtest.h>
#include <string>

using namespace ShortCut;

TEST(ShortCut, KeyNameTable)
{
    struct Case {
        std::uint16_t key;
        const char* name;
    };
    // The rows take both ends of each range and the codes just outside them, where an off-by-one
    // would show: 0x39 is "9" and 0x3A has no name. Keypad digits 0x60 to 0x69 share their names
    // with the top row, which is why text cannot tell the two apart.
    const Case cases[] = {
        { 0x08, "BkSp" },
        { 0x09, "Tab" },
        { 0x0D, "Enter" },
        { 0x1B, "Esc" },
        { 0x20, "Space" },
        { 0x21, "PgUp" },
        { 0x22, "PgDn" },
        { 0x23, "End" },
        { 0x24, "Home" },
        { 0x25, "Left" },
        { 0x26, "Up" },
        { 0x27, "Right" },
        { 0x28, "Down" },
        { 0x2D, "Ins" },
        { 0x2E, "Del" },
        { 0x30, "0" },
        { 0x39, "9" },
        { 0x41, "A" },
        { 0x5A, "Z" },
        { 0x60, "0" },
        { 0x69, "9" },
        { 0x70, "F1" },
        { 0x7B, "F12" },
        { 0x87, "F24" },
        // Codes outside the table, and keys the keyboard must have, have no name without the keyboard.
        { 0x00, "" },
        { 0x0C, "" },
        { 0x29, "" },
        { 0x2F, "" },
        { 0x3A, "" },
        { 0x5B, "" },
        { 0x6A, "" },
        { 0x88, "" },
        { 0xBA, "" },
        { 0x1FFF, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeyName(c.key), c.name);
    }
}

TEST(ShortCut, ShortCutToTextPutsModifiersInFixedOrder)
{
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    // The order is Shift, Ctrl, Alt, whatever the bit order suggests: 0x6070 is 0x2000 + 0x4000 +
    // key 0x70, written Shift+Ctrl+F1.
    const Case cases[] = {
        { 0x8043, "Alt+C" }, { 0x6070, "Shift+Ctrl+F1" }, { 0xE041, "Shift+Ctrl+Alt+A" }, { 0xA031, "Shift+Alt+1" },
        { 0x4061, "Ctrl+1" }, // keypad 1 is written like the top-row digit
        { 0x0020, "Space" }, { 0x0000, "" }, { 0xE000, "" }, // modifiers without a key
        { 0x80BA, "" }, // a key without a name empties the whole text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    }
}

TEST(ShortCut, TextToShortCutAcceptsPrefixesInAnyOrderAndCase)
{
    struct Case {
        const char* text;
        TShortCut shortCut;
    };
    // Prefixes are taken off one at a time until none matches, and the rest must be a key name as
    // a whole. A repeated prefix sets the same bit again, so Alt+Alt+C is still 0x8043, and ^
    // stands for Ctrl without a plus. Spaces are not trimmed; 0 is the answer for text that cannot
    // be read.
    const Case cases[] = {
        { "Alt+C", 0x8043 },
        { "alt+c", 0x8043 },
        { "ALT+c", 0x8043 },
        { "Shift+Ctrl+F1", 0x6070 },
        { "ctrl+shift+f1", 0x6070 },
        { "^Shift+F1", 0x6070 },
        { "Shift+^F1", 0x6070 },
        { "Alt+Alt+C", 0x8043 },
        { "Alt+1", 0x8031 }, // the top-row 1, never keypad 1
        { "9", 0x0039 },
        { "bksp", 0x0008 },
        { "PGDN", 0x0022 },
        { "Ctrl+Del", 0x402E },
        { "F24", 0x0087 },
        { "Shift+Ctrl+Alt+Z", 0xE05A },
        // Nothing or no known key left after the prefixes.
        { "", 0 },
        { "Alt+", 0 },
        { "Shift+Ctrl+", 0 },
        { "^", 0 },
        { "Alt", 0 },
        { "Alt+Q+", 0 },
        { "Win+C", 0 },
        { "Alt+F25", 0 },
        { " Alt+C", 0 },
        { "Alt+C ", 0 },
        { "Alt +C", 0 },
        { "Alt-C", 0 },
        { "Alt+CC", 0 },
        { "Control+C", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut);
    }
}

TEST(ShortCut, EveryNamedKeyReadsBackExceptKeypadDigits)
{
    // Goes through every one-byte key code from the table's lowest, 0x08, with no modifier, each
    // one alone and all three together.
    for (unsigned key = 0x08; key <= 0xFF; ++key) {
        for (const TShortCut modifiers : { 0x0000, 0x2000, 0x4000, 0x8000, 0xE000 }) {
            const auto shortCut = static_cast<TShortCut>(key | modifiers);
            const std::string text = ShortCutToText(shortCut);
            // Keys without a name have no text to read back, and the empty text would give 0
            // instead of the key.
            if (text.empty())
                continue;
            SCOPED_TRACE(text);
            const bool keypadDigit = key >= 0x60 && key <= 0x69;
            // Keypad digits come back as the top-row digit, 0x30 lower: 0x8061 is written Alt+1
            // and read as 0x8031. The subtraction stays within the key bits, so the modifiers
            // survive.
            const auto expected = keypadDigit ? static_cast<TShortCut>(shortCut - 0x30) : shortCut;
            EXPECT_EQ(TextToShortCut(text), expected);
        }
    }
}

TEST(ShortCut, TheKeyboardNamesItsOtherKeys)
{
    // Claims one key the table does not know, 0x1234, to show that a name needs both the table's
    // entry and the keyboard's consent. 0xBB is left out, so it stays nameless below.
    const KeyboardHasKey keyboard = [](std::uint16_t key) { return key == 0xBA || key == 0xC0 || key == 0x1234; };
    EXPECT_EQ(ShortCutToText(0x80BA, keyboard), "Alt+;");
    EXPECT_EQ(ShortCutToText(0x40C0, keyboard), "Ctrl+`");
    EXPECT_EQ(ShortCutToText(0x1234, keyboard), ""); // a key the table does not know has no name
    EXPECT_EQ(ShortCutToText(0x0041, [](std::uint16_t) { return false; }), "A"); // the fixed names need no keyboard
    EXPECT_EQ(TextToShortCut("Alt+;", keyboard), 0x80BA);
    EXPECT_EQ(TextToShortCut("Ctrl+`", keyboard), 0x40C0);
    // Reading needs the keyboard just as writing does; without it the same text is no combination.
    EXPECT_EQ(TextToShortCut("Alt+;"), 0);
    EXPECT_EQ(ShortCutToText(0x80BB, keyboard), "");
}

TEST(ShortCut, KeyAndShiftStateBothWays)
{
    struct Case {
        TShortCut shortCut;
        std::uint16_t key;
        TShiftState shift;
        unsigned modifiers;
    };
    // A modifier alone still splits and joins, as 0x4000 with key 0 does, although it has no text.
    // 0x1FFF is the largest key and leaves every modifier bit clear.
    const Case cases[] = {
        { 0x8043, 0x43, ssAlt, ModAlt },
        { 0x6070, 0x70, ssShift | ssCtrl, ModShift | ModControl },
        { 0xE05A, 0x5A, ssShift | ssCtrl | ssAlt, ModShift | ModControl | ModAlt },
        { 0x2031, 0x31, ssShift, ModShift },
        { 0x4000, 0x00, ssCtrl, ModControl },
        { 0x1FFF, 0x1FFF, 0, 0 },
        { 0x0000, 0x00, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortCut);
        const KeyAndShift split = ShortCutToKey(c.shortCut);
        EXPECT_EQ(split, (KeyAndShift { c.key, c.shift }));
        EXPECT_EQ(ShiftToModifiers(split.shift), c.modifiers);
        EXPECT_EQ(MakeShortCut(c.key, c.shift), c.shortCut);
    }
    EXPECT_EQ(ShiftToModifiers(0xF8), 0u); // no other flag is ever produced
    // The key is masked to its 13 bits, otherwise a large code would switch on modifiers.
    EXPECT_EQ(MakeShortCut(0xFFFF, 0), 0x1FFF);
}

TEST(ShortCut, HotKeyFieldAddsAltToAKeyAloneAndToShiftWithAKey)
{
    struct Case {
        TShiftState shift;
        TShortCut shortCut;
    };
    // Alt is added only when neither Ctrl nor Alt is held: 0x4B with Shift becomes 0x2000 + 0x8000
    // + 0x4B = 0xA04B, while Ctrl with it stays 0x404B.
    const Case cases[] = {
        { 0, 0x804B }, // K gives Alt+K
        { ssShift, 0xA04B }, // Shift+K gives Shift+Alt+K
        { ssCtrl, 0x404B }, { ssAlt, 0x804B }, { ssShift | ssCtrl, 0x604B }, { ssShift | ssAlt, 0xA04B },
        { ssCtrl | ssAlt, 0xC04B }, { ssShift | ssCtrl | ssAlt, 0xE04B },
        { 0xF8, 0x804B }, // bits that are no modifier count as none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortCut);
        EXPECT_EQ(HotKeyFieldShortCut(0x4B, c.shift), c.shortCut);
    }
    // Each modifier brings its own trailing plus, so a key name can follow directly.
    EXPECT_EQ(ShiftStateText(ssShift | ssCtrl | ssAlt), "Shift+Ctrl+Alt+");
    EXPECT_EQ(ShiftStateText(ssAlt | ssCtrl), "Ctrl+Alt+");
    EXPECT_EQ(ShiftStateText(0), "");
}

TEST(ShortCut, MenuCaptions)
{
    // The last argument says whether the combination is in force; for the capture hint the one
    // before it selects the drag method. Without a combination the settings caption keeps empty
    // parentheses, while the pick mode caption puts a word there.
    EXPECT_EQ(HotkeySettingsCaption("Alt+C", true), "热键设置(Alt+C)");
    EXPECT_EQ(HotkeySettingsCaption("", true), "热键设置()");
    EXPECT_EQ(CaptureHintCaption("Shift+Ctrl+F2", false, true), "热键 ( Shift+Ctrl+F2 ) 取色");
    EXPECT_EQ(CaptureHintCaption("Shift+Ctrl+F2", true, true), "调色盘拖动取色");
    EXPECT_EQ(CaptureHintCaption(ShortCutToText(DefaultShortCut), false, true), "热键 ( Alt+C ) 取色");
    EXPECT_EQ(PickModeHotkeyCaption("Ctrl+Alt+P", true), "精确取色热键(Ctrl+Alt+P)");
    EXPECT_EQ(PickModeHotkeyCaption("", true), "精确取色热键(无)");
}

TEST(ShortCut, MenuCaptionsOfACombinationNotInForce)
{
    EXPECT_EQ(HotkeySettingsCaption("Alt+C", false), "热键设置(Alt+C 不可用)");
    EXPECT_EQ(CaptureHintCaption("Alt+C", false, false), "热键 ( Alt+C ) 不可用");
    // The drag method's hint does not speak of the hotkey; no text names no combination to mark.
    EXPECT_EQ(CaptureHintCaption("Alt+C", true, false), "调色盘拖动取色");
    EXPECT_EQ(HotkeySettingsCaption("", false), "热键设置()");
    EXPECT_EQ(CaptureHintCaption("", false, false), "热键 (  ) 取色");
    EXPECT_EQ(PickModeHotkeyCaption("Ctrl+Alt+P", false), "精确取色热键(Ctrl+Alt+P 不可用)");
    EXPECT_EQ(PickModeHotkeyCaption("", false), "精确取色热键(无)");
}
