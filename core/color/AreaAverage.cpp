/*
 * Clips a sampling square to the screen and averages pixels, given either as a list of colours or
 * as rows of packed words. Both forms add up each component in 64 bits and share one rounding
 * division, so the same pixels give the same mean. WordSums keeps its totals between calls, which
 * lets several blocks be added before one mean is taken.
 */
#include "core/color/AreaAverage.h"

#include <algorithm>
#include <cstdint>

namespace AreaAverage {

PixelArea squareOnScreen(int x, int y, int side, int screenWidth, int screenHeight)
{
    const int left = std::max(x - side / 2, 0);
    const int top = std::max(y - side / 2, 0);
    // The right edge starts from the unclipped left edge, so clipping narrows the square instead
    // of shifting it: x 1 with side 5 spans 0 to 4, four pixels wide.
    const int right = std::min(x - side / 2 + side, screenWidth);
    const int bottom = std::min(y - side / 2 + side, screenHeight);
    if (right <= left || bottom <= top)
        return PixelArea();
    return PixelArea { left, top, right - left, bottom - top };
}

namespace {

// floor(sum / count + 1/2) of each component: the nearest integer, an exact half rounded up.
ExColor::TColor meanOfSums(std::uint64_t red, std::uint64_t green, std::uint64_t blue, std::uint64_t count)
{
    // Adding half the divisor in whole numbers avoids floating point: sum 5 over 2 pixels gives
    // (10 + 2) / 4 = 3.
    auto mean = [count](std::uint64_t sum) { return static_cast<int>((2 * sum + count) / (2 * count)); };
    return ExColor::MakeColor(mean(red), mean(green), mean(blue));
}

} // namespace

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
    return meanOfSums(red, green, blue, pixels.size());
}

std::optional<ExColor::TColor> meanOfWords(const std::uint32_t* first, std::size_t stride, int width, int height)
{
    WordSums sums;
    sums.add(first, stride, width, height);
    return sums.mean();
}

void WordSums::add(const std::uint32_t* first, std::size_t stride, int width, int height)
{
    // A negative size must not reach the unsigned product below, where it would become a huge
    // count.
    if (width <= 0 || height <= 0)
        return;
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* word = first + static_cast<std::size_t>(row) * stride;
        // A row adds up in 32 bits: a screen row is far shorter than 2^24 pixels.
        std::uint32_t rowRed = 0;
        std::uint32_t rowGreen = 0;
        std::uint32_t rowBlue = 0;
        for (int column = 0; column < width; ++column) {
            rowRed += word[column] >> 16 & 0xFF;
            rowGreen += word[column] >> 8 & 0xFF;
            rowBlue += word[column] & 0xFF;
        }
        red += rowRed;
        green += rowGreen;
        blue += rowBlue;
    }
    count += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

std::optional<ExColor::TColor> WordSums::mean() const
{
    // An empty total has no mean, and dividing by its count would be a division by zero.
    if (count == 0)
        return std::nullopt;
    return meanOfSums(red, green, blue, count);
}

} // namespace AreaAverage
