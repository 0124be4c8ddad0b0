/*
 * Checks where windows and dialogs are placed on one or more monitors, using tables of coordinates
 * worked out by hand. A monitor is a geometry plus a work area, and results name it by its index
 * in the vector passed in. The placing cases find the monitor a window belongs to and then keep
 * the window inside its work area, while the settling cases pair that index with a window size per
 * monitor. The last test also sweeps windows across the join between two monitors and feeds the
 * results back in, to show that a settled window stays put.
 */
#include "core/program/ScreenLayout.h"

#include <gtest/gtest.h>

using namespace ScreenLayout;

namespace {

// Two monitors side by side, the left one with a panel along its bottom, the right one smaller and lower.
const Monitor left { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 } };
// Here the work area equals the geometry, so windows may go down to row 919; on the left monitor
// the panel ends the work area at row 1039.
const Monitor right { { 1920, 200, 1280, 720 }, { 1920, 200, 1280, 720 } };
// The order matters: the expected indices are 0 for the left monitor and 1 for the right.
const std::vector<Monitor> both { left, right };

} // namespace

TEST(ScreenLayout, MonitorOfAWindow)
{
    struct Case {
        const char* name;
        Rect window;
        std::size_t monitor;
    };
    // The larger shared part decides. At x = 1700 the window has 1920 - 1700 = 220 columns on the
    // left monitor and 166 on the right, at x = 1800 it has 120 and 266. A window that touches no
    // monitor goes to the nearest: the one at 2000,950 is 30 rows below the right monitor but 80
    // columns away from the left.
    const Case cases[] = {
        { "wholly on the left", { 255, 280, 386, 246 }, 0 },
        { "wholly on the right", { 2000, 300, 386, 246 }, 1 },
        { "across the join, more on the left", { 1700, 300, 386, 246 }, 0 },
        { "across the join, more on the right", { 1800, 300, 386, 246 }, 1 },
        { "below the right one, beside the left one", { 2000, 950, 386, 246 }, 1 },
        { "above the left one", { 100, -400, 386, 246 }, 0 },
        { "far right of everything", { 9000, 300, 386, 246 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monitorOf(c.window, both), c.monitor);
    }
    // Without monitors there is no index to return, so the result is empty rather than 0.
    EXPECT_EQ(monitorOf({ 0, 0, 10, 10 }, {}), std::nullopt);
}

TEST(ScreenLayout, StoredPositionOpensOnAMonitor)
{
    constexpr Point size { 386, 246 };
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Point stored;
        Point placed;
    };
    // A stored place is kept as long as part of the window is on a monitor: at x = -300 the last
    // 386 - 300 = 86 columns still show. If none shows, the window is moved wholly into the
    // nearest work area, on the left monitor to at most x = 1920 - 386 = 1534 and y = 1040 - 246 =
    // 794.
    const Case cases[] = {
        { "default place", both, { 255, 280 }, { 255, 280 } },
        { "on the right monitor", both, { 2500, 400 }, { 2500, 400 } },
        { "partly off the left edge: kept", both, { -300, 280 }, { -300, 280 } },
        { "across the join: kept", both, { 1800, 300 }, { 1800, 300 } },
        { "on the right monitor, now gone: into the left work area", { left }, { 2500, 400 }, { 1534, 400 } },
        { "low on a gone monitor: above the panel", { left }, { 2500, 1000 }, { 1534, 794 } },
        { "in the hole beside the right monitor", both, { 2500, 1000 }, { 2500, 674 } },
        { "far above every monitor", both, { 100, -5000 }, { 100, 0 } },
        { "no monitors known: as stored", {}, { 7000, 7000 }, { 7000, 7000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeStoredWindow(c.stored, size, c.monitors), c.placed);
    }
}

TEST(ScreenLayout, DefaultPlaceIsKeptOnItsMonitor)
{
    constexpr Point size { 386, 246 };
    constexpr Point at { 255, 280 };
    const Monitor vga { { 0, 0, 640, 480 }, { 0, 0, 640, 480 } };
    const Monitor vgaWithPanel { { 0, 0, 640, 480 }, { 0, 24, 640, 416 } };
    const Monitor tiny { { 0, 0, 320, 200 }, { 0, 0, 320, 200 } };
    const Monitor farRight { { 4000, 0, 1024, 768 }, { 4000, 0, 1024, 768 } };
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Point placed;
    };
    // Unlike a stored place, the default one is also moved when the window is just partly off. At
    // 640 x 480 the limits are 640 - 386 = 254 and 480 - 246 = 234; with panels the work area ends
    // at row 24 + 416 = 440, which gives 440 - 246 = 194. If the window is larger than the screen,
    // its top-left corner takes precedence.
    const Case cases[] = {
        { "fits: unchanged", both, at },
        { "fits an 800 x 600 screen", { { { 0, 0, 800, 600 }, { 0, 0, 800, 600 } } }, at },
        { "640 x 480: past the right edge and the bottom", { vga }, { 254, 234 } },
        { "640 x 480 with a panel at the top and the bottom", { vgaWithPanel }, { 254, 194 } },
        { "screen smaller than the window: top-left corner on it", { tiny }, { 0, 0 } },
        { "on no monitor: onto the nearest", { farRight }, { 4000, 280 } },
        { "no monitors known: as it is", {}, at },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeDefaultWindow(at, size, c.monitors), c.placed);
    }
}

