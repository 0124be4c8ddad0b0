/*
 * Tests where palette cells lie inside their panel and where the palette window goes beside the
 * main window. Docking and opening from the menu choose the side by different rules: docking asks
 * whether the palette's width fits to the left, the menu compares with the middle of the screen.
 * Both measure from the given screen's own left edge, so they work on a second monitor. The device
 * variants take the main window in device pixels and scale the palette's size before placing it.
 */
#include "core/palettes/PaletteGeometry.h"
#include "support/RectPrint.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using PaletteGeometry::dockedPaletteBounds;
using PaletteGeometry::dockedPaletteDeviceBounds;
using PaletteGeometry::menuOpenPaletteBounds;
using PaletteGeometry::menuOpenPaletteDeviceBounds;
using PaletteGeometry::paletteCellRect;
using PaletteGeometry::Rect;

namespace {

// Palettes by their selector item, as the tables below number them.
PaletteTables::Palette paletteAt(int item)
{
    // The result is dereferenced without a check, so the tables may use only the items 0 to 3.
    return *PaletteTables::paletteOfSelectorItem(item);
}

// Indexed by selector item, like the last bottoms further down; the first index without a cell
// equals the count.
constexpr int cellCounts[] = { 216, 16, 140, 28 };
constexpr int panelWidth = 394;
constexpr int panelHeight = 370;

// The comparisons are strict, so rectangles that merely touch along an edge do not overlap.
bool overlap(const Rect& a, const Rect& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height
        && b.top < a.top + a.height;
}

} // namespace

TEST(PaletteGeometry, CellRectanglesFollowEachPalettesGrid)
{
    struct Case {
        int palette;
        int index;
        Rect rect;
    };
    // Palette 0 is made of blocks of 6 x 6 cells, 32 apart across and 16 down, three blocks to a
    // column; index 108 starts the second column at 200. Index 52 is block 1, row 2, column 4:
    // left 4 + 4 * 32 = 132, top 99 + 2 * 16 = 131. The other palettes run in plain rows of 6, 10
    // and 7 cells.
    const Case cases[] = {
        { 0, 0, { 4, 3, 31, 15 } },
        { 0, 5, { 164, 3, 31, 15 } },
        { 0, 6, { 4, 19, 31, 15 } },
        { 0, 35, { 164, 83, 31, 15 } },
        { 0, 36, { 4, 99, 31, 15 } },
        { 0, 36 + 2 * 6 + 4, { 132, 131, 31, 15 } },
        { 0, 72, { 4, 195, 31, 15 } },
        { 0, 108, { 200, 3, 31, 15 } },
        { 0, 144, { 200, 99, 31, 15 } },
        { 0, 215, { 360, 275, 31, 15 } },
        { 1, 0, { 3, 3, 63, 30 } },
        { 1, 5, { 328, 3, 63, 30 } },
        { 1, 6, { 3, 35, 63, 30 } },
        { 1, 15, { 198, 67, 63, 30 } },
        { 2, 0, { 2, 2, 38, 22 } },
        { 2, 10, { 2, 25, 38, 22 } },
        { 2, 139, { 353, 301, 38, 22 } },
        { 3, 0, { 5, 3, 54, 22 } },
        { 3, 7, { 5, 26, 54, 22 } },
        { 3, 27, { 335, 72, 54, 22 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "palette " << c.palette << " cell " << c.index);
        EXPECT_EQ(paletteCellRect(paletteAt(c.palette), c.index), c.rect);
    }
}

TEST(PaletteGeometry, NoCellRectangleOutsideAPalette)
{
    const std::pair<int, int> cases[] = { { 0, 216 }, { 1, 16 }, { 2, 140 }, { 3, 28 }, { 0, -1 }, { 3, -1 } };
    for (const auto& [palette, index] : cases) {
        SCOPED_TRACE(testing::Message() << "palette " << palette << " cell " << index);
        EXPECT_EQ(paletteCellRect(paletteAt(palette), index), std::nullopt);
    }
}

TEST(PaletteGeometry, CellsOfAPaletteNeitherOverlapNorLeaveThePanel)
{
    // The bottom edge of each palette's lowest row, such as 275 + 15 = 290 for the first. Matching
    // it exactly catches a missing row, which the limits of the panel alone would let through.
    constexpr int lastBottoms[] = { 290, 97, 323, 94 };
    for (int palette = 0; palette < 4; ++palette) {
        SCOPED_TRACE(palette);
        int bottom = 0;
        for (int i = 0; i < cellCounts[palette]; ++i) {
            const auto rect = paletteCellRect(paletteAt(palette), i);
            // Must stop the test on failure, because the next lines dereference the rectangle.
            ASSERT_TRUE(rect);
            EXPECT_GE(rect->left, 0);
            EXPECT_GE(rect->top, 0);
            EXPECT_LE(rect->left + rect->width, panelWidth);
            EXPECT_LE(rect->top + rect->height, panelHeight);
            bottom = std::max(bottom, rect->top + rect->height);
            // Comparing only with earlier cells covers each pair once and keeps a cell from being
            // tested against itself.
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(*rect, *paletteCellRect(paletteAt(palette), j))) << i << " and " << j;
        }
        EXPECT_EQ(bottom, lastBottoms[palette]);
    }
    // The two columns of web-safe blocks: the left one ends at 195, the right one begins at 200.
    const auto leftEnd = paletteCellRect(PaletteTables::Palette::WebSafe, 5);
    const auto rightStart = paletteCellRect(PaletteTables::Palette::WebSafe, 108);
    EXPECT_EQ(leftEnd->left + leftEnd->width, 195);
    EXPECT_EQ(rightStart->left, 200);
}

