/*
 * Checks the arithmetic behind a magnified view: zoom levels and their radii, the square of pixels
 * to read, the outline around the averaged pixels and the mapping from view pixels to screen
 * pixels. A level gives a radius, and the radius with the averaged side and the view length gives
 * the outline and its runs. Instead of fixed results, several tests recompute the answer pixel by
 * pixel and compare, looping over the levels and sides that the rules themselves offer.
 */
#include "core/capture/PrecisionRules.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using PrecisionRules::AverageSides;
using PrecisionRules::ZoomLevels;

TEST(PrecisionRules, LevelsKeepTheZoomItemsRadiiAndFillTheView)
{
    EXPECT_EQ(PrecisionRules::RadiusOfLevel(3), SamplerRules::ZoomOfTag(1, {})->radius);
    EXPECT_EQ(PrecisionRules::RadiusOfLevel(9), SamplerRules::ZoomOfTag(2, {})->radius);
    // Larger than the radii met here, so the first comparison passes. Radii have to fall strictly
    // as the levels rise, since two levels with one radius could not both be found again from it.
    int previous = 1 << 30;
    for (const int level : ZoomLevels) {
        SCOPED_TRACE(level);
        const int radius = PrecisionRules::RadiusOfLevel(level);
        // The enlarged square covers the view to within one screen pixel.
        EXPECT_LE(std::abs(2 * radius * level - PrecisionRules::ViewSide), level);
        EXPECT_LT(radius, previous);
        previous = radius;
        EXPECT_EQ(PrecisionRules::LevelOfRadius(radius), level);
    }
    EXPECT_EQ(PrecisionRules::LevelOfRadius(8), std::nullopt);
}

TEST(PrecisionRules, StepsHoldAtTheEndsAndStartFromTheDefaultForUnknownValues)
{
    struct Case {
        int (*step)(int, int);
        int value;
        int steps;
        int expected;
    };
    // Steps count entries in the list of levels or sides, not units: one step from 15 leads to 31.
    // A value not in the list counts as the default first, so level 5 is taken as 3 and goes to 4,
    // and side 4 is taken as 1 and goes two entries up to 5.
    const Case cases[] = {
        { PrecisionRules::SteppedZoomLevel, 3, 1, 4 },
        { PrecisionRules::SteppedZoomLevel, 3, -1, 2 },
        { PrecisionRules::SteppedZoomLevel, 2, -1, 2 },
        { PrecisionRules::SteppedZoomLevel, 24, 5, 32 },
        { PrecisionRules::SteppedZoomLevel, 5, 1, 4 },
        { PrecisionRules::SteppedAverageSide, 1, 1, 3 },
        { PrecisionRules::SteppedAverageSide, 1, -1, 1 },
        { PrecisionRules::SteppedAverageSide, 15, 1, 31 },
        { PrecisionRules::SteppedAverageSide, 31, 1, 31 },
        { PrecisionRules::SteppedAverageSide, 4, 2, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.steps);
        EXPECT_EQ(c.step(c.value, c.steps), c.expected);
    }
    EXPECT_EQ(PrecisionRules::ValidAverageSide(31), 31);
    for (const int bad : { 0, 2, -3, 33, 255 })
        EXPECT_EQ(PrecisionRules::ValidAverageSide(bad), 1) << bad;
    EXPECT_EQ(PrecisionRules::ValidZoomLevel(32), 32);
    for (const int bad : { 0, 1, 5, 64, -3 })
        EXPECT_EQ(PrecisionRules::ValidZoomLevel(bad), 3) << bad;
}

TEST(PrecisionRules, TheReadSquareHoldsTheMagnifiersAndTheAveragedSquare)
{
    // With an averaged side of 1 the magnifier alone sets the radius: 21 when it is on, 0 when it
    // is off.
    EXPECT_EQ(PrecisionRules::ReadRadius({ true, 21 }, 1), 21);
    EXPECT_EQ(PrecisionRules::ReadRadius({ false, 21 }, 1), 0);
    for (const bool enabled : { true, false }) {
        for (const int level : ZoomLevels) {
            const SamplerRules::Zoom zoom { enabled, PrecisionRules::RadiusOfLevel(level) };
            for (const int side : AverageSides) {
                SCOPED_TRACE(testing::Message() << enabled << " level " << level << " side " << side);
                const int read = PrecisionRules::ReadRadius(zoom, side);
                EXPECT_GE(read, SamplerRules::SampleRadius(zoom));
                // Square offsets 0 .. 2 * read - 1 (0 alone for read 0), the pointer at offset read.
                if (side > 1) {
                    EXPECT_GE(read - side / 2, 0);
                    // The tighter of the two limits, because the square has one pixel fewer after
                    // the pointer than before it. Side 31 reaches 15 pixels each way, and read +
                    // 15 <= 2 * read - 1 needs a read radius of at least 16.
                    EXPECT_LE(read + side / 2, 2 * read - 1);
                }
            }
        }
    }
}

