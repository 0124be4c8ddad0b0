#pragma once

#include "core/color/ExColor.h"
#include "core/color/VisionSimulation.h"

#include <optional>
#include <string>
#include <string_view>

namespace CliCommands {

// What a command writes a colour in: one notation, or all six separated by tabs in selector order.
struct NotationTarget {
    bool all = false;
    ExColor::ColorNotation notation = ExColor::NotationRGB;
    VisionSimulation::VisionKind vision = VisionSimulation::VisionKind::Normal; // the colour as this viewer sees it
};

// "all" or a notation's CLI name, in any case; nullopt for anything else.
std::optional<NotationTarget> parseNotationTarget(std::string_view name);

// Appends the colour, as its viewer sees it, in the target's notations.
void appendInTarget(ExColor::TColor color, const NotationTarget& target, std::string& out);

} // namespace CliCommands
