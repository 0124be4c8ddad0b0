#pragma once

#include "core/color/ExColor.h"

#include <optional>
#include <string>
#include <string_view>

namespace CliCommands {

// What a command writes a colour in: one notation, or all six separated by tabs in selector order.
struct NotationTarget {
    bool all = false;
    ExColor::ColorNotation notation = ExColor::NotationRGB;
};

// "all" or a notation's CLI name, in any case; nullopt for anything else.
std::optional<NotationTarget> parseNotationTarget(std::string_view name);

// Appends the colour as the target says.
void appendInTarget(ExColor::TColor color, const NotationTarget& target, std::string& out);

} // namespace CliCommands
