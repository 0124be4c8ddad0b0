/*
 * Does the arithmetic of the averaged square and the magnifier, without state. Table lookups check
 * or step a side or a zoom level, and a level converts to a radius and back. MagnifiedAxis maps
 * view pixels to screen pixels; AverageOutline goes the other way, and AverageOutlineRuns calls it
 * once per axis to build the frame.
 */
#include "core/capture/PrecisionRules.h"

#include <algorithm>
#include <cmath>

namespace PrecisionRules {

namespace {

// A value outside the table starts from the fallback's entry and still takes the steps: side 4
// with one step on starts at 1 and gives 3. The fallback must itself be in the table.
template <std::size_t N> int stepped(const std::array<int, N>& table, int value, int fallback, int steps)
{
    const auto found = std::find(table.begin(), table.end(), value);
    const auto index = (found != table.end() ? found : std::find(table.begin(), table.end(), fallback)) - table.begin();
    const auto last = static_cast<std::ptrdiff_t>(N) - 1;
    return table[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index + steps, 0, last))];
}

template <std::size_t N> int valid(const std::array<int, N>& table, int value, int fallback)
{
    return std::find(table.begin(), table.end(), value) != table.end() ? value : fallback;
}

// The first view pixel that shows square pixel `pixel`: ceil(pixel * viewLength / squareSide).
int firstViewPixel(int pixel, int squareSide, int viewLength)
{
    const long long scaled = static_cast<long long>(pixel) * viewLength;
    // Integer division drops the fraction towards zero, so each sign needs its own form of the
    // ceiling. For side 42 and view 125, pixel 21 gives 2666 / 42 = 63 and pixel -1 gives -(125 /
    // 42) = -2.
    const long long first = scaled >= 0 ? (scaled + squareSide - 1) / squareSide : -((-scaled) / squareSide);
    return static_cast<int>(first);
}

} // namespace

int ValidAverageSide(int side)
{
    return valid(AverageSides, side, DefaultAverageSide);
}

int SteppedAverageSide(int side, int steps)
{
    return stepped(AverageSides, side, DefaultAverageSide, steps);
}

int ValidZoomLevel(int level)
{
    return valid(ZoomLevels, level, DefaultZoomLevel);
}

int SteppedZoomLevel(int level, int steps)
{
    return stepped(ZoomLevels, level, DefaultZoomLevel, steps);
}

int RadiusOfLevel(int level)
{
    return (ViewSide + level) / (2 * level);
}

// The levels in the table give radii 31, 21, 16, 10, 7, 5, 4, 3 and 2, all different, so the first
// match is the only one. A new level must not round to a radius already taken.
std::optional<int> LevelOfRadius(int radius)
{
    for (const int level : ZoomLevels) {
        if (RadiusOfLevel(level) == radius)
            return level;
    }
    return std::nullopt;
}

int ReadRadius(SamplerRules::Zoom zoom, int averageSide)
{
    const int radius = SamplerRules::SampleRadius(zoom);
    // A square of side 2r reaches r pixels left of the pointer but only r - 1 right of it, hence
    // the extra 1: side 31 needs 15 pixels each way and so radius 16.
    return averageSide > 1 ? std::max(radius, averageSide / 2 + 1) : radius;
}

ViewAxis MagnifiedAxis(int radius, int viewLength, double scale)
{
    const int squareSide = 2 * radius;
    // The negated test also sends a NaN scale here.
    if (scale == 1.0 || !(scale > 0))
        return { -radius, squareSide, squareSide, viewLength, 0, viewLength / 2 };
    const double level = LevelOfRadius(radius).value_or(static_cast<double>(ViewSide) / squareSide);
    const int block = std::max(1, static_cast<int>(std::lround(level * scale)));
    const int centreStart = (viewLength - block) / 2;
    // Whole or cut blocks left of the pointer's and right of it.
    const int left = (std::max(centreStart, 0) + block - 1) / block;
    const int right = (std::max(viewLength - centreStart - block, 0) + block - 1) / block;
    // The shift is the part of the leftmost block that the view cuts off. Radius 21 at scale 2 in
    // a view of 250 gives block 6, centre start 122 and 21 blocks on each side, so shift 126 - 122
    // = 4; view pixel 122 then shows -21 + 126 / 6 = 0, the pointer's pixel.
    return { -left, left + 1 + right, 1, block, left * block - centreStart, centreStart + block / 2 };
}

Span AverageOutline(int radius, int side, int viewLength)
{
    const int squareSide = 2 * radius;
    // The end is one before the first view pixel of the next square pixel, so no gap arises:
    // radius 21, side 3 and view 125 give 60 to 68.
    return Span { firstViewPixel(radius - side / 2, squareSide, viewLength),
        firstViewPixel(radius + side / 2 + 1, squareSide, viewLength) - 1 };
}

namespace {

bool isLight(int x, int y)
{
    return (x + y) / 2 % 2 != 0;
}

// Adds the pixels from `from` on, `count` of them `step` apart, that lie in the view, as runs of one shade.
void addRuns(std::vector<OutlineRun>& runs, Chromapick::Point from, Chromapick::Point step, int count,
    const Chromapick::Rect& view)
{
    for (int i = 0; i < count; ++i) {
        const Chromapick::Point pixel { from.x + i * step.x, from.y + i * step.y };
        if (!view.contains(pixel))
            continue;
        const bool light = isLight(pixel.x, pixel.y);
        // The last run may come from a side added earlier, so shade alone does not decide;
        // direction and adjacency are tested too.
        OutlineRun* last = runs.empty() ? nullptr : &runs.back();
        // The run goes on when this pixel follows its last one along the same line in the same shade.
        if (last != nullptr && last->light == light && (step.x != 0 ? last->area.height == 1 : last->area.width == 1)
            && last->area.right() - (step.x != 0 ? 0 : 1) == pixel.x
            && last->area.bottom() - (step.x != 0 ? 1 : 0) == pixel.y) {
            (step.x != 0 ? last->area.width : last->area.height) += 1;
            continue;
        }
        runs.push_back({ { pixel.x, pixel.y, 1, 1 }, light });
    }
}

} // namespace

std::vector<OutlineRun> AverageOutlineRuns(int radius, int side, int viewWidth, int viewHeight)
{
    const Span columns = AverageOutline(radius, side, viewWidth);
    const Span rows = AverageOutline(radius, side, viewHeight);
    // The frame runs just outside the square's blocks.
    const int left = columns.first - 1;
    const int right = columns.last + 1;
    const int top = rows.first - 1;
    const int bottom = rows.last + 1;
    const Chromapick::Rect view { 0, 0, viewWidth, viewHeight };
    std::vector<OutlineRun> runs;
    addRuns(runs, { left, top }, { 1, 0 }, right - left + 1, view);
    addRuns(runs, { left, bottom }, { 1, 0 }, right - left + 1, view);
    // The columns between the two rows, so that no pixel is in two runs.
    addRuns(runs, { left, top + 1 }, { 0, 1 }, bottom - top - 1, view);
    addRuns(runs, { right, top + 1 }, { 0, 1 }, bottom - top - 1, view);
    return runs;
}

} // namespace PrecisionRules
