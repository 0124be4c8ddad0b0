#include "core/palettes/CssNames.h"

#include "core/color/CssSpaces.h"
#include "core/palettes/PaletteTables.h"
#include "core/util/AsciiText.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace CssNames {

namespace {

struct Name {
    std::string_view name;
    ExColor::TColor color;
    CssSpaces::Components oklab;
};

// Where CSS differs from the named palette: one value and the names the palette lacks.
constexpr std::array<std::pair<std::string_view, ExColor::TColor>, 1> CssValues { {
    { "darkseagreen", ExColor::MakeColor(0x8F, 0xBC, 0x8F) },
} };
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> GreySpellings { {
    { "darkgrey", "darkgray" },
    { "darkslategrey", "darkslategray" },
    { "dimgrey", "dimgray" },
    { "grey", "gray" },
    { "lightslategrey", "lightslategray" },
    { "slategrey", "slategray" },
    { "lightgray", "lightgrey" },
} };

const std::vector<Name>& names()
{
    static const std::vector<Name> table = [] {
        std::vector<Name> result;
        for (const PaletteTables::NamedColor& named : PaletteTables::NamedColors) {
            ExColor::TColor color = PaletteTables::ValueTextToColor(named.valueText);
            for (const auto& [name, value] : CssValues)
                if (Chromapick::equalsIgnoringAsciiCase(name, named.name))
                    color = value;
            result.push_back({ named.name, color, CssSpaces::oklabOf(color) });
        }
        const ExColor::TColor rebeccapurple = ExColor::MakeColor(0x66, 0x33, 0x99);
        result.push_back({ "rebeccapurple", rebeccapurple, CssSpaces::oklabOf(rebeccapurple) });
        return result;
    }();
    return table;
}

} // namespace

std::optional<ExColor::TColor> colorOfName(std::string_view name)
{
    for (const auto& [spelling, known] : GreySpellings)
        if (Chromapick::equalsIgnoringAsciiCase(name, spelling))
            name = known;
    for (const Name& entry : names())
        if (Chromapick::equalsIgnoringAsciiCase(name, entry.name))
            return entry.color;
    return std::nullopt;
}

std::string nearestName(ExColor::TColor color)
{
    const CssSpaces::Components oklab = CssSpaces::oklabOf(color);
    const Name* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Name& entry : names()) {
        double distance = 0;
        for (std::size_t i = 0; i < 3; ++i)
            distance += (entry.oklab[i] - oklab[i]) * (entry.oklab[i] - oklab[i]);
        if (entry.color == color)
            distance = -1;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &entry;
        }
    }
    std::string lowered(best->name);
    for (char& c : lowered)
        c = Chromapick::asciiLower(c);
    return lowered;
}

} // namespace CssNames
