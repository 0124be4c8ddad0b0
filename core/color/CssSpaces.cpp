/*
 * Converts between an sRGB colour and the spaces of the CSS notations, in doubles. Outward,
 * components become fractions, then linear light, then XYZ under D65; Oklab follows directly, Lab
 * after a change to D50, and their polar forms from those. HSL, HWB and CMYK work on the
 * gamma-encoded fractions instead. The srgbFrom functions go the other way without clamping, so a
 * colour outside the sRGB range can give components below 0 or above 1. Hues are in degrees;
 * saturation, whiteness, blackness and the CMYK parts are fractions of 1.
 */
#include "core/color/CssSpaces.h"

#include "core/color/Matrix3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CssSpaces {

namespace {

using Matrix3::Matrix;
using Matrix3::multiply;

// This matrix and the next undo each other and must change together. The middle row sums to 1, so
// linear white has Y 1.
const Matrix LinearSrgbToXyz { {
    { 506752.0 / 1228815.0, 87881.0 / 245763.0, 12673.0 / 70218.0 },
    { 87098.0 / 409605.0, 175762.0 / 245763.0, 12673.0 / 175545.0 },
    { 7918.0 / 409605.0, 87881.0 / 737289.0, 1001167.0 / 1053270.0 },
} };
const Matrix XyzToLinearSrgb { {
    { 12831.0 / 3959.0, -329.0 / 214.0, -1974.0 / 3959.0 },
    { -851781.0 / 878810.0, 1648619.0 / 878810.0, 36519.0 / 878810.0 },
    { 705.0 / 12673.0, -2585.0 / 12673.0, 705.0 / 667.0 },
} };
// Lab is measured against the D50 white while sRGB yields XYZ under D65, so this step stands
// between them; D50ToD65 is its way back.
const Matrix D65ToD50 { {
    { 1.0479297925449969, 0.022946870601609652, -0.05019226628920524 },
    { 0.02962780877005599, 0.9904344267538799, -0.017073799063418826 },
    { -0.009243040646204504, 0.015055191490298152, 0.7518742814281371 },
} };
const Matrix D50ToD65 { {
    { 0.955473421488075, -0.02309845494876471, 0.06325924320057072 },
    { -0.0283697093338637, 1.0099953980813041, 0.021041441191917323 },
    { 0.012314014864481998, -0.020507649298898964, 1.330365926242124 },
} };
const Matrix XyzToLms { {
    { 0.8190224379967030, 0.3619062600528904, -0.1288737815209879 },
    { 0.0329836539323885, 0.9292868615863434, 0.0361446663506424 },
    { 0.0481771893596242, 0.2642395317527308, 0.6335478284694309 },
} };
// The first row sums to 1 and the others to 0, within rounding, so three equal inputs give a grey:
// L equal to them, a and b 0.
const Matrix LmsToOklab { {
    { 0.2104542683093140, 0.7936177747023054, -0.0040720430116193 },
    { 1.9779985324311684, -2.4285922420485799, 0.4505937096174110 },
    { 0.0259040424655478, 0.7827717124575296, -0.8086757549230774 },
} };
const Matrix OklabToLms { {
    { 1.0, 0.3963377773761749, 0.2158037573099136 },
    { 1.0, -0.1055613458156586, -0.0638541728258133 },
    { 1.0, -0.0894841775298119, -1.2914855480194092 },
} };
const Matrix LmsToXyz { {
    { 1.2268798758459243, -0.5578149944602171, 0.2813910456659647 },
    { -0.0405757452148008, 1.1122868032803170, -0.0717110580655164 },
    { -0.0763729366746601, -0.4214933324022432, 1.5869240198367816 },
} };

// XYZ of the white from its chromaticity x 0.3457, y 0.3585, scaled to Y 1: x / y, 1, (1 - x - y)
// / y.
constexpr Components D50White { 0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585 };
// Exact fractions make the two branches of the Lab curve meet: at 216/24389 the cube root is 6/29,
// and (LabKappa * LabEpsilon + 16) / 116 = 24/116 is the same.
constexpr double LabEpsilon = 216.0 / 24389.0;
constexpr double LabKappa = 24389.0 / 27.0;

Components linearOf(ExColor::TColor color)
{
    const Components srgb = srgbOf(color);
    return { srgbToLinear(srgb[0]), srgbToLinear(srgb[1]), srgbToLinear(srgb[2]) };
}

Components srgbFromLinear(const Components& linear)
{
    return { linearToSrgb(linear[0]), linearToSrgb(linear[1]), linearToSrgb(linear[2]) };
}

// Brings an angle into 0 up to but not including 360: fmod keeps the sign, so -30 becomes 330. A
// tiny negative angle plus 360 can round to 360 itself, which the last test turns into 0.
double normalHue(double degrees)
{
    double hue = std::fmod(degrees, 360.0);
    if (hue < 0)
        hue += 360.0;
    return hue == 360.0 ? 0.0 : hue;
}

// Hue in degrees of the largest channel, as HSL and HWB share it; 0 for a grey.
double rgbHue(const Components& rgb, double max, double min)
{
    const double diff = max - min;
    if (diff == 0)
        return 0;
    double hue = 0;
    // Comparing doubles for equality works because `max` is a copy of one of the channels. Adding
    // 6 when green is below blue keeps the hue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, or 330
    // degrees.
    if (rgb[0] == max)
        hue = (rgb[1] - rgb[2]) / diff + (rgb[1] < rgb[2] ? 6 : 0);
    else if (rgb[1] == max)
        hue = (rgb[2] - rgb[0]) / diff + 2;
    else
        hue = (rgb[0] - rgb[1]) / diff + 4;
    return normalHue(hue * 60);
}

} // namespace

