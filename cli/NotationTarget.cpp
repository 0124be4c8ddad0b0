#include "cli/NotationTarget.h"

#include "core/util/AsciiText.h"

namespace CliCommands {

std::optional<NotationTarget> parseNotationTarget(std::string_view name)
{
    if (Chromapick::equalsIgnoringAsciiCase(name, "all"))
        return NotationTarget { true, ExColor::NotationRGB };
    for (const ExColor::NotationInfo& info : ExColor::Notations)
        if (Chromapick::equalsIgnoringAsciiCase(name, info.cliName))
            return NotationTarget { false, info.notation };
    return std::nullopt;
}

void appendInTarget(ExColor::TColor realColor, const NotationTarget& target, std::string& out)
{
    const ExColor::TColor color = VisionSimulation::simulateVision(realColor, target.vision);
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
