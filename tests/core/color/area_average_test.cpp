/*
 * Tests the average colour of a square around a point. The square is first cut to the screen, then
 * the mean is taken over the pixels that remain, so parts off the screen do not darken it. The
 * mean can come from a list of colours or straight from words in rows, in one go or summed in
 * parts, and these ways must agree to the last bit. An area without pixels has no mean.
 */
#include "core/color/AreaAverage.h"
#include "support/RectPrint.h"

#include <gtest/gtest.h>
#include <vector>

using AreaAverage::meanColor;
using AreaAverage::PixelArea;
using AreaAverage::squareOnScreen;
using ExColor::MakeColor;
using ExColor::TColor;

TEST(AreaAverage, SquareIsCutToTheScreen)
{
    // A screen of 5 x 4 pixels.
    struct Case {
        const char* name;
        int x, y, side;
        PixelArea area;
    };
    // The square starts side / 2 before the centre: for centre 4, 3 and side 3 it covers columns 3
    // to 5 and rows 2 to 4, and the 5 x 4 screen leaves 2 x 2. The centre itself may be off the
    // screen; with side 255 a centre at 40 still reaches back to -87 and covers everything.
    const Case cases[] = {
        { "one pixel", 2, 2, 1, { 2, 2, 1, 1 } },
        { "inside", 2, 2, 3, { 1, 1, 3, 3 } },
        { "top-left corner", 0, 0, 3, { 0, 0, 2, 2 } },
        { "bottom-right corner", 4, 3, 3, { 3, 2, 2, 2 } },
        { "left edge", 0, 2, 3, { 0, 1, 2, 3 } },
        { "bottom edge, five wide", 2, 3, 5, { 0, 1, 5, 3 } },
        { "larger than the screen", 2, 2, 255, { 0, 0, 5, 4 } },
        { "centre just off the right edge", 5, 1, 3, { 4, 0, 1, 3 } },
        { "centre just off the top-left", -1, -1, 3, { 0, 0, 1, 1 } },
        { "wholly off the screen", -2, 1, 3, {} },
        { "far off the screen", 40, 40, 3, {} },
        { "centred off the screen, reaching over it", 40, 40, 255, { 0, 0, 5, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(squareOnScreen(c.x, c.y, c.side, 5, 4), c.area);
    }
    EXPECT_TRUE(squareOnScreen(-2, 1, 3, 5, 4).isEmpty());
    EXPECT_EQ(squareOnScreen(0, 0, 3, 5, 4).pixelCount(), 4);
}

TEST(AreaAverage, MeanRoundsEachComponentHalfUp)
{
    struct Case {
        const char* name;
        std::vector<TColor> pixels;
        TColor mean;
    };
    const TColor orange = MakeColor(255, 128, 0);
    const TColor blue = MakeColor(0, 0, 255);
    // Orange and blue average 127.5 in red, which becomes 128. Five orange and four blue give 1275
    // / 9 = 141.7, 640 / 9 = 71.1 and 1020 / 9 = 113.3. The white row is a full 255 x 255 square,
    // whose sum of 16581375 per component is far beyond 16 bits.
    const Case cases[] = {
        { "one pixel", { orange }, orange },
        { "halves go up", { orange, blue }, MakeColor(128, 64, 128) },
        { "a half of one", { MakeColor(0, 1, 0), MakeColor(1, 0, 0) }, MakeColor(1, 1, 0) },
        { "below a half goes down", { blue, blue, MakeColor(0, 0, 0) }, MakeColor(0, 0, 170) },
        { "above a half goes up", { MakeColor(2, 0, 0), MakeColor(2, 0, 0), MakeColor(1, 0, 0), MakeColor(2, 0, 0) },
            MakeColor(2, 0, 0) },
        { "five orange, four blue", { orange, blue, orange, blue, orange, blue, orange, blue, orange },
            MakeColor(142, 71, 113) },
        { "white stays white", std::vector<TColor>(65025, MakeColor(255, 255, 255)), MakeColor(255, 255, 255) },
        { "the top byte is ignored", { 0xFF0000FFu, 0xFF000000u }, MakeColor(128, 0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meanColor(c.pixels), c.mean);
    }
    EXPECT_EQ(meanColor({}), std::nullopt);
}

// A one-pixel checkerboard, orange where x + y is even: at the corner four pixels count, half of them orange.
// Rows held in place, as the live view holds its block: the words' top byte and the words past each row's
// width count for nothing, and the mean is meanColor's.
TEST(AreaAverage, MeanOfWordsInRowsIsTheMeanOfThePixels)
{
    const std::size_t stride = 40;
    // Filled with white so that a read past a row's width would brighten the mean and fail the
    // comparison.
    std::vector<std::uint32_t> block(stride * 33, 0xFFFFFFFF);
    std::uint32_t state = 12345;
    // The sides grow, so the columns right of each square still hold the white filler when their
    // turn comes.
    for (const int side : { 1, 2, 3, 31, 33 }) {
        SCOPED_TRACE(side);
        std::vector<TColor> pixels;
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                // A fixed seed gives the same pixels on every run, and unsigned arithmetic may
                // wrap here.
                state = state * 1103515245u + 12345u;
                const int red = static_cast<int>(state >> 8 & 0xFF);
                const int green = static_cast<int>(state >> 16 & 0xFF);
                const int blue = static_cast<int>(state >> 24);
                // The words carry red in bits 16 to 23 and blue in the lowest byte, while a TColor
                // has red lowest, so the sums must not swap the two.
                block[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column)]
                    = 0xAB000000u | static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
                pixels.push_back(MakeColor(red, green, blue));
            }
        }
        EXPECT_EQ(AreaAverage::meanOfWords(block.data(), stride, side, side), meanColor(pixels));
        // The same square in two parts, as on two monitors: the top rows and the rest.
        AreaAverage::WordSums sums;
        // With side 1 this part has 1 / 2 = 0 rows and must add nothing, leaving the whole square
        // to the second part.
        sums.add(block.data(), stride, side, side / 2);
        sums.add(block.data() + static_cast<std::size_t>(side / 2) * stride, stride, side, side - side / 2);
        EXPECT_EQ(sums.mean(), meanColor(pixels));
    }
    const std::uint32_t white = 0x00FFFFFF;
    EXPECT_EQ(AreaAverage::meanOfWords(&white, 1, 1, 1), MakeColor(255, 255, 255));
    // No columns or no rows means nothing to divide by, so the answer is empty rather than black.
    EXPECT_EQ(AreaAverage::meanOfWords(block.data(), stride, 0, 3), std::nullopt);
    EXPECT_EQ(AreaAverage::meanOfWords(block.data(), stride, 3, 0), std::nullopt);
}

