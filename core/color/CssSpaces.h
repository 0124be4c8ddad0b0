#pragma once

#include "core/color/ExColor.h"

#include <array>

// The colour spaces of CSS Color 4 in double precision, with the matrices CSS gives: sRGB, linear
// sRGB, XYZ D65, OKLab and OKLCH; XYZ D50 (Bradford), CIE Lab and LCH. Also HSL, HWB and a naive CMYK.
namespace CssSpaces {

// Three components in the order the space names them.
using Components = std::array<double, 3>;

double srgbToLinear(double component);
double linearToSrgb(double component);

Components linearSrgbToXyzD65(const Components& rgb);
Components xyzD65ToLinearSrgb(const Components& xyz);
Components xyzD65ToOklab(const Components& xyz);
Components oklabToXyzD65(const Components& lab);
Components xyzD65ToD50(const Components& xyz);
Components xyzD50ToD65(const Components& xyz);
Components xyzD50ToLab(const Components& xyz);
Components labToXyzD50(const Components& lab);

// Lab-like to polar: lightness, chroma, hue in degrees [0, 360). A chroma below `powerlessChroma` gives hue 0.
Components toPolar(const Components& lab, double powerlessChroma);
Components fromPolar(const Components& lch);

// sRGB fractions 0..1 of a colour.
Components srgbOf(ExColor::TColor color);

// From a colour: OKLab (L 0..1), OKLCH, Lab (L 0..100, D50), LCH; HSL and HWB as hue degrees and
// fractions; CMYK fractions (k = 1 − max, the others relative to 1 − k).
Components oklabOf(ExColor::TColor color);
Components oklchOf(ExColor::TColor color);
Components labOf(ExColor::TColor color);
Components lchOf(ExColor::TColor color);
Components hslOf(ExColor::TColor color);
Components hwbOf(ExColor::TColor color);
std::array<double, 4> cmykOf(ExColor::TColor color);

// Back to sRGB fractions, unclamped (outside 0..1 when the colour lies outside sRGB).
Components srgbFromOklab(const Components& lab);
Components srgbFromOklch(const Components& lch);
Components srgbFromLab(const Components& lab);
Components srgbFromLch(const Components& lch);
Components srgbFromHsl(const Components& hsl);
Components srgbFromHwb(const Components& hwb);
Components srgbFromCmyk(const std::array<double, 4>& cmyk);

} // namespace CssSpaces
