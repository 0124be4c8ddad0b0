/*
 * Formats one line of text per result and leaves the line break to the caller; ratios, verdicts
 * and nearest names come from the Contrast and NearestName functions.
 */
#include "cli/AccessibilityText.h"

#include "core/color/Contrast.h"
#include "core/palettes/NearestName.h"

#include <cstdio>

namespace CliCommands {

std::string contrastLine(ExColor::TColor text, ExColor::TColor background)
{
    const double ratio = Contrast::contrastRatio(text, background);
    // Judged from the ratio itself, not from the text that ratioText makes for printing.
    const Contrast::Verdicts verdicts = Contrast::verdictsOf(ratio);
    const auto verdict = [](bool passes) { return passes ? "pass" : "fail"; };
    std::string line = ExColor::ColorToHTML(text) + " on " + ExColor::ColorToHTML(background) + ": "
        + Contrast::ratioText(ratio) + ":1";
    line.append(", AA normal ").append(verdict(verdicts.aaNormal));
    line.append(", AA large ").append(verdict(verdicts.aaLarge));
    line.append(", AAA normal ").append(verdict(verdicts.aaaNormal));
    line.append(", AAA large ").append(verdict(verdicts.aaaLarge));
    return line;
}

std::string nearestNameLine(ExColor::TColor color)
{
    const NearestName::NearestNamedColor nearest = NearestName::nearestNamedColor(color);
    std::string line = ExColor::ColorToHTML(color) + '\t' + std::string(nearest.color->name) + '\t';
    if (nearest.exact)
        return line + "exact";
    // Ample for a distance with four decimals, such as 12.3456; snprintf would cut a longer text
    // rather than overrun.
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.4f", nearest.distance);
    return line + distance;
}

} // namespace CliCommands