TEST(ScreenLayout, DialogsCentreOverTheirOwnerOnItsMonitor)
{
    // The hotkey dialog's outer size (155 x 113 inside a two-pixel border and a 25-pixel caption), and a
    // message box.
    constexpr Point dialog { 159, 142 };
    constexpr Point box { 300, 120 };
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        Rect owner;
        Point size;
        Point expected;
    };
    // Half the difference in size is added to the owner's corner, then the result is kept in the
    // work area of the owner's monitor. At the default place that is 255 + (386 - 159) / 2 = 368
    // and 280 + (246 - 142) / 2 = 332. For the rolled-up owner (29 - 142) / 2 gives -56, not -57,
    // hence 500 - 56 = 444. With the owner at x = 1700 the centred 1813 would cross the join and
    // becomes 1920 - 159 = 1761.
    const Case cases[] = {
        { "over the main window at its default place", both, { 255, 280, 386, 246 }, dialog, { 368, 332 } },
        { "odd difference rounds toward zero", both, { 10, 10, 160, 143 }, dialog, { 10, 10 } },
        { "taller than the rolled-up owner", both, { 100, 500, 386, 29 }, dialog, { 213, 444 } },
        { "rolled-up owner at the top edge", both, { 100, 0, 386, 29 }, dialog, { 213, 0 } },
        { "owner on the right monitor", both, { 2000, 300, 386, 246 }, dialog, { 2113, 352 } },
        { "owner across the join, more on the left", both, { 1700, 300, 386, 246 }, dialog, { 1761, 352 } },
        { "owner across the join, more on the right", both, { 1800, 300, 386, 246 }, dialog, { 1920, 352 } },
        { "owner low on the left: above its panel", both, { 500, 900, 386, 246 }, dialog, { 613, 898 } },
        { "owner in the hole below the right monitor", both, { 2000, 950, 386, 246 }, dialog, { 2113, 778 } },
        { "box by the right monitor's right edge", both, { 3000, 700, 386, 246 }, box, { 2900, 763 } },
        { "owner on a monitor that is gone", { left }, { 2500, 400, 386, 246 }, box, { 1620, 463 } },
        { "box larger than the work area", both, { 0, 0, 386, 246 }, { 2000, 1200 }, { 0, 0 } },
        { "no monitors known: centred alone", {}, { 3000, 2000, 386, 246 }, dialog, { 3113, 2052 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(centredOverOwner(c.owner, c.size, c.monitors), c.expected);
    }
}

TEST(ScreenLayout, ScaledAndDeviceCoordinates)
{
    struct Case {
        const char* name;
        Point origin;
        double scale;
        Point scaled;
        Point device;
    };
    // Only the distance from the monitor's corner is scaled, and the corner is added back
    // unscaled: 2000 at origin 1920 and scale 1.5 gives 1920 + 80 * 1.5 = 2040. Rounding comes
    // after the scaling, so 255 * 1.5 = 382.5 becomes 383, and 383 / 1.5 = 255.33 goes back to
    // 255.
    const Case cases[] = {
        { "unscaled", { 0, 0 }, 1.0, { 255, 280 }, { 255, 280 } },
        { "double", { 0, 0 }, 2.0, { 255, 280 }, { 510, 560 } },
        { "one and a half, halves away from zero", { 0, 0 }, 1.5, { 255, 281 }, { 383, 422 } },
        { "second monitor keeps its corner", { 1920, 0 }, 1.5, { 2000, 100 }, { 2040, 150 } },
        { "left of the monitor's corner", { 1920, 0 }, 2.0, { 1900, 0 }, { 1880, 0 } },
        { "one and a quarter", { 0, 0 }, 1.25, { 1535, 863 }, { 1919, 1079 } },
        { "one and three quarters", { 1920, 0 }, 1.75, { 2017, 1 }, { 2090, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toDevice(c.scaled, c.origin, c.scale), c.device);
        EXPECT_EQ(toScaled(c.device, c.origin, c.scale), c.scaled);
    }
    // Every scaled point comes back from its device point at the scales a desktop offers.
    for (const double scale : { 1.0, 1.25, 1.5, 1.75, 2.0 })
        for (int x = -50; x <= 50; ++x) {
            // Covers offsets on both sides of the origin. The way back works because rounding
            // moves a device point by at most half a pixel, which at a scale above 1 is less than
            // half a scaled pixel.
            const Point scaled { 1920 + x, x };
            ASSERT_EQ(toScaled(toDevice(scaled, { 1920, 0 }, scale), { 1920, 0 }, scale), scaled) << scale;
        }
}

TEST(ScreenLayout, MonitorHoldingAWindowsMiddle)
{
    struct Case {
        const char* name;
        Rect window;
        std::size_t current;
        std::optional<std::size_t> monitor;
    };
    // The middle is half the sum of the first and last column, where the last is left + width - 1.
    // From 1535 a width of 770 ends at 2304 and gives 3839 / 2 = 1919, still on the left monitor;
    // a width of 771 gives 3840 / 2 = 1920, on the right. Using left + width / 2 would put both at
    // 1920.
    const Case cases[] = {
        { "middle on the current one", { 1700, 300, 386, 246 }, 0, 0 },
        { "middle on the other one", { 1800, 300, 386, 246 }, 0, 1 },
        { "middle one pixel before the join: halves round down", { 1535, 300, 770, 246 }, 1, 0 },
        { "middle on the join's first pixel", { 1535, 300, 771, 246 }, 0, 1 },
        { "middle in the hole below the right one: the one it touches", { 2000, 650, 386, 246 }, 0, 1 },
        { "touching none: the current one", { 9000, 5000, 386, 246 }, 1, 1 },
        { "current one out of range", { 0, 0, 386, 246 }, 2, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monitorHoldingCentre(c.window, c.current, both), c.monitor);
    }
}

TEST(ScreenLayout, MovedWindowSettlesOnTheMonitorOfItsScale)
{
    // The designed 386 x 246 window at scale 2 on the first monitor and at scale 1 on the second.
    const std::vector<Point> sizes { { 772, 492 }, { 386, 246 } };
    const std::vector<Monitor> sideBySide { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } },
        { { 1920, 0, 1920, 1080 }, { 1920, 0, 1920, 1080 } } };
    // Negative coordinates show the rounding toward zero. A 386 wide window at -193 has its last
    // column at 192, and the sum -1 halves to 0, on the second monitor; at -194 the sum -3 halves
    // to -1, on the first.
    const std::vector<Monitor> leftOfOrigin { { { -1920, 0, 1920, 1080 }, { -1920, 0, 1920, 1080 } },
        { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } } };
    const std::vector<Monitor> stacked { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } },
        { { 0, 1080, 1920, 1080 }, { 0, 1080, 1920, 1080 } } };
    struct Case {
        const char* name;
        const std::vector<Monitor>& monitors;
        Rect window;
        std::size_t current;
        Settled settled;
    };
    // The window's middle picks the monitor, and the size for that monitor then has to keep the
    // middle there, or the window is shifted just far enough. At 1535 and 772 wide the middle is
    // 1920, on the right; at 386 wide it would fall back to 1727, so x becomes 1728, the first
    // place whose middle is 1920. The other way, 1700 is widened to 772 and must go back to 1534,
    // whose middle is 1919.
    const Case cases[] = {
        { "on the right, still drawn for the left", sideBySide, { 2402, 416, 772, 492 }, 0, { 1, { 2402, 416 } } },
        { "on the right at its size there", sideBySide, { 2301, 303, 386, 246 }, 1, { 1, { 2301, 303 } } },
        { "moved back onto the left at an odd pixel", sideBySide, { 601, 303, 386, 246 }, 1, { 0, { 601, 303 } } },
        { "across the join, over it at either size", sideBySide, { 1800, 300, 772, 492 }, 0, { 1, { 1800, 300 } } },
        { "across the join, the new size would go back: onto the join", sideBySide, { 1535, 300, 772, 492 }, 0,
            { 1, { 1728, 300 } } },
        { "coming back the same way from the right", sideBySide, { 1700, 300, 386, 246 }, 1, { 0, { 1534, 300 } } },
        { "a report of the left's size on the right's scale", sideBySide, { 1600, 300, 772, 492 }, 1,
            { 1, { 1728, 300 } } },
        { "a size of neither: the current one keeps it", sideBySide, { 1200, 300, 1500, 492 }, 0,
            { 0, { 1200, 300 } } },
        { "left of the origin, middles rounded toward zero", leftOfOrigin, { -385, 300, 772, 492 }, 0,
            { 1, { -193, 300 } } },
        { "stacked, moved down across the join", stacked, { 500, 835, 772, 492 }, 0, { 1, { 500, 958 } } },
        { "stacked, moved up across it: the new size would reach back", stacked, { 500, 900, 386, 246 }, 1,
            { 0, { 500, 834 } } },
        { "stacked, moved well up", stacked, { 500, 500, 386, 246 }, 1, { 0, { 500, 500 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settleAfterMove(c.window, c.current, c.monitors, sizes), c.settled);
    }
    // One size for two monitors gives no result, as the sizes must match the monitors by index.
    EXPECT_EQ(settleAfterMove({ 0, 0, 386, 246 }, 0, sideBySide, { { 772, 492 } }), std::nullopt);
    EXPECT_EQ(settleAfterMove({ 0, 0, 386, 246 }, 0, {}, {}), std::nullopt);

    // Wherever a move leaves it, at either size and drawn for either monitor, the window comes to rest where the
    // toolkit's own measure keeps it on the monitor it is drawn for, and it stays there.
    for (const std::vector<Monitor>* monitors : { &sideBySide, &leftOfOrigin, &stacked })
        for (int step = -900; step <= 900; step += 3)
            for (std::size_t drawnFor = 0; drawnFor < 2; ++drawnFor)
                for (std::size_t current = 0; current < 2; ++current) {
                    const Rect& join = (*monitors)[1].geometry;
                    const bool across = join.top == 0;
                    // Moves the window along the axis on which the two monitors meet. The other
                    // coordinate is fixed at a place well inside both, so just the join is tested.
                    const Point at { across ? join.left + step : 500, across ? 300 : join.top + step };
                    const Rect window { at.x, at.y, sizes[drawnFor].x, sizes[drawnFor].y };
                    const std::optional<Settled> settled = settleAfterMove(window, current, *monitors, sizes);
                    // Stops before the result is read, since an empty optional must not be
                    // dereferenced.
                    ASSERT_TRUE(settled);
                    const Point size = sizes[settled->monitor];
                    const Rect rest { settled->topLeft.x, settled->topLeft.y, size.x, size.y };
                    // Uses the size for the monitor settled on, not the one the window arrived
                    // with, because the middle moves when the size changes.
                    ASSERT_EQ(monitorHoldingCentre(rest, settled->monitor, *monitors), settled->monitor)
                        << at.x << "," << at.y;
                    // Settling a second time must change nothing; otherwise a window could go back
                    // and forth between the two sizes.
                    ASSERT_EQ(settleAfterMove(rest, settled->monitor, *monitors, sizes), settled)
                        << at.x << "," << at.y;
                }
}