double srgbToLinear(double component)
{
    const double magnitude = std::abs(component);
    if (magnitude <= 0.04045)
        return component / 12.92;
    // The curve is applied to the magnitude and the sign restored, since pow of a negative base
    // with a fractional exponent is NaN.
    return std::copysign(std::pow((magnitude + 0.055) / 1.055, 2.4), component);
}

double linearToSrgb(double component)
{
    const double magnitude = std::abs(component);
    // The threshold is 0.04045 / 12.92 rounded, so both directions switch from line to curve at
    // practically the same colour.
    if (magnitude <= 0.0031308)
        return component * 12.92;
    return std::copysign(1.055 * std::pow(magnitude, 1 / 2.4) - 0.055, component);
}

Components linearSrgbToXyzD65(const Components& rgb)
{
    return multiply(LinearSrgbToXyz, rgb);
}
Components xyzD65ToLinearSrgb(const Components& xyz)
{
    return multiply(XyzToLinearSrgb, xyz);
}

Components xyzD65ToOklab(const Components& xyz)
{
    Components lms = multiply(XyzToLms, xyz);
    // cbrt, unlike pow with 1/3, accepts negative values, which colours outside the range can
    // produce; cubing in oklabToXyzD65 reverses it with the sign kept.
    for (double& c : lms)
        c = std::cbrt(c);
    return multiply(LmsToOklab, lms);
}

Components oklabToXyzD65(const Components& lab)
{
    Components lms = multiply(OklabToLms, lab);
    for (double& c : lms)
        c = c * c * c;
    return multiply(LmsToXyz, lms);
}

Components xyzD65ToD50(const Components& xyz)
{
    return multiply(D65ToD50, xyz);
}
Components xyzD50ToD65(const Components& xyz)
{
    return multiply(D50ToD65, xyz);
}

Components xyzD50ToLab(const Components& xyz)
{
    Components f {};
    for (std::size_t i = 0; i < 3; ++i) {
        const double scaled = xyz[i] / D50White[i];
        // Near black the cube root is replaced by a straight line. For the white itself each f is
        // 1, which gives L 100, a 0, b 0.
        f[i] = scaled > LabEpsilon ? std::cbrt(scaled) : (LabKappa * scaled + 16) / 116;
    }
    return { 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2]) };
}

Components labToXyzD50(const Components& lab)
{
    const double f1 = (lab[0] + 16) / 116;
    const double f0 = lab[1] / 500 + f1;
    const double f2 = f1 - lab[2] / 200;
    const double x = f0 * f0 * f0 > LabEpsilon ? f0 * f0 * f0 : (116 * f0 - 16) / LabKappa;
    // L is compared directly because LabKappa * LabEpsilon is 8, the lightness where the branches
    // meet.
    const double y = lab[0] > LabKappa * LabEpsilon ? f1 * f1 * f1 : lab[0] / LabKappa;
    const double z = f2 * f2 * f2 > LabEpsilon ? f2 * f2 * f2 : (116 * f2 - 16) / LabKappa;
    return { x * D50White[0], y * D50White[1], z * D50White[2] };
}

Components toPolar(const Components& lab, double powerlessChroma)
{
    const double chroma = std::hypot(lab[1], lab[2]);
    // For a grey, a and b are only rounding noise and atan2 would turn them into an arbitrary
    // angle, so a chroma below the limit gets hue 0. The chroma itself is left as it is.
    const double hue = chroma < powerlessChroma ? 0.0 : normalHue(std::atan2(lab[2], lab[1]) * 180 / std::numbers::pi);
    return { lab[0], chroma, hue };
}

