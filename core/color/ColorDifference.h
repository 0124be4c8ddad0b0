#pragma once

#include "core/color/ExColor.h"

// CIELAB (D65) and the CIEDE2000 colour difference, in double precision.
namespace ColorDifference {

struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

// The sRGB colour in CIELAB under the D65 white (white is L 100, a 0, b 0).
Lab labOf(ExColor::TColor color);

// ΔE00 with the parametric factors kL = kC = kH = 1; symmetric, 0 for equal colours.
double ciede2000(const Lab& first, const Lab& second);

} // namespace ColorDifference
