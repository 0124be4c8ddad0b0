/*
 * Tests the simulation of colour-blind vision against a second, plain implementation kept here.
 * That implementation decodes sRGB to linear light, applies the matrices for the chosen kind and
 * encodes the result to 8 bits again. Fixed colours must agree within one step per component.
 * Further tests check properties that need no reference: confusable colours move together, greys
 * stay unchanged and kinds are found by name.
 */
#include "core/color/VisionSimulation.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using ExColor::MakeColor;
using ExColor::TColor;
using VisionSimulation::simulateVision;
using VisionSimulation::VisionKind;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

// Matrices act on light intensities, so the sRGB curve must be undone first. Component 10 gives
// 0.0392 and takes the linear branch near black; 11 gives 0.0431 and takes the power branch.
double decode(int component)
{
    const double v = component / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int encode(double linear)
{
    // A matrix can push a component outside 0..1. Clamping has to come first, since a fractional
    // power is not usable for negative values and anything above 1 would exceed 255.
    linear = std::fmin(1.0, std::fmax(0.0, linear));
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    // Adding 0.5 before floor rounds to the nearest integer. The full value 1 gives 255.5 and so
    // still 255.
    return static_cast<int>(std::floor(v * 255 + 0.5));
}

// The vector is a column, so each row of the matrix yields one output component.
Vector times(const Matrix& m, const Vector& v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

// The published matrices: Viénot, Brettel & Mollon 1999 (RGB to LMS and its published inverse, the
// protan and deutan planes) and Machado, Oliveira & Fernandes 2009 (tritanopia, severity 1).
const Matrix RgbToLms { { { 17.8824, 43.5161, 4.11935 }, { 3.45565, 27.1554, 3.86714 },
    { 0.0299566, 0.184309, 1.46709 } } };
const Matrix LmsToRgb { { { 0.0809444479, -0.130504409, 0.116721066 }, { -0.0102485335, 0.0540193266, -0.113614708 },
    { -0.000365296938, -0.00412161469, 0.693511405 } } };
// The first row replaces the L response by 2.02344 M - 2.52581 S, and the other two pass through
// unchanged.
const Matrix ProtanPlane { { { 0, 2.02344, -2.52581 }, { 0, 1, 0 }, { 0, 0, 1 } } };
// Here M is replaced, by 0.494207 L + 1.24827 S.
const Matrix DeutanPlane { { { 1, 0, 0 }, { 0.494207, 0, 1.24827 }, { 0, 0, 1 } } };
// Used directly on linear RGB, without the LMS steps. Each row sums to 1, so equal components stay
// equal and greys keep their value.
const Matrix Tritan { { { 1.255528, -0.076749, -0.178779 }, { -0.078411, 0.930809, 0.147602 },
    { 0.004733, 0.691367, 0.303900 } } };

// The innermost product runs first: to LMS, onto the plane, back to RGB. Reversing the order would
// give other colours, since matrix products do not commute.
std::array<int, 3> reference(TColor color, VisionKind kind)
{
    const Vector rgb { decode(ExColor::RedOf(color)), decode(ExColor::GreenOf(color)), decode(ExColor::BlueOf(color)) };
    Vector seen {};
    if (kind == VisionKind::Protanopia)
        seen = times(LmsToRgb, times(ProtanPlane, times(RgbToLms, rgb)));
    else if (kind == VisionKind::Deuteranopia)
        seen = times(LmsToRgb, times(DeutanPlane, times(RgbToLms, rgb)));
    else if (kind == VisionKind::Tritanopia)
        seen = times(Tritan, rgb);
    else {
        // The luminance weights sum to 1, so a grey keeps its value. Normal would also end up in
        // this branch, so reference must be called only with the four deficiencies.
        const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        seen = { y, y, y };
    }
    return { encode(seen[0]), encode(seen[1]), encode(seen[2]) };
}

// The saturated primaries and their mixtures drive components out of range and test the clamping,
// while the muted colours stay nearer the middle.
const TColor ReferenceColors[] = { MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255),
    MakeColor(255, 255, 0), MakeColor(0, 255, 255), MakeColor(255, 0, 255), MakeColor(255, 128, 0),
    MakeColor(0x64, 0x95, 0xED), MakeColor(0x9A, 0xCD, 0x32), MakeColor(0x8B, 0x45, 0x13), MakeColor(30, 60, 90) };

} // namespace