Components fromPolar(const Components& lch)
{
    const double radians = lch[2] * std::numbers::pi / 180;
    return { lch[0], lch[1] * std::cos(radians), lch[1] * std::sin(radians) };
}

Components srgbOf(ExColor::TColor color)
{
    return { ExColor::RedOf(color) / 255.0, ExColor::GreenOf(color) / 255.0, ExColor::BlueOf(color) / 255.0 };
}

Components oklabOf(ExColor::TColor color)
{
    return xyzD65ToOklab(linearSrgbToXyzD65(linearOf(color)));
}

Components oklchOf(ExColor::TColor color)
{
    return toPolar(oklabOf(color), 1e-6);
}

Components labOf(ExColor::TColor color)
{
    return xyzD50ToLab(xyzD65ToD50(linearSrgbToXyzD65(linearOf(color))));
}

Components lchOf(ExColor::TColor color)
{
    // The limit is 100 times that of oklchOf, matching lightness that runs to 100 here and to 1
    // there.
    return toPolar(labOf(color), 1e-4);
}

Components hslOf(ExColor::TColor color)
{
    const Components rgb = srgbOf(color);
    const double max = std::max({ rgb[0], rgb[1], rgb[2] });
    const double min = std::min({ rgb[0], rgb[1], rgb[2] });
    const double lightness = (max + min) / 2;
    const double diff = max - min;
    // At lightness 0 or 1 the divisor is 0, so black and white get saturation 0.
    const double saturation = (lightness == 0 || lightness == 1) ? 0.0 : diff / (1 - std::abs(2 * lightness - 1));
    return { rgbHue(rgb, max, min), saturation, lightness };
}

Components hwbOf(ExColor::TColor color)
{
    const Components rgb = srgbOf(color);
    const double max = std::max({ rgb[0], rgb[1], rgb[2] });
    const double min = std::min({ rgb[0], rgb[1], rgb[2] });
    return { rgbHue(rgb, max, min), min, 1 - max };
}

std::array<double, 4> cmykOf(ExColor::TColor color)
{
    const Components rgb = srgbOf(color);
    const double max = std::max({ rgb[0], rgb[1], rgb[2] });
    // Black would divide by zero below, so it is answered as pure K.
    if (max == 0)
        return { 0, 0, 0, 1 };
    return { (max - rgb[0]) / max, (max - rgb[1]) / max, (max - rgb[2]) / max, 1 - max };
}

Components srgbFromOklab(const Components& lab)
{
    return srgbFromLinear(xyzD65ToLinearSrgb(oklabToXyzD65(lab)));
}
Components srgbFromOklch(const Components& lch)
{
    return srgbFromOklab(fromPolar(lch));
}
Components srgbFromLab(const Components& lab)
{
    // The steps of labOf in reverse order; the return to D65 must come before the sRGB matrix,
    // which expects that white.
    return srgbFromLinear(xyzD65ToLinearSrgb(xyzD50ToD65(labToXyzD50(lab))));
}
Components srgbFromLch(const Components& lch)
{
    return srgbFromLab(fromPolar(lch));
}

Components srgbFromHsl(const Components& hsl)
{
    // A hue in 0..360 keeps `k` below from going negative.
    const double hue = normalHue(hsl[0]);
    const double saturation = hsl[1];
    const double lightness = hsl[2];
    const auto channel = [&](double n) {
        // `k` is the channel's place on a wheel of 12 steps, with green and blue offset by 8 and
        // 4. For hue 0, saturation 1, lightness 0.5, red has k 0 and gives 0.5 + 0.5 = 1, while
        // green and blue give 0.5 - 0.5 = 0.
        const double k = std::fmod(n + hue / 30, 12);
        const double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({ k - 3, 9 - k, 1.0 }));
    };
    return { channel(0), channel(8), channel(4) };
}

Components srgbFromHwb(const Components& hwb)
{
    double white = hwb[1];
    double black = hwb[2];
    // When white and black fill the whole, no hue is left and only their proportion counts: 0.6
    // and 0.6 give grey 0.5. Past this point the scale 1 - white - black is positive.
    if (white + black >= 1) {
        const double grey = white / (white + black);
        return { grey, grey, grey };
    }
    Components rgb = srgbFromHsl({ hwb[0], 1, 0.5 });
    for (double& c : rgb)
        c = c * (1 - white - black) + white;
    return rgb;
}

Components srgbFromCmyk(const std::array<double, 4>& cmyk)
{
    const double k = cmyk[3];
    // Undoes cmykOf: 1 - c is red / max and 1 - k is max, so their product is red again.
    return { (1 - cmyk[0]) * (1 - k), (1 - cmyk[1]) * (1 - k), (1 - cmyk[2]) * (1 - k) };
}

} // namespace CssSpaces
