#include "core/color/VisionSimulation.h"

#include "core/color/LinearLight.h"

#include <algorithm>

namespace VisionSimulation {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

Vector multiply(const Matrix& m, const Vector& v)
{
    Vector out {};
    for (std::size_t row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

Matrix inverse(const Matrix& m)
{
    const auto cofactor = [&m](std::size_t row, std::size_t column) {
        const std::size_t r0 = (row + 1) % 3;
        const std::size_t r1 = (row + 2) % 3;
        const std::size_t c0 = (column + 1) % 3;
        const std::size_t c1 = (column + 2) % 3;
        return m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    };
    const double determinant = m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
    Matrix out {};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column)
            out[row][column] = cofactor(column, row) / determinant;
    }
    return out;
}

// Viénot, Brettel & Mollon (1999), "Digital video colourmaps for checking the legibility of displays by
// dichromats", Color Research and Application 24(4): linear RGB to the cone responses L, M, S, and the
// dichromat's plane through black, white, blue and yellow in which the missing cone is rebuilt.
constexpr Matrix RgbToLms { {
    { 17.8824, 43.5161, 4.11935 },
    { 3.45565, 27.1554, 3.86714 },
    { 0.0299566, 0.184309, 1.46709 },
} };

Vector projectLms(const Vector& lms, VisionKind kind)
{
    if (kind == VisionKind::Protanopia)
        return { 2.02344 * lms[1] - 2.52581 * lms[2], lms[1], lms[2] };
    return { lms[0], 0.494207 * lms[0] + 1.24827 * lms[2], lms[2] };
}

// Machado, Oliveira & Fernandes (2009), "A physiologically-based model for simulation of color vision
// deficiency", IEEE TVCG 15(6): tritanopia at severity 1.0, on linear RGB.
constexpr Matrix TritanopiaMatrix { {
    { 1.255528, -0.076749, -0.178779 },
    { -0.078411, 0.930809, 0.147602 },
    { 0.004733, 0.691367, 0.303900 },
} };

Vector simulateLinear(const Vector& rgb, VisionKind kind)
{
    switch (kind) {
    case VisionKind::Protanopia:
    case VisionKind::Deuteranopia: {
        static const Matrix lmsToRgb = inverse(RgbToLms);
        return multiply(lmsToRgb, projectLms(multiply(RgbToLms, rgb), kind));
    }
    case VisionKind::Tritanopia:
        return multiply(TritanopiaMatrix, rgb);
    case VisionKind::Achromatopsia: {
        // No cone contrast at all: only the luminance is left.
        const double luminance = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        return { luminance, luminance, luminance };
    }
    case VisionKind::Normal:
        break;
    }
    return rgb;
}

} // namespace

const VisionInfo& infoOf(VisionKind kind)
{
    return VisionKinds[static_cast<std::size_t>(kind)];
}

std::optional<VisionKind> visionKindOfCliName(std::string_view name)
{
    const auto found = std::find_if(
        VisionKinds.begin(), VisionKinds.end(), [name](const VisionInfo& info) { return info.cliName == name; });
    if (found == VisionKinds.end())
        return std::nullopt;
    return found->kind;
}

ExColor::TColor simulateVision(ExColor::TColor color, VisionKind kind)
{
    if (kind == VisionKind::Normal)
        return color;
    const Vector linear { LinearLight::linearOfComponent(ExColor::RedOf(color)),
        LinearLight::linearOfComponent(ExColor::GreenOf(color)),
        LinearLight::linearOfComponent(ExColor::BlueOf(color)) };
    const Vector seen = simulateLinear(linear, kind);
    return ExColor::MakeColor(LinearLight::componentOfLinear(seen[0]), LinearLight::componentOfLinear(seen[1]),
        LinearLight::componentOfLinear(seen[2]));
}

} // namespace VisionSimulation