TEST(VisionSimulation, ReferenceColorsMatchThePublishedMatricesWithinOne)
{
    for (const VisionKind kind :
        { VisionKind::Protanopia, VisionKind::Deuteranopia, VisionKind::Tritanopia, VisionKind::Achromatopsia }) {
        for (const TColor color : ReferenceColors) {
            SCOPED_TRACE(std::string(VisionSimulation::infoOf(kind).cliName) + " " + ExColor::ColorToRgbText(color));
            const TColor seen = simulateVision(color, kind);
            const auto expected = reference(color, kind);
            // One step of difference is allowed because slightly different matrix digits or
            // rounding can tip a value over to the next integer.
            EXPECT_LE(std::abs(ExColor::RedOf(seen) - expected[0]), 1);
            EXPECT_LE(std::abs(ExColor::GreenOf(seen) - expected[1]), 1);
            EXPECT_LE(std::abs(ExColor::BlueOf(seen) - expected[2]), 1);
        }
    }
}

TEST(VisionSimulation, RedAndGreenMergeForProtanAndDeutanButNotForTritan)
{
    // What the simulation is for: red and green a dichromat cannot tell apart come out nearly alike.
    const auto distance = [](TColor a, TColor b) {
        // The sum of the absolute component differences; a coarse measure is enough, as the limits
        // below are wide.
        return std::abs(ExColor::RedOf(a) - ExColor::RedOf(b)) + std::abs(ExColor::GreenOf(a) - ExColor::GreenOf(b))
            + std::abs(ExColor::BlueOf(a) - ExColor::BlueOf(b));
    };
    // The two differ by 90 in red, 60 in green and 0 in blue, so their distance is 150. The limits
    // below are therefore under 50 for deuteranopia, under 75 for protanopia and over 75 for
    // tritanopia.
    const TColor red = MakeColor(200, 60, 40);
    const TColor green = MakeColor(110, 120, 40);
    EXPECT_LT(distance(simulateVision(red, VisionKind::Deuteranopia), simulateVision(green, VisionKind::Deuteranopia)),
        distance(red, green) / 3);
    EXPECT_LT(distance(simulateVision(red, VisionKind::Protanopia), simulateVision(green, VisionKind::Protanopia)),
        distance(red, green) / 2);
    EXPECT_GT(distance(simulateVision(red, VisionKind::Tritanopia), simulateVision(green, VisionKind::Tritanopia)),
        distance(red, green) / 2);
}

TEST(VisionSimulation, GreyStaysGreyAndNormalChangesNothing)
{
    // Greys must be exact, without the tolerance of one used above, at every level and for each
    // kind in the table, so that neutral areas take on no tint.
    for (int v = 0; v <= 255; ++v) {
        const TColor grey = MakeColor(v, v, v);
        for (const auto& info : VisionSimulation::VisionKinds) {
            SCOPED_TRACE(std::string(info.cliName) + " " + std::to_string(v));
            EXPECT_EQ(simulateVision(grey, info.kind), grey);
        }
    }
    EXPECT_EQ(simulateVision(0x123456, VisionKind::Normal), 0x123456u);
}

TEST(VisionSimulation, KindsByCliName)
{
    for (const auto& info : VisionSimulation::VisionKinds)
        EXPECT_EQ(VisionSimulation::visionKindOfCliName(info.cliName), info.kind);
    // A capitalised name and an empty one both give no kind, so a mistyped option can be told from
    // a valid choice.
    EXPECT_FALSE(VisionSimulation::visionKindOfCliName("Protanopia"));
    EXPECT_FALSE(VisionSimulation::visionKindOfCliName(""));
}
