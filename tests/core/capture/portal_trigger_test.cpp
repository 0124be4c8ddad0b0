#include "core/capture/Keys.h"
#include "core/capture/PortalTrigger.h"
#include "core/capture/ShortCut.h"

#include <gtest/gtest.h>

TEST(PortalTrigger, NamesTheModifiersAndTheKeysym)
{
    struct Case {
        unsigned modifiers;
        std::uint16_t key;
        const char* text;
    };
    const Case cases[] = {
        { ShortCut::ModAlt, 0x43, "ALT+C" },
        { ShortCut::ModShift | ShortCut::ModAlt | ShortCut::ModControl, 0x4B, "CTRL+ALT+SHIFT+K" },
        { ShortCut::ModControl, 0x35, "CTRL+5" },
        { ShortCut::ModControl, 0x65, "CTRL+KP_5" }, // the keypad digit, though its shortcut name is "5"
        { ShortCut::ModShift, 0x74, "SHIFT+F5" },
        { 0, 0x87, "F24" },
        { ShortCut::ModAlt, 0x21, "ALT+Prior" },
        { ShortCut::ModAlt, 0x2E, "ALT+Delete" },
        { ShortCut::ModControl, 0x20, "CTRL+space" },
        { ShortCut::ModControl, 0xBA, "CTRL+semicolon" },
        { ShortCut::ModAlt, 0x6A, "ALT+KP_Multiply" },
        // No key, or a code outside the table.
        { ShortCut::ModAlt, 0x00, "" },
        { ShortCut::ModAlt, 0x07, "" },
        { ShortCut::ModAlt, 0x1FFF, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PortalTrigger::Text(c.modifiers, c.key), c.text);
    }
}

TEST(PortalTrigger, EveryKeyThatIsAlwaysNamedHasATrigger)
{
    // The hotkey dialog offers these on every keyboard; the portal must be able to take each of them.
    for (const Keys::Key& key : Keys::table()) {
        if (key.naming == Keys::Naming::Always) {
            EXPECT_NE(PortalTrigger::Text(0, key.code), "") << key.name;
        }
    }
}