TEST(PrecisionRules, TheOutlineBoundsTheViewPixelsThatShowTheAveragedSquare)
{
    for (const int viewLength : { 125, 250 }) {
        for (const int level : ZoomLevels) {
            const int radius = PrecisionRules::RadiusOfLevel(level);
            for (const int side : AverageSides) {
                SCOPED_TRACE(testing::Message() << viewLength << " level " << level << " side " << side);
                // View pixel x shows square pixel floor(x * 2R / W), as the magnifier draws it; extended
                // past the view on both sides to find the unclipped ends.
                int first = 1 << 30;
                int last = -(1 << 30);
                // The range has to reach beyond both ends of the outline. With radius 2, side 31
                // and a view of 125, the averaged pixels are 2 - 15 = -13 to 17, which are shown
                // by view pixels -406 to 562.
                for (int x = -4 * viewLength; x < 5 * viewLength; ++x) {
                    const int scaled = x * 2 * radius;
                    // C++ division rounds toward zero, so negative values need their own branch to
                    // round down. With radius 21 and a view of 125, x = -1 gives -42, and -((42 +
                    // 124) / 125) is -1, where plain division would give 0 and count x = -1 to
                    // pixel 0.
                    const int shown = scaled >= 0 ? scaled / viewLength : -((-scaled + viewLength - 1) / viewLength);
                    // The pointer's pixel is at offset radius. With radius 21, side 3 and a view
                    // of 125, pixels 20 to 22 are wanted; x = 60 is the first to show 20 and x =
                    // 68 the last to show 22.
                    if (shown >= radius - side / 2 && shown <= radius + side / 2) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
                }
                EXPECT_EQ(
                    PrecisionRules::AverageOutline(radius, side, viewLength), (PrecisionRules::Span { first, last }));
            }
        }
    }
}

// The runs cover the frame around the outlined blocks exactly once, clipped to the view, each pixel in its
// shade: what a plot of the frame pixel by pixel gives.
TEST(PrecisionRules, OutlineRunsCoverTheFrameOnceInItsShades)
{
    for (const int viewLength : { 97, 125, 250 }) {
        for (const int level : ZoomLevels) {
            const int radius = PrecisionRules::RadiusOfLevel(level);
            for (const int side : AverageSides) {
                if (side == 1)
                    continue;
                SCOPED_TRACE(testing::Message() << viewLength << " level " << level << " side " << side);
                const PrecisionRules::Span span = PrecisionRules::AverageOutline(radius, side, viewLength);
                // 0: not on the frame, 1: dark, 2: light.
                std::vector<int> expected(static_cast<std::size_t>(viewLength * viewLength), 0);
                // The frame is one pixel thick and lies just outside the span, so that it hides
                // none of the averaged pixels. The view is square, so one span serves both axes.
                for (int y = span.first - 1; y <= span.last + 1; ++y) {
                    for (int x = span.first - 1; x <= span.last + 1; ++x) {
                        const bool onFrame
                            = x == span.first - 1 || x == span.last + 1 || y == span.first - 1 || y == span.last + 1;
                        // Clipping comes before the shade is worked out, which keeps x + y from
                        // being negative. The shade changes every two steps of x + y: 0 and 1 are
                        // dark, 2 and 3 light.
                        if (onFrame && x >= 0 && y >= 0 && x < viewLength && y < viewLength)
                            expected[static_cast<std::size_t>(y * viewLength + x)] = (x + y) / 2 % 2 ? 2 : 1;
                    }
                }
                std::vector<int> covered(expected.size(), 0);
                bool oneShadeEach = true;
                for (const PrecisionRules::OutlineRun& run :
                    PrecisionRules::AverageOutlineRuns(radius, side, viewLength, viewLength)) {
                    ASSERT_FALSE(run.area.isEmpty());
                    ASSERT_TRUE(run.area.width == 1 || run.area.height == 1);
                    for (int y = run.area.top; y < run.area.bottom(); ++y) {
                        for (int x = run.area.left; x < run.area.right(); ++x) {
                            // Guards the index below: an x past the view would otherwise land in
                            // the next row of the grid.
                            ASSERT_TRUE(x >= 0 && y >= 0 && x < viewLength && y < viewLength);
                            auto& pixel = covered[static_cast<std::size_t>(y * viewLength + x)];
                            // A corner belongs to two sides of the frame but may be in one run
                            // only.
                            ASSERT_EQ(pixel, 0) << "pixel " << x << "," << y << " in two runs";
                            pixel = run.light ? 2 : 1;
                            oneShadeEach = oneShadeEach && ((x + y) / 2 % 2 != 0) == run.light;
                        }
                    }
                }
                EXPECT_TRUE(oneShadeEach);
                // Finds frame pixels that no run covers, which the checks inside the loop cannot
                // notice.
                EXPECT_EQ(covered, expected);
            }
        }
    }
}