TEST(AreaAverage, AveragesThePartOfTheSquareOnTheScreen)
{
    const int width = 6;
    const int height = 4;
    auto pixelAt = [](int x, int y) { return (x + y) % 2 == 0 ? MakeColor(255, 128, 0) : MakeColor(0, 0, 255); };
    auto averageAround = [&](int x, int y, int side) {
        // Cutting and averaging are chained here as one step; right and bottom are exclusive,
        // hence the strict comparisons in the loops.
        const PixelArea area = squareOnScreen(x, y, side, width, height);
        std::vector<TColor> pixels;
        for (int row = area.top; row < area.bottom(); ++row)
            for (int column = area.left; column < area.right(); ++column)
                pixels.push_back(pixelAt(column, row));
        return meanColor(pixels);
    };
    EXPECT_EQ(averageAround(0, 0, 3), MakeColor(128, 64, 128));
    // The centre decides the majority in a whole 3 x 3 square: at 2,2 it is orange, giving five
    // orange and four blue; at 3,2 it is blue, and the counts swap.
    EXPECT_EQ(averageAround(2, 2, 3), MakeColor(142, 71, 113));
    EXPECT_EQ(averageAround(3, 2, 3), MakeColor(113, 57, 142));
    EXPECT_EQ(averageAround(5, 3, 1), MakeColor(255, 128, 0));
    EXPECT_EQ(averageAround(5, 3, 3), MakeColor(128, 64, 128));
    EXPECT_EQ(averageAround(5, 3, 5), MakeColor(142, 71, 113));
    EXPECT_EQ(averageAround(2, 2, 255), MakeColor(128, 64, 128));
}
