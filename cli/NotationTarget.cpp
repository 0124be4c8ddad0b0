#include "cli/NotationTarget.h"

#include "core/util/AsciiText.h"

namespace CliCommands {

std::optional<NotationTarget> ParseNotationTarget(std::string_view name)
{
    if (Chromapick::EqualsIgnoringAsciiCase(name, "all"))
        return NotationTarget { true, ExColor::NotationRGB };
    for (const ExColor::NotationInfo& info : ExColor::Notations)
        if (Chromapick::EqualsIgnoringAsciiCase(name, info.cliName))
            return NotationTarget { false, info.notation };
    return std::nullopt;
}

void AppendInTarget(ExColor::TColor color, const NotationTarget& target, std::string& out)
{
    if (!target.all) {
        out += ExColor::FindNotation(target.notation)->fromColor(color);
        return;
    }
    for (const ExColor::NotationInfo& info : ExColor::Notations) {
        if (info.notation != ExColor::NotationRGB)
            out += '\t';
        out += info.fromColor(color);
    }
}

} // namespace CliCommands
