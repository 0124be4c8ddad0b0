/*
 * Checks the WCAG contrast ratio, its text and the pass or fail verdicts. The ratio is compared
 * with known pairs and with a second calculation written out here, over random colours. The text
 * is cut, not rounded, so that it cannot show a threshold the verdicts deny. The last test feeds
 * ratios straight into verdictsOf and ratioText to hit the thresholds exactly.
 */
#include "core/color/Contrast.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

using Contrast::contrastRatio;
using Contrast::ratioText;
using Contrast::Verdicts;
using Contrast::verdictsOf;
using ExColor::MakeColor;
using ExColor::TColor;

namespace {

// WCAG 2.0's own wording of relative luminance: the 0.03928 knee and the power written out.
double referenceLuminance(TColor color)
{
    // The knee lies between components 10 (0.0392) and 11 (0.0431), so 10 still takes the linear
    // branch and 11 the power.
    const auto channel = [](int component) {
        const double srgb = component / 255.0;
        return srgb <= 0.03928 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(ExColor::RedOf(color)) + 0.7152 * channel(ExColor::GreenOf(color))
        + 0.0722 * channel(ExColor::BlueOf(color));
}

double referenceRatio(TColor first, TColor second)
{
    double lighter = referenceLuminance(first);
    double darker = referenceLuminance(second);
    // The lighter colour must be on top, which keeps the ratio at 1 or more in either order. White
    // on black gives 1.05 / 0.05 = 21.
    if (lighter < darker)
        std::swap(lighter, darker);
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace

TEST(Contrast, KnownPairsInEitherOrder)
{
    struct Case {
        TColor first;
        TColor second;
        const char* text;
    };
    // Greys 0x76 and 0x77 lie on either side of 4.5 against white. Red on white is 1.05 / 0.2626 =
    // 3.998, which must show as "3.99" and not as "4.00".
    const Case cases[] = {
        { MakeColor(0, 0, 0), MakeColor(255, 255, 255), "21.00" },
        { MakeColor(0x76, 0x76, 0x76), MakeColor(255, 255, 255), "4.54" },
        { MakeColor(0x77, 0x77, 0x77), MakeColor(255, 255, 255), "4.47" },
        { MakeColor(255, 0, 0), MakeColor(255, 255, 255), "3.99" },
        { MakeColor(12, 200, 99), MakeColor(12, 200, 99), "1.00" },
        { MakeColor(0, 0, 255), MakeColor(0, 0, 0), "2.44" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ratioText(contrastRatio(c.first, c.second)), c.text);
        // Compares doubles exactly: swapping the colours must not change even the last bit.
        EXPECT_EQ(contrastRatio(c.first, c.second), contrastRatio(c.second, c.first));
    }
    EXPECT_TRUE(verdictsOf(contrastRatio(0, 0xFFFFFF)).aaaNormal);
    EXPECT_FALSE(verdictsOf(contrastRatio(0x777777, 0xFFFFFF)).aaNormal);
}

TEST(Contrast, RandomPairsMatchTheReferenceToTwoDecimals)
{
    // The fixed seed repeats the same pairs on each run, and a failure prints both colours.
    std::mt19937 random(20261221);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    for (int n = 0; n < 1000; ++n) {
        const TColor first = anyColor(random);
        const TColor second = anyColor(random);
        const double expected = referenceRatio(first, second);
        SCOPED_TRACE(std::to_string(first) + " " + std::to_string(second));
        EXPECT_NEAR(contrastRatio(first, second), expected, 1e-12);
        // The text is the ratio cut to hundredths: at most the ratio, less than a hundredth below it.
        const double shown = std::stod(ratioText(contrastRatio(first, second)));
        // The small slack is needed because ratioText lifts a value that lies a rounding error
        // below a hundredth.
        EXPECT_LE(shown, expected + 1e-9);
        EXPECT_GT(shown, expected - 0.01);
    }
}

TEST(Contrast, VerdictsAtTheirThresholds)
{
    struct Case {
        double ratio;
        Verdicts verdicts; // AA normal, AA large, AAA normal, AAA large
        const char* text;
    };
    // The limits are 3 for AA large, 4.5 for AA normal and AAA large, and 7 for AAA normal, and
    // reaching a limit passes. 4.4999 fails AA normal and accordingly reads "4.49".
    const Case cases[] = {
        { 1.0, { false, false, false, false }, "1.00" },
        { 2.9999, { false, false, false, false }, "2.99" },
        { 3.0, { false, true, false, false }, "3.00" },
        { 4.4999, { false, true, false, false }, "4.49" },
        { 4.5, { true, true, false, true }, "4.50" },
        { 6.9999, { true, true, false, true }, "6.99" },
        { 7.0, { true, true, true, true }, "7.00" },
        { 21.0, { true, true, true, true }, "21.00" },
        // Rounding noise just below an exact threshold still reaches it.
        { std::nextafter(4.5, 0.0), { true, true, false, true }, "4.50" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(verdictsOf(c.ratio), c.verdicts);
        EXPECT_EQ(ratioText(c.ratio), c.text);
    }
}
