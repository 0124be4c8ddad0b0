#include "app/MainFormRules.h"

#include <gtest/gtest.h>

using namespace MainFormRules;

TEST(MainFormRules, MixerRowToggleByOuterHeight)
{
    struct Case {
        int height;
        MixerRow toggled;
    };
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

TEST(MainFormRules, SwatchHint)
{
    EXPECT_EQ(SwatchHint(1), "调色盘1");
    EXPECT_EQ(SwatchHint(9), "调色盘9");
}
