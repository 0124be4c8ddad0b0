/*
 * Checks which refresh rate is chosen for a pointer position, given the CRTCs with their areas and
 * rates and the list of monitors laid over them. Each case is a complete layout passed to
 * rateAt(), with an empty result expected where no rate can be known. Together the cases fix the
 * order of choice: first the monitor at or nearest the pointer, then a CRTC belonging to it.
 */
#include "core/program/RefreshRates.h"

#include <gtest/gtest.h>

using namespace RefreshRates;

namespace {

// A 60 Hz monitor on the left and a smaller 144 Hz one to its right, lower down.
const Crtc left60 { { 0, 0, 1920, 1080 }, 60.0 };
// Covers x 1920 to 3199 and y 200 to 919, which leaves a hole beneath it down to the left
// monitor's last row, 1079.
const Crtc right144 { { 1920, 200, 1280, 720 }, 144.0 };

} // namespace

TEST(RefreshRates, TheMonitorUnderThePointerGivesTheRate)
{
    // A monitor is an area and the indexes of its outputs in `crtcs`; the index list may be empty.
    struct Case {
        const char* name;
        std::vector<Crtc> crtcs;
        std::vector<Monitor> monitors;
        Chromapick::Point pointer;
        std::optional<double> rate;
    };
    const std::vector<Crtc> two { left60, right144 };
    const std::vector<Monitor> twoMonitors { { left60.area, { 0 } }, { right144.area, { 1 } } };
    // Areas exclude their far edge, so column 1919 is the left monitor's and 1920 the right one's.
    // The point (2500, 1000) is 81 rows below the right monitor but 581 columns from the left, so
    // the right one is nearer. With two tiles, x = 4000 falls in the second, which starts at 2560.
    // Index 7 matches nothing in a list of one, yet the CRTC under the pointer still gives 60.
    const Case cases[] = {
        { "on the left monitor", two, twoMonitors, { 100, 100 }, 60.0 },
        { "on the right monitor", two, twoMonitors, { 3000, 500 }, 144.0 },
        { "the last column of the left one", two, twoMonitors, { 1919, 500 }, 60.0 },
        { "the first column of the right one", two, twoMonitors, { 1920, 500 }, 144.0 },
        { "in the hole below the right one: the nearest", two, twoMonitors, { 2500, 1000 }, 144.0 },
        { "without a monitor list, each CRTC is one", two, {}, { 3000, 500 }, 144.0 },
        { "without a monitor list, in the hole", two, {}, { 2500, 1000 }, 144.0 },
        // xrandr --setmonitor over a part of one CRTC, naming its output or none.
        { "a monitor over part of a CRTC, naming its output", { { { 0, 0, 3840, 1080 }, 75.0 } },
            { { { 0, 0, 1920, 1080 }, { 0 } }, { { 1920, 0, 1920, 1080 }, {} } }, { 1000, 10 }, 75.0 },
        { "a monitor over part of a CRTC, naming none", { { { 0, 0, 3840, 1080 }, 75.0 } },
            { { { 0, 0, 1920, 1080 }, { 0 } }, { { 1920, 0, 1920, 1080 }, {} } }, { 3000, 10 }, 75.0 },
        { "a virtual monitor that no CRTC shows", { left60 },
            { { left60.area, { 0 } }, { { 1920, 0, 1920, 1080 }, {} } }, { 3000, 10 }, std::nullopt },
        { "one monitor of two tiles at different rates: the tile under the pointer",
            { { { 0, 0, 2560, 2880 }, 60.0 }, { { 2560, 0, 2560, 2880 }, 50.0 } },
            { { { 0, 0, 5120, 2880 }, { 0, 1 } } }, { 4000, 100 }, 50.0 },
        { "clones of one area: the faster", { { { 0, 0, 1920, 1080 }, 60.0 }, { { 0, 0, 1920, 1080 }, 75.0 } },
            { { { 0, 0, 1920, 1080 }, { 0, 1 } } }, { 10, 10 }, 75.0 },
        { "a clone without timings leaves the other's rate", { { { 0, 0, 1920, 1080 }, std::nullopt }, left60 },
            { { { 0, 0, 1920, 1080 }, { 0, 1 } } }, { 10, 10 }, 60.0 },
        { "the monitor's CRTC does not hold the pointer's pixel", { { { 0, 0, 1280, 1024 }, 85.0 } },
            { { { 0, 0, 1920, 1080 }, { 0 } } }, { 1500, 1050 }, 85.0 },
        { "a mode without timings", { { { 0, 0, 3840, 1080 }, std::nullopt } }, {}, { 10, 10 }, std::nullopt },
        { "an output index past the CRTC list counts for nothing", { left60 }, { { left60.area, { 7 } } }, { 10, 10 },
            60.0 },
        { "no CRTCs and no monitors", {}, {}, { 10, 10 }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rateAt(c.pointer, Layout { c.crtcs, c.monitors }), c.rate);
    }
}
