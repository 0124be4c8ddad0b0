#pragma once

#include "core/color/ExColor.h"

#include <array>
#include <optional>
#include <string_view>

// How a colour looks to a viewer with a colour-vision deficiency, for the magnifier, the swatches and
// chromapick-cli. The simulations work in linear light on sRGB colours.
namespace VisionSimulation {

enum class VisionKind { Normal, Protanopia, Deuteranopia, Tritanopia, Achromatopsia };
inline constexpr int VisionKindCount = 5;

struct VisionInfo {
    VisionKind kind;
    std::string_view cliName; // the name chromapick-cli takes after --simulate
    std::string_view menuText; // the caption of the settings menu's choice
};

inline constexpr std::array<VisionInfo, VisionKindCount> VisionKinds { {
    { VisionKind::Normal, "none", "正常色觉" },
    { VisionKind::Protanopia, "protanopia", "红色盲模拟" },
    { VisionKind::Deuteranopia, "deuteranopia", "绿色盲模拟" },
    { VisionKind::Tritanopia, "tritanopia", "蓝色盲模拟" },
    { VisionKind::Achromatopsia, "achromatopsia", "全色盲模拟" },
} };
static_assert([] {
    for (std::size_t n = 0; n < VisionKinds.size(); ++n) {
        if (static_cast<std::size_t>(VisionKinds[n].kind) != n)
            return false;
    }
    return true;
}());

const VisionInfo& infoOf(VisionKind kind);

// A kind by its CLI name (exact, lower case); nullopt for anything else.
std::optional<VisionKind> visionKindOfCliName(std::string_view name);

// The colour as the viewer sees it; Normal gives the colour unchanged.
ExColor::TColor simulateVision(ExColor::TColor color, VisionKind kind);

} // namespace VisionSimulation
