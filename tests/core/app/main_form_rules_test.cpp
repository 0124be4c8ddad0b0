/*
 * Runs tables of inputs and expected results through the main form's rules, called here as plain
 * functions without a window. Heights, stored indices and stored coordinates go in at odd values
 * as well as usual ones. EXPECT lets a loop run on after a mismatch, so SCOPED_TRACE tags each
 * failure with its row.
 */
#include "core/program/MainFormRules.h"

#include <gtest/gtest.h>

using namespace MainFormRules;

TEST(MainFormRules, MixerRowToggleByOuterHeight)
{
    struct Case {
        int height;
        MixerRow toggled;
    };
    // The collapsed band is 230 to 255 with both ends included; one step outside, 229 and 256
    // already toggle to 246.
    const Case cases[] = {
        { 246, { 339, true } }, // collapsed after set-up
        { 339, { 246, false } }, // expanded
        { 230, { 339, true } },
        { 255, { 339, true } },
        { 229, { 246, false } }, // below the band counts as expanded
        { 256, { 246, false } },
        { 29, { 246, false } }, // rolled up
        { 0, { 246, false } },
        { -5, { 246, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(ToggleMixerRow(c.height), c.toggled);
    }
    // Twice from collapsed comes back collapsed with the bevel hidden.
    EXPECT_EQ(ToggleMixerRow(ToggleMixerRow(CollapsedHeight).outerHeight), (MixerRow { CollapsedHeight, false }));
}

TEST(MainFormRules, SelectorIndexFromSettings)
{
    const std::pair<int, int> cases[]
        = { { 0, 0 }, { 5, 5 }, { 3, 3 }, { 6, -1 }, { 9, -1 }, { -1, -1 }, { -2, -1 }, { 255, -1 } };
    for (const auto& [stored, index] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(SelectorIndexFromSettings(stored), index);
    }
}

TEST(MainFormRules, PositionsBeyondSixteenBitsArePlacedAtTheEdgeAndKept)
{
    struct Case {
        int stored, placed, storedBackUnmoved;
    };
    const Case cases[] = { { 255, 255, 255 }, { -100, -100, -100 }, { 32767, 32767, 32767 }, { 40000, 32767, 40000 },
        { -40000, -32768, -40000 }, { 2147483647, 32767, 2147483647 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PlaceableCoordinate(c.stored), c.placed);
        // Passing the placed value as the current one means the window was not moved, so 40000,
        // opened at 32767, is written back as 40000 instead of the clamped number.
        EXPECT_EQ(CoordinateToStore(c.stored, c.placed, c.placed), c.storedBackUnmoved);
        // Moved by the user: where the window stands now.
        EXPECT_EQ(CoordinateToStore(c.stored, c.placed, 17), 17);
    }
}

TEST(MainFormRules, SwatchHint)
{
    EXPECT_EQ(SwatchHint(1), "调色盘1");
    EXPECT_EQ(SwatchHint(9), "调色盘9");
}
