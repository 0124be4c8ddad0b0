#pragma once

#include "core/color/NotationEngine.h"
#include "core/color/VisionSimulation.h"

#include <optional>
#include <string>
#include <string_view>

namespace CliCommands {

// What a command writes a colour in: one notation of the engine, or the selector's six separated by
// tabs in selector order.
struct NotationTarget {
    bool all = false;
    const NotationEngine::Notation* notation = &NotationEngine::notation(NotationEngine::NotationId::Rgb);
    VisionSimulation::VisionKind vision = VisionSimulation::VisionKind::Normal; // the colour as this viewer sees it
};

// "all" or a notation's CLI name, in any case; nullopt for anything else.
std::optional<NotationTarget> parseNotationTarget(std::string_view name);

// Appends the colour, as its viewer sees it, in the target's notations.
void appendInTarget(ExColor::TColor color, const NotationTarget& target, std::string& out);

// The CLI names of every notation, comma-separated and folded to lines of at most 80 columns after `indent`.
std::string notationNames(std::string_view indent);

} // namespace CliCommands
