/*
 * Looks up a notation name given on the command line, writes colours in the target that results,
 * and lists the names for help text.
 */
#include "cli/NotationTarget.h"

#include "core/util/AsciiText.h"

namespace CliCommands {

std::optional<NotationTarget> parseNotationTarget(std::string_view name)
{
    if (Chromapick::equalsIgnoringAsciiCase(name, "all"))
        return NotationTarget { true };
    if (const NotationEngine::Notation* notation = NotationEngine::findNotation(name))
        return NotationTarget { false, notation };
    return std::nullopt;
}

void appendInTarget(ExColor::TColor realColor, const NotationTarget& target, std::string& out)
{
    const ExColor::TColor color = VisionSimulation::simulateVision(realColor, target.vision);
    if (!target.all) {
        out += target.notation->write(color);
        return;
    }
    // The loop counts the selector's notations but reads the engine's table, so those must be its
    // first entries, in selector order.
    for (std::size_t n = 0; n < ExColor::Notations.size(); ++n) {
        if (n != 0)
            out += '\t';
        out += NotationEngine::notations()[n].write(color);
    }
}

std::string notationNames(std::string_view indent)
{
    std::string text(indent);
    std::size_t lineStart = 0;
    const auto table = NotationEngine::notations();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string word = std::string(table[i].name) + (i + 1 < table.size() ? "," : "");
        // The 1 is the space before the word: after 70 characters a 9-character word still fits in
        // 80, a 10-character one starts a new line. The indent counts too, as lineStart is taken
        // before it is added.
        if (text.size() - lineStart + word.size() + 1 > 80) {
            text += '\n';
            lineStart = text.size();
            text += indent;
        } else if (i != 0) {
            text += ' ';
        }
        text += word;
    }
    return text + "\n";
}

} // namespace CliCommands
