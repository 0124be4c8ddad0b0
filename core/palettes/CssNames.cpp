/*
 * Translates between CSS colour names and colours by laying a few CSS differences over the
 * palette's named table. Both directions search one list, built on the first call and shared from
 * then on. A name passes through the grey spellings and then the list; a colour is compared with
 * the list first and goes to the CIEDE2000 search only when no entry equals it.
 */
#include "core/palettes/CssNames.h"

#include "core/palettes/NearestName.h"
#include "core/palettes/PaletteTables.h"
#include "core/util/AsciiText.h"

#include <array>
#include <string>
#include <vector>

namespace CssNames {

namespace {

struct Name {
    std::string_view name;
    ExColor::TColor color;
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
            // Puts the CSS value in place of the palette's, so darkseagreen enters the list as
            // #8FBC8F and not as #8FBC8B.
            for (const auto& [name, value] : CssValues)
                if (Chromapick::equalsIgnoringAsciiCase(name, named.name))
                    color = value;
            result.push_back({ named.name, color });
        }
        const ExColor::TColor rebeccapurple = ExColor::MakeColor(0x66, 0x33, 0x99);
        result.push_back({ "rebeccapurple", rebeccapurple });
        return result;
    }();
    return table;
}

} // namespace

std::optional<ExColor::TColor> colorOfName(std::string_view name)
{
    // Turns a spelling into the one the list holds: "Grey" becomes "gray", but "lightgray" becomes
    // "lightgrey". No target is itself listed as a spelling, so one pass is enough.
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
    std::string_view name;
    // The first match wins, so #00FFFF gives aqua and not cyan, which stands later.
    for (const Name& entry : names())
        if (entry.color == color && name.empty())
            name = entry.name;
    if (name.empty())
        name = NearestName::nearestNamedColor(color).color->name;
    // Lowering is needed because the table's "Fuchsia" starts with a capital.
    std::string lowered(name);
    for (char& c : lowered)
        c = Chromapick::asciiLower(c);
    return lowered;
}

} // namespace CssNames
