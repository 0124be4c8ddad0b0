/*
 * Checks how an area is cut into the rectangles that monitors show and those that none shows. The
 * first test compares both lists with rectangles worked out by hand, order included. The second
 * needs no expected rectangles: it marks the pixels of both lists in one shared grid of counters
 * and asks the monitors directly whether a pixel is shown.
 */
#include "core/program/ScreenCover.h"
#include "support/RectPrint.h"

#include <algorithm>
#include <gtest/gtest.h>

using ScreenCover::Rect;

namespace {

// A 1920 x 1080 monitor on the left and a 1280 x 720 one to its right, 200 rows down: the root is
// 3200 x 1080, and the columns right of the join are on no screen above row 200 and below row 920.
const Rect left { 0, 0, 1920, 1080 };
const Rect right { 1920, 200, 1280, 720 };

TEST(ScreenCover, CutsAnAreaIntoWhatMonitorsShowAndWhatNoneShows)
{
    struct Case {
        const char* name;
        Rect area;
        std::vector<Rect> monitors;
        std::vector<Rect> on;
        std::vector<Rect> off;
    };
    const std::vector<Rect> two { left, right };
    // Parts come in bands from top to bottom, and from left to right within a band. For the area
    // at 1900,190 a new band starts at row 200: above it the left monitor shows 1920 - 1900 = 20
    // columns and the other 22 are on no screen, below it both monitors show and the 42 columns
    // form one part.
    const Case cases[] = {
        { "inside one monitor", { 100, 100, 42, 42 }, two, { { 100, 100, 42, 42 } }, {} },
        { "across the join where both show", { 1900, 500, 42, 42 }, two, { { 1900, 500, 42, 42 } }, {} },
        { "across the join at the smaller one's top", { 1900, 190, 42, 42 }, two,
            { { 1900, 190, 20, 10 }, { 1900, 200, 42, 32 } }, { { 1920, 190, 22, 10 } } },
        { "in the hole below the smaller one", { 2000, 1000, 10, 10 }, two, {}, { { 2000, 1000, 10, 10 } } },
        { "off the root on the left and above", { -5, -3, 10, 10 }, two, { { 0, 0, 5, 7 } },
            { { -5, -3, 10, 3 }, { -5, 0, 5, 7 } } },
        { "clones covering the same pixels once", { 10, 10, 20, 20 }, { left, left }, { { 10, 10, 20, 20 } }, {} },
        { "overlapping monitors", { 0, 0, 30, 10 }, { { 0, 0, 20, 10 }, { 10, 0, 20, 10 } }, { { 0, 0, 30, 10 } }, {} },
        { "a gap between two monitors", { 0, 0, 30, 10 }, { { 0, 0, 10, 10 }, { 20, 0, 10, 10 } },
            { { 0, 0, 10, 10 }, { 20, 0, 10, 10 } }, { { 10, 0, 10, 10 } } },
        { "no monitors", { 0, 0, 4, 4 }, {}, {}, { { 0, 0, 4, 4 } } },
        { "an empty area", { 5, 5, 0, 3 }, two, {}, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ScreenCover::onMonitors(test.area, test.monitors), test.on);
        EXPECT_EQ(ScreenCover::offMonitors(test.area, test.monitors), test.off);
    }
}

// Over squares all about the join and the holes, every pixel of the area is in exactly one part, on a monitor
// exactly when it is in the on part.
TEST(ScreenCover, EveryPixelIsInOnePartAndOnAMonitorExactlyWhenOn)
{
    // The third monitor overlaps the right one in columns 3000 to 3199 and rows 850 to 919, so
    // pixels shown twice are tested too.
    const std::vector<Rect> monitors { left, right, { 3000, 850, 300, 300 } };
    for (int y = 150; y < 1100; y += 37) {
        for (int x = 1880; x < 3300; x += 53) {
            const Rect area { x, y, 31, 31 };
            SCOPED_TRACE(testing::Message() << x << "," << y);
            std::vector<int> count(31 * 31, 0);
            const auto mark = [&](const std::vector<Rect>& parts, bool on) {
                for (const Rect& part : parts) {
                    for (int py = part.top; py < part.bottom(); ++py) {
                        for (int px = part.left; px < part.right(); ++px) {
                            // Has to come before the count, as a pixel outside the area would
                            // index outside the 31 x 31 counters. A failed ASSERT returns from the
                            // lambda alone, not from the test.
                            ASSERT_TRUE(area.contains({ px, py }));
                            ++count[static_cast<std::size_t>((py - y) * 31 + px - x)];
                            const bool shown = std::any_of(monitors.begin(), monitors.end(), [&](const Rect& monitor) {
                                return monitor.contains({ px, py });
                            });
                            ASSERT_EQ(shown, on) << px << "," << py;
                        }
                    }
                }
            };
            mark(ScreenCover::onMonitors(area, monitors), true);
            mark(ScreenCover::offMonitors(area, monitors), false);
            // A 0 is a pixel missing from both lists, a 2 one that two parts share.
            EXPECT_TRUE(std::all_of(count.begin(), count.end(), [](int seen) { return seen == 1; }));
        }
    }
}

} // namespace
