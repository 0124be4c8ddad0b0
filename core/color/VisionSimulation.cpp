#include "core/color/VisionSimulation.h"

#include "core/color/LinearLight.h"
#include "core/color/Matrix3.h"

#include <algorithm>

namespace VisionSimulation {

namespace {

using Matrix3::inverse;
using Matrix3::Matrix;
using Matrix3::multiply;
using Matrix3::Vector;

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
