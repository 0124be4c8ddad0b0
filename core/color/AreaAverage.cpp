/*
 * Clips the sampled square to the screen and averages the colours it is given, channel by channel
 * in integers. The mean divides by the number of pixels passed, so a clipped square needs no
 * special case.
 */
#include "core/color/AreaAverage.h"

#include <algorithm>
#include <cstdint>

namespace AreaAverage {

PixelArea squareOnScreen(int x, int y, int side, int screenWidth, int screenHeight)
{
    const int left = std::max(x - side / 2, 0);
    const int top = std::max(y - side / 2, 0);
    // The far edges are exclusive and start from the unclipped near edge: x = 0 with side 5 spans
    // -2 to 3, leaving a width of 3.
    const int right = std::min(x - side / 2 + side, screenWidth);
    const int bottom = std::min(y - side / 2 + side, screenHeight);
    if (right <= left || bottom <= top)
        return PixelArea();
    return PixelArea { left, top, right - left, bottom - top };
}

std::optional<ExColor::TColor> meanColor(std::span<const ExColor::TColor> pixels)
{
    if (pixels.empty())
        return std::nullopt;
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    for (const ExColor::TColor pixel : pixels) {
        red += static_cast<std::uint64_t>(ExColor::RedOf(pixel));
        green += static_cast<std::uint64_t>(ExColor::GreenOf(pixel));
        blue += static_cast<std::uint64_t>(ExColor::BlueOf(pixel));
    }
    // Components 1 and 2 give (2 * 3 + 2) / 4 = 2.
    const std::uint64_t count = pixels.size();
    // floor(sum / count + 1/2): the nearest integer, an exact half rounded up.
    auto mean = [count](std::uint64_t sum) { return static_cast<int>((2 * sum + count) / (2 * count)); };
    return ExColor::MakeColor(mean(red), mean(green), mean(blue));
}

} // namespace AreaAverage