TEST(PaletteGeometry, WindowHeightOfEachSelectorItem)
{
    // Items -1 and 4 lie just outside the selector's range and have no height, which differs from
    // a height of 0.
    const std::pair<int, std::optional<int>> cases[]
        = { { 0, 355 }, { 1, 162 }, { 2, 389 }, { 3, 159 }, { -1, std::nullopt }, { 4, std::nullopt } };
    for (const auto& [item, height] : cases) {
        SCOPED_TRACE(item);
        EXPECT_EQ(PaletteGeometry::paletteWindowHeight(item), height);
    }
}

TEST(PaletteGeometry, DockingPutsThePaletteBesideTheMainWindow)
{
    constexpr Rect screen { 0, 0, 1024, 768 };
    // Two monitors side by side, the main window on the right one; its work area ends above a panel.
    constexpr Rect rightMonitor { 1920, 0, 1280, 1024 };
    constexpr Rect rightWorkArea { 1920, 0, 1280, 990 };
    struct Case {
        const char* name;
        Rect main;
        Rect palette;
        Rect screen;
        int left;
        int top;
    };
    // The palette goes left when the main window's distance from the screen's left edge is at
    // least the palette's width, so 400 gives left 0; at 1950 the distance is only 1950 - 1920 =
    // 30, and it goes right. Tops align while the palette ends within the screen: 413 + 355 = 768
    // fits, but 414 does not, so the bottoms align at 414 + 246 - 355 = 305.
    const Case cases[] = {
        { "near the left edge: to the right", { 100, 50, 386, 246 }, { 0, 0, 400, 355 }, screen, 486, 50 },
        { "left edge equal to the palette width: to the left", { 400, 50, 386, 246 }, { 0, 0, 400, 355 }, screen, 0,
            50 },
        { "far from the left edge: to the left", { 600, 50, 386, 246 }, { 900, 700, 400, 355 }, screen, 200, 50 },
        { "off the screen to the left: to the right", { -300, 50, 386, 246 }, { 0, 0, 400, 355 }, screen, 86, 50 },
        { "palette just fits below the main top: tops aligned", { 600, 413, 386, 246 }, { 0, 0, 400, 355 }, screen, 200,
            413 },
        { "palette would run past the bottom: bottoms aligned", { 600, 414, 386, 246 }, { 0, 0, 400, 355 }, screen, 200,
            305 },
        { "short palette low on the screen", { 600, 650, 386, 246 }, { 0, 0, 400, 159 }, screen, 200, 737 },
        { "just right of the join: to the right, not over the join", { 1950, 50, 386, 246 }, { 0, 0, 400, 355 },
            rightWorkArea, 2336, 50 },
        { "far right on the right monitor: to the left", { 2500, 50, 386, 246 }, { 0, 0, 400, 355 }, rightWorkArea,
            2100, 50 },
        { "main window low: bottoms aligned above the panel", { 2500, 700, 386, 246 }, { 0, 0, 400, 355 },
            rightWorkArea, 2100, 591 },
        { "the same height on the whole monitor: tops aligned", { 2500, 600, 386, 246 }, { 0, 0, 400, 355 },
            rightMonitor, 2100, 600 },
        { "just left of the join on the left monitor: to the left", { 1530, 50, 386, 246 }, { 0, 0, 400, 355 },
            { 0, 0, 1920, 1080 }, 1130, 50 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect docked = dockedPaletteBounds(c.main, c.palette, c.screen);
        // The palette's own position plays no part in the result; only its size is carried over.
        EXPECT_EQ(docked, (Rect { c.left, c.top, c.palette.width, c.palette.height }));
    }
}

TEST(PaletteGeometry, DockingOnDevicePixelsOfAScaledMonitor)
{
    // The left monitor at scale 2, the right one at 1.5, the main window (386 x 246) and the web-safe palette
    // window (398 x 355) at odd device pixels on either side of the join.
    const Rect leftMonitor { 0, 0, 1920, 1080 };
    const Rect rightMonitor { 1920, 0, 1920, 1080 };
    const Rect palette { 0, 0, 398, 355 };
    struct Case {
        const char* name;
        Rect main;
        double scale;
        Rect screen;
        Rect docked;
    };
    // The main window's pixels are used as they are, and only the palette is scaled, so odd
    // positions survive. At 1.5 its height is 355 * 1.5 = 532.5, rounded to 533, and bottoms align
    // with that rounded height: 701 + 369 - 533 = 537. The side test uses the scaled width as
    // well: 601 is less than 796, so the palette goes right.
    const Case cases[] = {
        { "scale 2, near the left edge: to the right, tops on the odd pixel", { 601, 303, 772, 492 }, 2.0, leftMonitor,
            { 1373, 303, 796, 710 } },
        { "scale 2, to the left at an odd column", { 1101, 303, 772, 492 }, 2.0, leftMonitor, { 305, 303, 796, 710 } },
        { "scale 2, low: bottoms on the odd pixel", { 1101, 501, 772, 492 }, 2.0, leftMonitor, { 305, 283, 796, 710 } },
        { "scale 1.5 right of the join: to the right, 532.5 rounds up", { 2301, 303, 579, 369 }, 1.5, rightMonitor,
            { 2880, 303, 597, 533 } },
        { "scale 1.5, far right and low: to the left, bottoms aligned", { 3001, 701, 579, 369 }, 1.5, rightMonitor,
            { 2404, 537, 597, 533 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dockedPaletteDeviceBounds(c.main, palette, c.scale, c.screen), c.docked);
    }
    // The menu's placement on the same device pixels, the web-safe height at the scale.
    EXPECT_EQ(menuOpenPaletteDeviceBounds({ 601, 303, 772, 492 }, { 0, 0, 398, 162 }, 2.0, leftMonitor),
        (Rect { 1373, 0, 796, 710 }));
    // The passed height of 162 is replaced by the web-safe 355 before scaling. The left edge is
    // 1081 into a monitor 1920 wide, past its middle at 960, so the palette goes left to 3001 -
    // 597 = 2404.
    EXPECT_EQ(menuOpenPaletteDeviceBounds({ 3001, 303, 579, 369 }, { 0, 0, 398, 162 }, 1.5, rightMonitor),
        (Rect { 2404, 0, 597, 533 }));
}

TEST(PaletteGeometry, MenuOpeningComparesWithTheScreensRealMiddle)
{
    struct Case {
        const char* name;
        int mainLeft;
        Rect screen;
        int left;
    };
    // The middle itself counts as the left half. On the right monitor it lies at 1920 + 640 =
    // 2560, so 2561 goes left to 2561 - 400 = 2161; with width 1281 it is 2560.5, and 2560 still
    // goes right to 2560 + 386 = 2946.
    const Case cases[] = {
        { "left half: to the right", 100, { 0, 0, 1024, 768 }, 486 },
        { "exactly the middle: to the right", 512, { 0, 0, 1024, 768 }, 898 },
        { "right of the middle: to the left", 513, { 0, 0, 1024, 768 }, 113 },
        { "odd width, below the middle", 512, { 0, 0, 1025, 768 }, 898 },
        { "odd width, above the middle", 513, { 0, 0, 1025, 768 }, 113 },
        { "left half of the right monitor: to the right", 2000, { 1920, 0, 1280, 1024 }, 2386 },
        { "right half of the right monitor: to the left", 2561, { 1920, 0, 1280, 1024 }, 2161 },
        { "odd width on the right monitor, its middle", 2560, { 1920, 0, 1281, 1024 }, 2946 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike docking, opening from the menu keeps the palette's own top, 9, and ignores the
        // main window's 40. The height changes from 162 to 355, that of selector item 0, whatever
        // the window showed before.
        const Rect opened = menuOpenPaletteBounds({ c.mainLeft, 40, 386, 246 }, { 7, 9, 400, 162 }, c.screen);
        EXPECT_EQ(opened, (Rect { c.left, 9, 400, 355 }));
    }
}
