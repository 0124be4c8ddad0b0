#pragma once

#include "core/color/ExColor.h"
#include "core/util/Rect.h"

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

} // namespace AreaAverage
