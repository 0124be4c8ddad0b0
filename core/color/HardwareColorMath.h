#pragma once

#include "core/color/ColorMath.h"
#include "core/color/ExColor.h"

// The colour arithmetic carried out in the CPU's long double, to cross-check the integer-only path of
// ExColor. Meaningful only where isX87Extended() holds; elsewhere long double has another precision.
namespace ExColor::HardwareColorMath {

// True when long double is the x87 80-bit format running with a 64-bit significand.
bool isX87Extended();

double fractionOf(std::int32_t component);
HSV RGBToHSV(double red, double green, double blue);
ColorMath::HSVNumbers hsvNumbersOf(const HSV& hsv);
HSL RGBToHSL(TColor color);
WinHSL winHslOf(const HSL& hsl);

} // namespace ExColor::HardwareColorMath
