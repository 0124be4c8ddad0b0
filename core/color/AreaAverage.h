#pragma once

#include "core/color/ExColor.h"
#include "core/util/Rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The average colour of a square of screen pixels, as a pick over several pixels reports it.
namespace AreaAverage {

// A rectangle of screen pixels in device coordinates; (left, top) is its top-left pixel.
using PixelArea = Chromapick::Rect;

// The part of the square of `side` pixels (odd, 1 or more) centred on (x, y) that lies on a screen of
// screenWidth x screenHeight pixels whose top-left pixel is (0, 0); empty when none of it does.
PixelArea squareOnScreen(int x, int y, int side, int screenWidth, int screenHeight);

// The mean of the pixels, each component rounded to the nearest integer, halves up; nullopt for no pixels.
std::optional<ExColor::TColor> meanColor(std::span<const ExColor::TColor> pixels);

// The same mean, of pixels as 0xXXRRGGBB words in rows (an X11 block or a QImage RGB32 row): `height` rows of
// `width` words, each row `stride` words after the one before, from `first`. Read in place, so that a live
// sample averages the block it already holds without copying it.
std::optional<ExColor::TColor> meanOfWords(const std::uint32_t* first, std::size_t stride, int width, int height);

// The component sums of such blocks, for one mean over several of them (the parts of a square on several
// monitors).
struct WordSums {
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    std::uint64_t count = 0;

    // Adds a block laid out as meanOfWords reads it.
    void add(const std::uint32_t* first, std::size_t stride, int width, int height);
    // The mean of everything added, rounded as meanColor; nullopt for no pixels.
    std::optional<ExColor::TColor> mean() const;
};

} // namespace AreaAverage
