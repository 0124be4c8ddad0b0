/*
 * Checks the warning text for a refused hotkey, which depends on whether the previous hotkey still
 * works. A previous hotkey with no name appears as (无) while in force, and is left out of the text
 * when it is not.
 */
#include "core/capture/HotkeyDialogRules.h"

#include <gtest/gtest.h>

using namespace HotkeyDialogRules;

TEST(HotkeyDialogRules, RefusedHotkeyWarningNamesBothCombinations)
{
    EXPECT_EQ(RefusedHotkeyWarning("Shift+Ctrl+K", "Alt+C", true),
        "热键 Shift+Ctrl+K 已被其他程序占用，无法使用。\n仍使用原来的热键 Alt+C，请另选一组热键。");
    EXPECT_EQ(RefusedHotkeyWarning("Alt+K", "", true),
        "热键 Alt+K 已被其他程序占用，无法使用。\n仍使用原来的热键 (无)，请另选一组热键。");
}

TEST(HotkeyDialogRules, RefusedHotkeyWarningClaimsNoKeptCombinationThatIsNotInForce)
{
    EXPECT_EQ(RefusedHotkeyWarning("Shift+Ctrl+K", "Alt+C", false),
        "热键 Shift+Ctrl+K 已被其他程序占用，无法使用。\n原来的热键 Alt+C 目前也无法使用，请另选一组热键。");
    EXPECT_EQ(RefusedHotkeyWarning("Alt+K", "", false),
        "热键 Alt+K 已被其他程序占用，无法使用。\n目前没有可用的热键，请另选一组热键。");
}
