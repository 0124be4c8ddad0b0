#include "core/capture/Keys.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const ShortCut::KeyboardHasKey EveryKey = [](std::uint16_t) { return true; };

bool isKeypadDigit(std::uint16_t code)
{
    return code >= 0x60 && code <= 0x69;
}

} // namespace

TEST(Keys, EveryRowReadsBackByCodeNameAndKeysym)
{
    for (const Keys::Key& key : Keys::table()) {
        SCOPED_TRACE(std::string(key.name));
        EXPECT_EQ(Keys::byCode(key.code), &key);
        // A keypad digit bears the top-row digit's name, which reads back as the top-row key.
        const auto expectedCode = static_cast<std::uint16_t>(isKeypadDigit(key.code) ? key.code - 0x30 : key.code);
        EXPECT_EQ(ShortCut::TextToShortCut(std::string(key.name), EveryKey), expectedCode);
        EXPECT_EQ(ShortCut::TextToShortCut("ctrl+" + std::string(key.name), EveryKey), expectedCode | 0x4000);
        EXPECT_EQ(Keys::byKeysym(key.keysym, false), &key);
        if (key.shiftedKeysym != 0) {
            EXPECT_EQ(Keys::byKeysym(key.shiftedKeysym, true), &key);
        }
    }
}

TEST(Keys, ASymbolOnTwoKeysIsTheUnshiftedOneUnlessShiftIsHeld)
{
    // "<" is the 102nd key unshifted and Shift with the comma key on a US layout.
    EXPECT_EQ(Keys::byKeysym('<', false)->code, 0xE2);
    EXPECT_EQ(Keys::byKeysym('<', true)->code, 0xBC);
    // A symbol only one key gives is that key either way.
    EXPECT_EQ(Keys::byKeysym('!', false)->code, 0x31);
    EXPECT_EQ(Keys::byKeysym('5', true)->code, 0x35);
    EXPECT_EQ(Keys::byKeysym(0, false), nullptr);
    EXPECT_EQ(Keys::byKeysym(0xE9, false), nullptr); // é
    EXPECT_EQ(Keys::byCode(0x07), nullptr);
    EXPECT_EQ(Keys::byCode(0xE3), nullptr);
}

TEST(Keys, EveryModifierReadsBackByKeysymPrefixAndFlag)
{
    for (const Keys::Modifier& modifier : Keys::Modifiers) {
        SCOPED_TRACE(std::string(modifier.prefix));
        for (const std::uint32_t keysym : modifier.keysyms)
            EXPECT_EQ(Keys::modifierByKeysym(keysym), &modifier);
        EXPECT_EQ(ShortCut::TextToShortCut(std::string(modifier.prefix) + "A"), modifier.shortCutBit | 0x41);
        EXPECT_EQ(ShortCut::ShiftStateText(modifier.shift), modifier.prefix);
        EXPECT_EQ(ShortCut::ShiftToModifiers(modifier.shift), modifier.registrationFlag);
    }
    EXPECT_EQ(Keys::modifierByKeysym('a'), nullptr);
}
