/*
 * Checks the sampler's plain rules by value, with no window or screen: how a tag and the current
 * zoom give the next zoom, what radius a zoom samples, and how unreadable pixels, coordinates and
 * the swatch order come out.
 */
#include "core/capture/SamplerRules.h"

#include <gtest/gtest.h>

using namespace SamplerRules;

TEST(SamplerRules, ZoomOfTag)
{
    struct Case {
        const char* name;
        int tag;
        Zoom current;
        std::optional<Zoom> chosen;
    };
    // Tags 1 and 2 switch the zoom on with radius 21 or 7. Tag 3 just clears the flag, so { true,
    // 7 } becomes { false, 7 } and the radius is kept. Tags outside 1..3 give nullopt instead of a
    // default.
    const Case cases[] = {
        { "3倍", 1, { true, 7 }, Zoom { true, 21 } },
        { "9倍", 2, { true, 21 }, Zoom { true, 7 } },
        { "禁止 keeps 21", 3, { true, 21 }, Zoom { false, 21 } },
        { "禁止 keeps 7", 3, { true, 7 }, Zoom { false, 7 } },
        { "3倍 after 禁止", 1, { false, 7 }, Zoom { true, 21 } },
        { "tag 0", 0, { true, 21 }, std::nullopt },
        { "tag 4", 4, { true, 21 }, std::nullopt },
        { "negative tag", -1, { false, 7 }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZoomOfTag(c.tag, c.current), c.chosen);
    }
    EXPECT_EQ(DefaultZoom, (Zoom { true, 21 }));
}

TEST(SamplerRules, SampleRadius)
{
    EXPECT_EQ(SampleRadius({ true, 21 }), 21);
    EXPECT_EQ(SampleRadius({ true, 7 }), 7);
    // A zoom that is off samples radius 0 even though 21 is still stored in it.
    EXPECT_EQ(SampleRadius({ false, 21 }), 0);
}

TEST(SamplerRules, UnreadablePixelReadsWhite)
{
    EXPECT_EQ(ExColor::RedOf(UnreadablePixel), 255);
    EXPECT_EQ(ExColor::GreenOf(UnreadablePixel), 255);
    EXPECT_EQ(ExColor::BlueOf(UnreadablePixel), 255);
    EXPECT_EQ(ExColor::ColorToRgbText(UnreadablePixel), "255,255,255");
}

TEST(SamplerRules, CoordinatesText)
{
    struct Case {
        int x;
        int y;
        const char* text;
    };
    const Case cases[] = {
        { 512, 384, "[512, 384]" },
        { 0, 0, "[0, 0]" },
        { 1919, 1079, "[1919, 1079]" },
        { -1920, -5, "[-1920, -5]" },
        { 32767, 65535, "[32767, 65535]" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoordinatesText(c.x, c.y), c.text);
}

TEST(SamplerRules, SwatchRing)
{
    // Swatches count from 1, so 9 wraps round to 1 and not to 0.
    const std::pair<int, int> cases[] = { { 1, 2 }, { 5, 6 }, { 8, 9 }, { 9, 1 } };
    for (const auto& [n, next] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(NextSwatch(n), next);
    }
}
