#include "core/program/ScreenCover.h"

#include <algorithm>
#include <utility>

namespace ScreenCover {

namespace {

struct Cover {
    std::vector<Rect> on;
    std::vector<Rect> off;
};

// Cuts the area into bands of rows in which the same monitors take part, and each band into the runs of
// columns that some monitor covers and those that none does.
Cover cover(const Rect& area, std::span<const Rect> monitors)
{
    Cover parts;
    if (area.isEmpty())
        return parts;
    std::vector<int> edges { area.top, area.bottom() };
    for (const Rect& monitor : monitors) {
        for (const int edge : { monitor.top, monitor.bottom() }) {
            if (edge > area.top && edge < area.bottom())
                edges.push_back(edge);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> columns; // [first, end) of each monitor in the band, within the area
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const int top = edges[band];
        const int height = edges[band + 1] - top;
        columns.clear();
        for (const Rect& monitor : monitors) {
            const int first = std::max(monitor.left, area.left);
            const int end = std::min(monitor.right(), area.right());
            if (!monitor.isEmpty() && monitor.top <= top && monitor.bottom() >= top + height && first < end)
                columns.emplace_back(first, end);
        }
        std::sort(columns.begin(), columns.end());
        int x = area.left;
        for (std::size_t index = 0; index < columns.size();) {
            const int first = columns[index].first;
            int end = columns[index].second;
            for (++index; index < columns.size() && columns[index].first <= end; ++index)
                end = std::max(end, columns[index].second);
            if (first > x)
                parts.off.push_back({ x, top, first - x, height });
            parts.on.push_back({ first, top, end - first, height });
            x = end;
        }
        if (x < area.right())
            parts.off.push_back({ x, top, area.right() - x, height });
    }
    return parts;
}

} // namespace

std::vector<Rect> onMonitors(const Rect& area, std::span<const Rect> monitors)
{
    return cover(area, monitors).on;
}

std::vector<Rect> offMonitors(const Rect& area, std::span<const Rect> monitors)
{
    return cover(area, monitors).off;
}

} // namespace ScreenCover
