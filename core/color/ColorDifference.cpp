/*
 * Converts colours to CIELAB and measures the CIEDE2000 distance between two of them. labOf goes
 * from linear light through XYZ to Lab; ciede2000 then adjusts a, derives chroma and hue, and
 * weights the lightness, chroma and hue differences by the pair's means. Hues are in degrees
 * throughout and pass through radians() before each sine or cosine. No state is kept.
 */
#include "core/color/ColorDifference.h"

#include "core/color/LinearLight.h"

#include <cmath>
#include <numbers>

namespace ColorDifference {

namespace {

constexpr double Pi = std::numbers::pi;

double degrees(double radians)
{
    return radians * 180.0 / Pi;
}
double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

// CIE's f of the L*, a*, b* definitions.
double labCurve(double ratio)
{
    // Both branches give 6/29 at the threshold, so the curve has no jump; the straight part avoids
    // the cube root's unbounded slope near black.
    constexpr double delta = 6.0 / 29.0;
    return ratio > delta * delta * delta ? std::cbrt(ratio) : ratio / (3 * delta * delta) + 4.0 / 29.0;
}

// Hue angle in degrees 0..360; 0 where the chroma is 0.
double hueAngle(double b, double aPrime)
{
    if (b == 0 && aPrime == 0)
        return 0;
    const double hue = degrees(std::atan2(b, aPrime));
    // atan2 answers -180..180; a hue of -90 becomes 270.
    return hue < 0 ? hue + 360 : hue;
}

} // namespace

Lab labOf(ExColor::TColor color)
{
    const double r = LinearLight::linearOfComponent(ExColor::RedOf(color));
    const double g = LinearLight::linearOfComponent(ExColor::GreenOf(color));
    const double b = LinearLight::linearOfComponent(ExColor::BlueOf(color));
    // sRGB (IEC 61966-2-1) to XYZ, relative to the D65 white 0.95047, 1, 1.08883.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labCurve(x);
    const double fy = labCurve(y);
    const double fz = labCurve(z);
    // White has fy 1, so L is 116 - 16 = 100; black has fy 4/29, so L is 0.
    return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
}

// Sharma, Wu & Dalal (2005), "The CIEDE2000 color-difference formula: implementation notes,
// supplementary test data, and mathematical observations", Color Research and Application 30(1).
double ciede2000(const Lab& first, const Lab& second)
{
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double cMean = (c1 + c2) / 2;
    const double cMean7 = std::pow(cMean, 7);
    // Near grey g approaches 0.5, stretching a by up to 1.5; at high chroma it approaches 0. The
    // constant 25^7 keeps the divisor above zero for two greys.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const double h1p = hueAngle(first.b, a1);
    const double h2p = hueAngle(second.b, a2);

    const double deltaL = second.L - first.L;
    const double deltaC = c2p - c1p;
    double deltaHue = 0;
    // A grey has no meaningful hue, so the hue difference stays 0 when either chroma is 0.
    if (c1p * c2p != 0) {
        deltaHue = h2p - h1p;
        // Takes the short way round the circle: from 350 to 10 the raw -340 becomes 20.
        if (deltaHue > 180)
            deltaHue -= 360;
        else if (deltaHue < -180)
            deltaHue += 360;
    }
    const double deltaH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(deltaHue / 2));

    const double lMean = (first.L + second.L) / 2;
    const double cpMean = (c1p + c2p) / 2;
    // With a grey in the pair its hue is 0, so the undivided sum is the other colour's hue.
    // Otherwise the mean lies on the shorter arc: 300 and 20 differ by 280 and sum to 320, giving
    // 340 rather than 160.
    double hpMean = h1p + h2p;
    if (c1p * c2p != 0) {
        if (std::abs(h1p - h2p) <= 180)
            hpMean /= 2;
        else if (h1p + h2p < 360)
            hpMean = (hpMean + 360) / 2;
        else
            hpMean = (hpMean - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hpMean - 30)) + 0.24 * std::cos(radians(2 * hpMean))
        + 0.32 * std::cos(radians(3 * hpMean + 6)) - 0.20 * std::cos(radians(4 * hpMean - 63));
    const double deltaTheta = 30 * std::exp(-std::pow((hpMean - 275) / 25, 2));
    const double cpMean7 = std::pow(cpMean, 7);
    const double rC = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
    const double lOffset = (lMean - 50) * (lMean - 50);
    // sL is 1 at a mean L of 50 and grows towards both ends, so equal lightness steps count less
    // there.
    const double sL = 1 + 0.015 * lOffset / std::sqrt(20 + lOffset);
    const double sC = 1 + 0.045 * cpMean;
    const double sH = 1 + 0.015 * cpMean * t;
    const double rT = -std::sin(radians(2 * deltaTheta)) * rC;

    const double termL = deltaL / sL;
    const double termC = deltaC / sC;
    const double termH = deltaH / sH;
    // Swapping the colours flips the signs of both termC and termH, so their product, and the
    // result, stay the same. deltaTheta is at most 30 and rC below 2, which keeps rT above -2 and
    // the sum from going negative.
    return std::sqrt(termL * termL + termC * termC + termH * termH + rT * termC * termH);
}

} // namespace ColorDifference
