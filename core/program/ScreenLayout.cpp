/*
 * Pure geometry that picks the monitor a window belongs to and computes the corner it takes there,
 * keeping nothing between calls. The three placement functions choose a monitor by overlap, then
 * distance, and clamp into its work area. Settling after a move instead goes by the middle pixel
 * and clamps into the whole geometry. Monitors are named by index, so a result holds only for the
 * same list in the same order.
 */
#include "core/program/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ScreenLayout {

namespace {

std::int64_t overlapArea(const Rect& a, const Rect& b)
{
    // Both sides are tested before multiplying, as two negative ones, a gap on both axes, would
    // give a positive product.
    const std::int64_t width = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const std::int64_t height = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The gap between two spans along one axis, 0 when they meet or overlap.
std::int64_t spanGap(int start, int end, int otherStart, int otherEnd)
{
    if (end <= otherStart)
        return static_cast<std::int64_t>(otherStart) - end;
    if (otherEnd <= start)
        return static_cast<std::int64_t>(start) - otherEnd;
    return 0;
}

std::int64_t squaredDistance(const Rect& a, const Rect& b)
{
    const std::int64_t dx = spanGap(a.left, a.right(), b.left, b.right());
    const std::int64_t dy = spanGap(a.top, a.bottom(), b.top, b.bottom());
    return dx * dx + dy * dy;
}

// The start of a span of `length` moved the least distance into [areaStart, areaStart + areaLength);
// a span longer than the area starts with it.
int keepInside(int start, int length, int areaStart, int areaLength)
{
    // The outer max decides when the span does not fit: start 50, length 300 in an area of 200
    // from 0 gives -100, then 0.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

// The middle pixel of a span as the toolkit takes it: halfway between its first and last pixel, rounded toward
// zero.
int middleOf(int start, int length)
{
    // Four pixels from 0 have their middle at 3 / 2 = 1, four from -4 at -5 / 2 = -2.
    const std::int64_t last = static_cast<std::int64_t>(start) + (length > 0 ? length - 1 : 0);
    return static_cast<int>((start + last) / 2);
}

Point centreOf(const Rect& window)
{
    return { middleOf(window.left, window.width), middleOf(window.top, window.height) };
}

// The start nearest to `start` of a span of `length` whose middle pixel lies in [areaStart, areaEnd), an empty
// area having none.
int keepMiddleInside(int start, int length, int areaStart, int areaEnd)
{
    if (areaEnd <= areaStart)
        return start;
    const auto inside = [&](int at) {
        const int middle = middleOf(at, length);
        return middle >= areaStart && middle < areaEnd;
    };
    // The middle moves along with the start except for rounding, so the clamp lands at most one
    // pixel off. With length 4 and area [-10, 0), start 5 is clamped to -2, whose middle 0 is
    // outside; one step down gives -3 with middle -1.
    const int half = middleOf(0, length);
    int moved = std::clamp(start, areaStart - half, areaEnd - 1 - half);
    // Rounding toward zero makes the middle one pixel off below zero: step until it is inside, then as near to
    // `start` as it stays inside.
    while (!inside(moved) && middleOf(moved, length) < areaStart)
        ++moved;
    while (!inside(moved) && middleOf(moved, length) >= areaEnd)
        --moved;
    // The clamp can also stop short: for the same span and area, start -20 becomes -11, yet -12
    // still has its middle at -10.
    while (moved > start && inside(moved - 1))
        --moved;
    while (moved < start && inside(moved + 1))
        ++moved;
    return moved;
}

int roundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

std::optional<std::size_t> monitorOf(const Rect& window, const std::vector<Monitor>& monitors)
{
    if (monitors.empty())
        return std::nullopt;
    std::size_t best = 0;
    std::int64_t bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t area = overlapArea(window, monitors[i].geometry);
        // The strict comparison leaves a tie, such as between clones, to the earlier monitor.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (bestArea > 0)
        return best;
    // Also reached by a window of zero width or height, whose overlap is 0 everywhere.
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t distance = squaredDistance(window, monitors[i].geometry);
        if (distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

Point placeStoredWindow(Point stored, Point size, const std::vector<Monitor>& monitors)
{
    const Rect window { stored.x, stored.y, size.x, size.y };
    const std::optional<std::size_t> monitor = monitorOf(window, monitors);
    // One overlapping pixel is enough to stay, even under a panel, since the geometry is tested
    // and not the work area.
    if (!monitor || overlapArea(window, monitors[*monitor].geometry) > 0)
        return stored;
    const Rect& area = monitors[*monitor].workArea;
    return { keepInside(stored.x, size.x, area.left, area.width), keepInside(stored.y, size.y, area.top, area.height) };
}

Point placeDefaultWindow(Point at, Point size, const std::vector<Monitor>& monitors)
{
    const std::optional<std::size_t> monitor = monitorOf({ at.x, at.y, size.x, size.y }, monitors);
    if (!monitor)
        return at;
    const Rect& area = monitors[*monitor].workArea;
    return { keepInside(at.x, size.x, area.left, area.width), keepInside(at.y, size.y, area.top, area.height) };
}

Point centredOverOwner(const Rect& owner, Point size, const std::vector<Monitor>& monitors)
{
    const Point centred { owner.left + (owner.width - size.x) / 2, owner.top + (owner.height - size.y) / 2 };
    // Asked for the owner, as a centred window larger than its owner may overlap a neighbouring
    // monitor more.
    const std::optional<std::size_t> monitor = monitorOf(owner, monitors);
    if (!monitor)
        return centred;
    const Rect& area = monitors[*monitor].workArea;
    return { keepInside(centred.x, size.x, area.left, area.width),
        keepInside(centred.y, size.y, area.top, area.height) };
}

std::optional<std::size_t> monitorHoldingCentre(
    const Rect& window, std::size_t current, const std::vector<Monitor>& monitors)
{
    if (current >= monitors.size())
        return std::nullopt;
    const Point centre = centreOf(window);
    // Tested first so that a window keeps its monitor where two of them overlap.
    if (monitors[current].geometry.contains(centre))
        return current;
    std::size_t fallback = current;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].geometry.contains(centre))
            return i;
        if (overlapArea(window, monitors[i].geometry) > 0)
            fallback = i;
    }
    return fallback;
}

std::optional<Settled> settleAfterMove(
    const Rect& window, std::size_t current, const std::vector<Monitor>& monitors, const std::vector<Point>& sizes)
{
    if (sizes.size() != monitors.size())
        return std::nullopt;
    const std::optional<std::size_t> now = monitorHoldingCentre(window, current, monitors);
    if (!now)
        return std::nullopt;
    const Point at { window.left, window.top };
    // Tries the window at the size it would have on that monitor and asks whether
    // monitorHoldingCentre would still choose the same one.
    const auto keepsItself = [&](std::size_t monitor) {
        const Rect sized { at.x, at.y, sizes[monitor].x, sizes[monitor].y };
        return monitorHoldingCentre(sized, monitor, monitors) == monitor;
    };
    if (keepsItself(*now))
        return Settled { *now, at };
    if (keepsItself(current))
        return Settled { current, at };
    // Take monitors [0, 1000) and [1000, 2000) with window widths 400 and 200. Moved from the
    // first to x = 850, the middle is 1049, on the second, but at width 200 it is 949, back on the
    // first. The least shift goes to 901, with middle 1000.
    const Rect& area = monitors[*now].geometry;
    const Point size = sizes[*now];
    return Settled { *now,
        { keepMiddleInside(at.x, size.x, area.left, area.right()),
            keepMiddleInside(at.y, size.y, area.top, area.bottom()) } };
}

Point toDevice(Point scaled, Point origin, double scale)
{
    return { origin.x + roundToInt((scaled.x - origin.x) * scale),
        origin.y + roundToInt((scaled.y - origin.y) * scale) };
}

Point toScaled(Point device, Point origin, double scale)
{
    // Needs a scale other than zero. Above 1, device pixels share scaled points: at 1.5 from
    // origin 1000, both 1151 and 1152 give 1101.
    return { origin.x + roundToInt((device.x - origin.x) / scale),
        origin.y + roundToInt((device.y - origin.y) / scale) };
}

} // namespace ScreenLayout
