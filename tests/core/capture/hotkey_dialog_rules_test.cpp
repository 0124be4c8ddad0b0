/*
 * Checks where the hotkey dialog is placed over its owner and what the warning says when a chosen
 * hotkey is refused. Placement works on outer sizes and is held inside the given screen; the
 * warning depends on the old hotkey's text and on whether it is still in force.
 */
#include "core/capture/HotkeyDialogRules.h"

#include <gtest/gtest.h>

using namespace HotkeyDialogRules;

TEST(HotkeyDialogRules, CentredOver)
{
    // The dialog's outer size: 155 x 113 inside a two-pixel border and a 25-pixel caption.
    constexpr int width = 159;
    constexpr int height = 142;
    constexpr Rect screen { 0, 0, 1920, 1080 };
    struct Case {
        const char* name;
        Rect owner;
        Rect screen;
        Position expected;
    };
    // Half the size difference is added to the owner's corner: 255 + (386 - 159) / 2 = 368. For
    // the rolled-up owner (29 - 142) / 2 gives -56, hence 444; rounding down would give 443. On a
    // screen too small for the dialog, the left and top edges win over the right and bottom ones.
    const Case cases[] = {
        { "collapsed main window at its default place", { 255, 280, 386, 246 }, screen, { 368, 332 } },
        { "expanded", { 255, 280, 386, 339 }, screen, { 368, 378 } },
        { "odd difference rounds toward zero", { 10, 10, 160, 143 }, screen, { 10, 10 } },
        { "rolled up: dialog taller than the owner", { 100, 500, 386, 29 }, screen, { 213, 444 } },
        { "rolled up at the top edge", { 100, 0, 386, 29 }, screen, { 213, 0 } },
        { "owner partly off the left edge", { -300, 280, 386, 246 }, screen, { 0, 332 } },
        { "owner wholly off the bottom right", { 3000, 2000, 386, 246 }, screen, { 1761, 938 } },
        { "second screen to the right", { 2100, 100, 386, 246 }, { 1920, 0, 1280, 1024 }, { 2213, 152 } },
        { "screen smaller than the dialog", { 0, 0, 386, 246 }, { 0, 0, 100, 100 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CentredOver(c.owner, width, height, c.screen), c.expected);
    }
}

TEST(HotkeyDialogRules, RefusedHotkeyWarningNamesBothCombinations)
{
    EXPECT_EQ(RefusedHotkeyWarning("Shift+Ctrl+K", "Alt+C", true),
        "热键 Shift+Ctrl+K 已被其他程序占用，无法使用。\n仍使用原来的热键 Alt+C，请另选一组热键。");
    EXPECT_EQ(RefusedHotkeyWarning("Alt+K", "", true),
        "热键 Alt+K 已被其他程序占用，无法使用。\n仍使用原来的热键 (无)，请另选一组热键。");
}

TEST(HotkeyDialogRules, RefusedHotkeyWarningClaimsNoKeptCombinationThatIsNotInForce)
{
    // With the last argument false, an empty old hotkey gets a sentence of its own instead of the
    // placeholder used above.
    EXPECT_EQ(RefusedHotkeyWarning("Shift+Ctrl+K", "Alt+C", false),
        "热键 Shift+Ctrl+K 已被其他程序占用，无法使用。\n原来的热键 Alt+C 目前也无法使用，请另选一组热键。");
    EXPECT_EQ(RefusedHotkeyWarning("Alt+K", "", false),
        "热键 Alt+K 已被其他程序占用，无法使用。\n目前没有可用的热键，请另选一组热键。");
}
