#include "core/palettes/NearestName.h"

#include <gtest/gtest.h>
#include <string>

using NearestName::nearestNamedColor;
using PaletteTables::NamedColors;
using PaletteTables::ValueTextToColor;

TEST(NearestName, EveryNamedColorIsItsOwnNearestAtDistanceZero)
{
    for (const auto& named : NamedColors) {
        SCOPED_TRACE(std::string(named.name));
        const auto nearest = nearestNamedColor(ValueTextToColor(named.valueText));
        ASSERT_NE(nearest.color, nullptr);
        EXPECT_TRUE(nearest.exact);
        EXPECT_EQ(nearest.distance, 0.0);
        // aqua and cyan, Fuchsia and magenta share a colour: the first of them in the table answers.
        EXPECT_EQ(nearest.color->valueText, named.valueText);
        EXPECT_LE(nearest.color, &named);
    }
}

TEST(NearestName, OtherColorsGetTheNearestNameAndItsDistance)
{
    struct Case {
        ExColor::TColor color;
        const char* name;
        double maxDistance;
    };
    const Case cases[] = {
        { ExColor::MakeColor(255, 0, 1), "red", 0.5 },
        { ExColor::MakeColor(0x80, 0x80, 0x81), "gray", 1.0 },
        { ExColor::MakeColor(0x00, 0xFF, 0xFE), "aqua", 0.5 },
        // CSS darkseagreen is #8FBC8F; the table's cell is #8FBC8B, so the CSS value is only near it.
        { ExColor::MakeColor(0x8F, 0xBC, 0x8F), "darkseagreen", 2.0 },
        { ExColor::MakeColor(250, 120, 10), "darkorange", 8.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto nearest = nearestNamedColor(c.color);
        ASSERT_NE(nearest.color, nullptr);
        EXPECT_EQ(nearest.color->name, c.name);
        EXPECT_FALSE(nearest.exact);
        EXPECT_GT(nearest.distance, 0.0);
        EXPECT_LT(nearest.distance, c.maxDistance);
    }
}
