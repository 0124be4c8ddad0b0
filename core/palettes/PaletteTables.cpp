/*
 * Holds the colour tables of the standard palettes and turns them into cells, each a fill colour
 * with its hint text. A request enters at paletteCells, which picks the builder for the palette:
 * the web-safe colours are generated from six steps, the basic ones are copied from ready
 * components, and the named and system ones are parsed from their "#RRGGBB" texts. Parsing runs
 * through one chain, from ValueTextToColor over pairAt to hexPairValue, where a malformed pair
 * becomes an exception. Cells are built anew on each call, and their order is the order of the
 * tables.
 */
#include "core/palettes/PaletteTables.h"

#include "core/util/AsciiText.h"
#include "core/util/ConvertError.h"

namespace PaletteTables {

// The components and the hint state the same colour twice and nothing derives one from the other,
// so both must be changed together: Silver has 192 three times and C0C0C0 in its text, as 12 * 16
// + 0 = 192. The order of the rows is the display order.
const std::array<BasicColor, 16> BasicColors = { {
    { 0, 0, 0, "颜色名称：Black,颜色值：#000000" },
    { 255, 255, 255, "颜色名称：White,颜色值：#FFFFFF" },
    { 255, 0, 0, "颜色名称：Red,颜色值：#FF0000" },
    { 255, 255, 0, "颜色名称：Yellow,颜色值：#FFFF00" },
    { 0, 255, 0, "颜色名称：Lime,颜色值：#00FF00" },
    { 0, 255, 255, "颜色名称：Aqua,颜色值：#00FFFF" },
    { 0, 0, 255, "颜色名称：Blue,颜色值：#0000FF" },
    { 255, 0, 255, "颜色名称：Fuchsia,颜色值：#FF00FF" },
    { 128, 128, 128, "颜色名称：Gray,颜色值：#808080" },
    { 192, 192, 192, "颜色名称：Silver,颜色值：#C0C0C0" },
    { 128, 0, 0, "颜色名称：Maroon,颜色值：#800000" },
    { 128, 128, 0, "颜色名称：Olive,颜色值：#808000" },
    { 0, 128, 0, "颜色名称：Green,颜色值：#008000" },
    { 0, 128, 128, "颜色名称：Teal,颜色值：#008080" },
    { 0, 0, 128, "颜色名称：Navy,颜色值：#000080" },
    { 128, 0, 128, "颜色名称：Purple,颜色值：#800080" },
} };

// The extended colour keywords less the seven "grey" spellings except lightgrey. "Fuchsia" keeps its
// capital letter and "darkseagreen" its own value: both are what users of this palette have always seen.
const std::array<NamedColor, 140> NamedColors = { {
    { "aliceblue", "#F0F8FF" },
    { "antiquewhite", "#FAEBD7" },
    { "aqua", "#00FFFF" },
    { "aquamarine", "#7FFFD4" },
    { "azure", "#F0FFFF" },
    { "beige", "#F5F5DC" },
    { "bisque", "#FFE4C4" },
    { "black", "#000000" },
    { "blanchedalmond", "#FFEBCD" },
    { "blue", "#0000FF" },
    { "blueviolet", "#8A2BE2" },
    { "brown", "#A52A2A" },
    { "burlywood", "#DEB887" },
    { "cadetblue", "#5F9EA0" },
    { "chartreuse", "#7FFF00" },
    { "chocolate", "#D2691E" },
    { "coral", "#FF7F50" },
    { "cornflowerblue", "#6495ED" },
    { "cornsilk", "#FFF8DC" },
    { "crimson", "#DC143C" },
    { "cyan", "#00FFFF" },
    { "darkblue", "#00008B" },
    { "darkcyan", "#008B8B" },
    { "darkgoldenrod", "#B8860B" },
    { "darkgray", "#A9A9A9" },
    { "darkgreen", "#006400" },
    { "darkkhaki", "#BDB76B" },
    { "darkmagenta", "#8B008B" },
    { "darkolivegreen", "#556B2F" },
    { "darkorange", "#FF8C00" },
    { "darkorchid", "#9932CC" },
    { "darkred", "#8B0000" },
    { "darksalmon", "#E9967A" },
    { "darkseagreen", "#8FBC8B" },
    { "darkslateblue", "#483D8B" },
    { "darkslategray", "#2F4F4F" },
    { "darkturquoise", "#00CED1" },
    { "darkviolet", "#9400D3" },
    { "deeppink", "#FF1493" },
    { "deepskyblue", "#00BFFF" },
    { "dimgray", "#696969" },
    { "dodgerblue", "#1E90FF" },
    { "firebrick", "#B22222" },
    { "floralwhite", "#FFFAF0" },
    { "forestgreen", "#228B22" },
    { "Fuchsia", "#FF00FF" },
    { "gainsboro", "#DCDCDC" },
    { "ghostwhite", "#F8F8FF" },
    { "gold", "#FFD700" },
    { "goldenrod", "#DAA520" },
    { "gray", "#808080" },
    { "green", "#008000" },
    { "greenyellow", "#ADFF2F" },
    { "honeydew", "#F0FFF0" },
    { "hotpink", "#FF69B4" },
    { "indianred", "#CD5C5C" },
    { "indigo", "#4B0082" },
    { "ivory", "#FFFFF0" },
    { "khaki", "#F0E68C" },
    { "lavender", "#E6E6FA" },
    { "lavenderblush", "#FFF0F5" },
    { "lawngreen", "#7CFC00" },
    { "lemonchiffon", "#FFFACD" },
    { "lightblue", "#ADD8E6" },
    { "lightcoral", "#F08080" },
    { "lightcyan", "#E0FFFF" },
    { "lightgoldenrodyellow", "#FAFAD2" },
    { "lightgreen", "#90EE90" },
    { "lightgrey", "#D3D3D3" },
    { "lightpink", "#FFB6C1" },
    { "lightsalmon", "#FFA07A" },
    { "lightseagreen", "#20B2AA" },
    { "lightskyblue", "#87CEFA" },
    { "lightslategray", "#778899" },
    { "lightsteelblue", "#B0C4DE" },
    { "lightyellow", "#FFFFE0" },
    { "lime", "#00FF00" },
    { "limegreen", "#32CD32" },
    { "linen", "#FAF0E6" },
    { "magenta", "#FF00FF" },
    { "maroon", "#800000" },
    { "mediumaquamarine", "#66CDAA" },
    { "mediumblue", "#0000CD" },
    { "mediumorchid", "#BA55D3" },
    { "mediumpurple", "#9370DB" },
    { "mediumseagreen", "#3CB371" },
    { "mediumslateblue", "#7B68EE" },
    { "mediumspringgreen", "#00FA9A" },
    { "mediumturquoise", "#48D1CC" },
    { "mediumvioletred", "#C71585" },
    { "midnightblue", "#191970" },
    { "mintcream", "#F5FFFA" },
    { "mistyrose", "#FFE4E1" },
    { "moccasin", "#FFE4B5" },
    { "navajowhite", "#FFDEAD" },
    { "navy", "#000080" },
    { "oldlace", "#FDF5E6" },
    { "olive", "#808000" },
    { "olivedrab", "#6B8E23" },
    { "orange", "#FFA500" },
    { "orangered", "#FF4500" },
    { "orchid", "#DA70D6" },
    { "palegoldenrod", "#EEE8AA" },
    { "palegreen", "#98FB98" },
    { "paleturquoise", "#AFEEEE" },
    { "palevioletred", "#DB7093" },
    { "papayawhip", "#FFEFD5" },
    { "peachpuff", "#FFDAB9" },
    { "peru", "#CD853F" },
    { "pink", "#FFC0CB" },
    { "plum", "#DDA0DD" },
    { "powderblue", "#B0E0E6" },
    { "purple", "#800080" },
    { "red", "#FF0000" },
    { "rosybrown", "#BC8F8F" },
    { "royalblue", "#4169E1" },
    { "saddlebrown", "#8B4513" },
    { "salmon", "#FA8072" },
    { "sandybrown", "#F4A460" },
    { "seagreen", "#2E8B57" },
    { "seashell", "#FFF5EE" },
    { "sienna", "#A0522D" },
    { "silver", "#C0C0C0" },
    { "skyblue", "#87CEEB" },
    { "slateblue", "#6A5ACD" },
    { "slategray", "#708090" },
    { "snow", "#FFFAFA" },
    { "springgreen", "#00FF7F" },
    { "steelblue", "#4682B4" },
    { "tan", "#D2B48C" },
    { "teal", "#008080" },
    { "thistle", "#D8BFD8" },
    { "tomato", "#FF6347" },
    { "turquoise", "#40E0D0" },
    { "violet", "#EE82EE" },
    { "wheat", "#F5DEB3" },
    { "white", "#FFFFFF" },
    { "whitesmoke", "#F5F5F5" },
    { "yellow", "#FFFF00" },
    { "yellowgreen", "#9ACD32" },
} };

// Fixed values, so the table reads the same on every desktop; the running desktop's colours are never
// consulted.
const std::array<NamedColor, 28> SystemColors = { {
    { "windowtext", "#000000" },
    { "windowframe", "#000000" },
    { "window", "#FFFFFF" },
    { "threedshadow", "#ACA899" },
    { "buttonshadow", "#ACA899" },
    { "threedlightshadow", "#F1EFE2" },
    { "threedhighlight", "#FFFFFF" },
    { "threedface", "#ECE9D8" },
    { "threeddarkshadow", "#716F64" },
    { "scrollbar", "#D4D0C8" },
    { "menutext", "#000000" },
    { "menu", "#000000" },
    { "infotext", "#FFFFFF" },
    { "infobackground", "#FFFFE1" },
    { "inactivecaptiontext", "#D8E4F8" },
    { "inactivecaption", "#7A96DF" },
    { "inactiveborder", "#D4D0C8" },
    { "highlighttext", "#FFFFFF" },
    { "highlight", "#316AC5" },
    { "graytext", "#ACA899" },
    { "captiontext", "#FFFFFF" },
    { "buttontext", "#000000" },
    { "buttonhighlight", "#FFFFFF" },
    { "buttonface", "#ECE9D8" },
    { "background", "#004E98" },
    { "appworkspace", "#808080" },
    { "activecaption", "#0054E3" },
    { "activeborder", "#D4D0C8" },
} };

namespace {

// Gives 0..255 for two hexadecimal digits in either case or mix accepted by hexDigitValue; "8F"
// gives 8 * 16 + 15 = 143. A negative digit value marks a character that is no digit. A wrong
// length and a bad digit both fall through to the one throw, which passes the pair on for the
// message.
int hexPairValue(std::string_view pair)
{
    if (pair.size() == 2) {
        const int high = Chromapick::hexDigitValue(pair[0]);
        const int low = Chromapick::hexDigitValue(pair[1]);
        if (high >= 0 && low >= 0)
            return high * 16 + low;
    }
    throw Chromapick::invalidIntegerError(pair);
}

// Gives up to two characters from a position. The bounds test matters because substr throws
// std::out_of_range for a position beyond the end; an empty view instead lets hexPairValue raise
// the conversion error that callers are told to expect. For "#12345" the pair at 5 is the single
// character "5", which hexPairValue rejects by its length.
std::string_view pairAt(std::string_view text, std::size_t position)
{
    return position < text.size() ? text.substr(position, 2) : std::string_view();
}

// Blue runs fastest and red slowest, so the cell index is 36 * red step + 6 * green step + blue
// step: index 8 is steps 0, 1, 2, that is #003366. PaletteGeometry places cells by this index in
// blocks of 36 with six to a row, so each block shows one red and each row in it one green.
// Swapping the loops would rearrange the colours on the screen.
std::vector<PaletteCell> webSafeCells()
{
    std::vector<PaletteCell> cells;
    cells.reserve(WebSafeSteps.size() * WebSafeSteps.size() * WebSafeSteps.size());
    for (const auto red : WebSafeSteps) {
        for (const auto green : WebSafeSteps) {
            for (const auto blue : WebSafeSteps) {
                // The steps serve twice, as text for the hint and as pairs for the components, so
                // the two cannot disagree. The string belongs to this iteration and can be moved
                // into the cell.
                std::string hint = "#";
                hint.append(red).append(green).append(blue);
                cells.push_back({ ExColor::MakeColor(hexPairValue(red), hexPairValue(green), hexPairValue(blue)),
                    std::move(hint) });
            }
        }
    }
    return cells;
}

// Takes the hint whole from the table, unlike namedCells, which composes it. The copy into a
// std::string gives the cell its own text.
std::vector<PaletteCell> basicCells()
{
    std::vector<PaletteCell> cells;
    cells.reserve(BasicColors.size());
    for (const auto& color : BasicColors)
        cells.push_back({ ExColor::MakeColor(color.red, color.green, color.blue), std::string(color.hint) });
    return cells;
}

// Serves both the named and the system table; N comes from the array's type, so a table of another
// length needs no change here. Each value text is parsed on the way, and a malformed one would
// throw and yield no cells at all.
template <std::size_t N> std::vector<PaletteCell> namedCells(const std::array<NamedColor, N>& table)
{
    std::vector<PaletteCell> cells;
    cells.reserve(N);
    for (const auto& color : table)
        cells.push_back({ ValueTextToColor(color.valueText), namedColorHint(color) });
    return cells;
}

} // namespace

// Positions 1, 3 and 5 skip the leading character, which is not examined. "#F0F8FF" gives the
// pairs F0, F8 and FF, so 240, 248 and 255. The pairs are read in separate statements to fix their
// order: with several bad pairs, the exception names the leftmost.
ExColor::TColor ValueTextToColor(std::string_view valueText)
{
    const int red = hexPairValue(pairAt(valueText, 1));
    const int green = hexPairValue(pairAt(valueText, 3));
    const int blue = hexPairValue(pairAt(valueText, 5));
    return ExColor::MakeColor(red, green, blue);
}

// Uses name and value text just as the table spells them, so the entry "Fuchsia" keeps its capital
// in the hint.
std::string namedColorHint(const NamedColor& color)
{
    std::string hint = "颜色名称：";
    hint.append(color.name).append(",颜色值：").append(color.valueText);
    return hint;
}

std::optional<Palette> paletteOfSelectorItem(int item)
{
    // The range test has to come before the cast, since -1 as std::size_t would be a huge index.
    // The lookup relies on the header's static_assert, which ties the order of Palettes to that of
    // the enum.
    if (item < 0 || item >= PaletteCount)
        return std::nullopt;
    return Palettes[static_cast<std::size_t>(item)].palette;
}

std::vector<PaletteCell> paletteCells(Palette palette)
{
    // Without a default label, compilers that check enum switches can warn when a new palette has
    // no case. The return after the switch covers a value outside the enumerators with an empty
    // list.
    switch (palette) {
    case Palette::WebSafe:
        return webSafeCells();
    case Palette::Basic:
        return basicCells();
    case Palette::Named:
        return namedCells(NamedColors);
    case Palette::System:
        return namedCells(SystemColors);
    }
    return {};
}

} // namespace PaletteTables
