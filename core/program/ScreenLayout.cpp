#include "core/program/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ScreenLayout {

namespace {

std::int64_t overlapArea(const Rect& a, const Rect& b)
{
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
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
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
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (bestArea > 0)
        return best;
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
    if (!monitor || overlapArea(window, monitors[*monitor].geometry) > 0)
        return stored;
    const Rect& area = monitors[*monitor].workArea;
    return { keepInside(stored.x, size.x, area.left, area.width), keepInside(stored.y, size.y, area.top, area.height) };
}

Point centredOverOwner(const Rect& owner, Point size, const std::vector<Monitor>& monitors)
{
    const Point centred { owner.left + (owner.width - size.x) / 2, owner.top + (owner.height - size.y) / 2 };
    const std::optional<std::size_t> monitor = monitorOf(owner, monitors);
    if (!monitor)
        return centred;
    const Rect& area = monitors[*monitor].workArea;
    return { keepInside(centred.x, size.x, area.left, area.width),
        keepInside(centred.y, size.y, area.top, area.height) };
}

Point toDevice(Point scaled, Point origin, double scale)
{
    return { origin.x + roundToInt((scaled.x - origin.x) * scale),
        origin.y + roundToInt((scaled.y - origin.y) * scale) };
}

Point toScaled(Point device, Point origin, double scale)
{
    return { origin.x + roundToInt((device.x - origin.x) / scale),
        origin.y + roundToInt((device.y - origin.y) / scale) };
}

} // namespace ScreenLayout