// At scale 1 the square fills the view as it always did; at any other scale each screen pixel is an exact
// block of whole device pixels, the pointer's at the centre under the crosshair, no block but the outer ones
// cut, and every view pixel shows a pixel of the square the axis names.
TEST(PrecisionRules, MagnifiedAxisGivesWholeBlocksAtEveryScale)
{
    EXPECT_EQ(PrecisionRules::MagnifiedAxis(21, 125, 1.0), (PrecisionRules::ViewAxis { -21, 42, 42, 125, 0, 62 }));
    EXPECT_EQ(PrecisionRules::MagnifiedAxis(7, 125, 1.0), (PrecisionRules::ViewAxis { -7, 14, 14, 125, 0, 62 }));
    // x3 at 2: blocks of 6 in 250, the pointer's at 122..127.
    EXPECT_EQ(PrecisionRules::MagnifiedAxis(21, 250, 2.0), (PrecisionRules::ViewAxis { -21, 43, 1, 6, 4, 125 }));
    // A view pixel x shows pixel (x * numerator + shift) / denominator. In the case above that is
    // (x + 4) / 6: the pointer's pixel 21 starts at 21 * 6 - 4 = 122, while pixel 0 keeps just x =
    // 0 and 1, the rest of its block being cut off by the edge.
    for (const double scale : { 1.25, 1.5, 1.75, 2.0, 2.5, 3.0 }) {
        for (const int level : ZoomLevels) {
            const int radius = PrecisionRules::RadiusOfLevel(level);
            const int view = static_cast<int>(std::lround(PrecisionRules::ViewSide * scale));
            SCOPED_TRACE(testing::Message() << "scale " << scale << " level " << level);
            const PrecisionRules::ViewAxis axis = PrecisionRules::MagnifiedAxis(radius, view, scale);
            // Rounded to whole device pixels, halves up: level 3 at scale 1.5 is 4.5 and gives
            // blocks of 5.
            const int block = static_cast<int>(std::lround(level * scale));
            ASSERT_EQ(axis.numerator, 1);
            ASSERT_EQ(axis.denominator, block);
            std::vector<int> blockLength(static_cast<std::size_t>(axis.pixels), 0);
            for (int x = 0; x < view; ++x) {
                const int shown = (x * axis.numerator + axis.shift) / axis.denominator;
                ASSERT_GE(shown, 0);
                ASSERT_LT(shown, axis.pixels);
                ++blockLength[static_cast<std::size_t>(shown)];
            }
            // The first and last blocks are left out because the view's edges may cut them.
            for (std::size_t pixel = 1; pixel + 1 < blockLength.size(); ++pixel)
                EXPECT_EQ(blockLength[pixel], block) << "screen pixel " << pixel;
            // The outer blocks may be cut but not empty, otherwise the axis would name a pixel
            // that the view never shows.
            EXPECT_GT(blockLength.front(), 0);
            EXPECT_GT(blockLength.back(), 0);
            // The pointer's pixel: its block centred in the view, the crosshair on it.
            const int pointer = -axis.first;
            EXPECT_EQ((axis.crosshair * axis.numerator + axis.shift) / axis.denominator, pointer);
            const int pointerStart = pointer * block - axis.shift;
            EXPECT_EQ(pointerStart, (view - block) / 2);
            // The margins can differ by one when the space left over is odd: a view of 188 with
            // blocks of 5 leaves 91 before the block and 92 after it.
            EXPECT_LE(std::abs((view - pointerStart - block) - pointerStart), 1);
        }
    }
}

} // namespace
