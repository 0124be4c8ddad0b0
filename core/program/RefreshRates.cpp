/*
 * Finds a refresh rate for a pointer position by narrowing down: first the nearest monitor, then
 * the CRTCs that belong to it, then the fastest known rate among them. The helpers measure areas
 * whose right and bottom edges are exclusive. No state outlives a call, and the CRTC pointers
 * gathered on the way point into the caller's layout.
 */
#include "core/program/RefreshRates.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace RefreshRates {

namespace {

using Chromapick::Point;
using Chromapick::Rect;

std::int64_t axisGap(int value, int start, int end)
{
    if (value < start)
        return static_cast<std::int64_t>(start) - value;
    // The last pixel inside is end - 1, so for a span from 0 to 100 the value 99 gives 0 and 100
    // gives 1.
    if (value >= end)
        return static_cast<std::int64_t>(value) - end + 1;
    return 0;
}

std::int64_t squaredDistance(Point point, const Rect& area)
{
    const std::int64_t dx = axisGap(point.x, area.left, area.right());
    const std::int64_t dy = axisGap(point.y, area.top, area.bottom());
    return dx * dx + dy * dy;
}

bool overlaps(const Rect& a, const Rect& b)
{
    // Strict comparison: areas that merely share an edge do not overlap.
    return std::max(a.left, b.left) < std::min(a.right(), b.right())
        && std::max(a.top, b.top) < std::min(a.bottom(), b.bottom());
}

std::optional<double> fastest(const std::vector<const Crtc*>& crtcs)
{
    std::optional<double> best;
    for (const Crtc* crtc : crtcs)
        if (crtc->rate && (!best || *crtc->rate > *best))
            best = crtc->rate;
    return best;
}

} // namespace

std::optional<double> rateAt(Point pointer, const Layout& layout)
{
    const std::vector<Crtc>& crtcs = layout.crtcs;
    std::vector<Monitor> listed = layout.monitors;
    if (listed.empty())
        for (std::size_t i = 0; i < crtcs.size(); ++i)
            listed.push_back({ crtcs[i].area, { i } });
    if (listed.empty())
        return std::nullopt;

    const Monitor* monitor = &listed.front();
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (const Monitor& candidate : listed) {
        const std::int64_t distance = squaredDistance(pointer, candidate.area);
        // A tie keeps the monitor listed first, also when several contain the pointer at distance
        // 0.
        if (distance < nearest) {
            monitor = &candidate;
            nearest = distance;
        }
    }

    std::vector<const Crtc*> shown;
    // Indices beyond the CRTC list are dropped; if none is left, overlap decides.
    for (const std::size_t index : monitor->crtcs)
        if (index < crtcs.size())
            shown.push_back(&crtcs[index]);
    if (shown.empty())
        for (const Crtc& crtc : crtcs)
            if (overlaps(crtc.area, monitor->area))
                shown.push_back(&crtc);

    std::vector<const Crtc*> underPointer;
    // A CRTC without a rate is left out here, so the monitor's other CRTCs can still supply one.
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(underPointer),
        [pointer](const Crtc* crtc) { return crtc->area.contains(pointer) && crtc->rate; });
    return fastest(underPointer.empty() ? shown : underPointer);
}

} // namespace RefreshRates
