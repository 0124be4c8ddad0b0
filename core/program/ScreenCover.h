#pragma once

#include "core/util/Rect.h"

#include <span>
#include <vector>

// Which pixels of the root window some monitor shows, in device pixels: the root is the smallest rectangle
// around the monitors, and what lies between monitors of different sizes is on no screen.
namespace ScreenCover {

using Rect = Chromapick::Rect;

// The parts of `area` that lie on at least one of `monitors` (onMonitors) or on none of them (offMonitors),
// as rectangles that do not overlap, in bands of rows from the top; together they are `area`. Monitors may
// overlap (clones).
std::vector<Rect> onMonitors(const Rect& area, std::span<const Rect> monitors);
std::vector<Rect> offMonitors(const Rect& area, std::span<const Rect> monitors);

} // namespace ScreenCover
