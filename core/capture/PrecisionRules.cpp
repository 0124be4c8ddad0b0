/*
 * Holds the averaging side and the zoom level to the values of their tables, and converts between
 * zoom levels, sampling radii and view pixels.
 */
#include "core/capture/PrecisionRules.h"

#include <algorithm>

namespace PrecisionRules {

namespace {

// Moves by table positions, not by amounts, and stops at both ends. A value outside the table
// counts from the fallback, which must itself be in the table.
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
    // Widened before multiplying so that the product cannot overflow. Division cuts toward zero,
    // so each sign needs its own form of ceil: 300 / 8 gives 38, and -100 / 8 gives -12.
    const long long scaled = static_cast<long long>(pixel) * viewLength;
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
    // Half the view divided by the level, rounded to the nearest whole number.
    return (ViewSide + level) / (2 * level);
}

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
    // Widens the radius until the averaged square fits: side 5 needs at least 5 / 2 + 1 = 3.
    return averageSide > 1 ? std::max(radius, averageSide / 2 + 1) : radius;
}

Span AverageOutline(int radius, int side, int viewLength)
{
    const int squareSide = 2 * radius;
    // The end is the pixel before the next square pixel begins. Radius 4, side 3 and a view of 80
    // give 30 to 59.
    return Span { firstViewPixel(radius - side / 2, squareSide, viewLength),
        firstViewPixel(radius + side / 2 + 1, squareSide, viewLength) - 1 };
}

} // namespace PrecisionRules
