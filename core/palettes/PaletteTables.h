#pragma once

#include "core/color/ExColor.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The four standard palettes as constant data, and the cells they turn into (fill and hint text).
// Texts are UTF-8.
namespace PaletteTables {

struct PaletteCell {
    ExColor::TColor Color;
    std::string Hint;

    friend bool operator==(const PaletteCell&, const PaletteCell&) = default;
};

// A colour given by its name and its value text "#RRGGBB" (upper-case hexadecimal, red first).
struct NamedColor {
    std::string_view name;
    std::string_view valueText;
};

// One of the sixteen basic colours: components 0..255 and the complete hint text.
struct BasicColor {
    int red;
    int green;
    int blue;
    std::string_view hint;
};

// The four standard palettes, in the order of the palette window's selector.
enum class Palette { WebSafe, Basic, Named, System };
inline constexpr int PaletteCount = 4;

struct PaletteInfo {
    Palette palette;
    std::string_view selectorItem; // the palette window's selector text
    std::string_view cliName; // the name chromapick-cli takes
};

// In selector order: "安全色色盘", "十六色色盘", "IE4+预命名颜色", "WIN-用户系统色盘".
inline constexpr std::array<PaletteInfo, PaletteCount> Palettes { {
    { Palette::WebSafe, "安全色色盘", "web" },
    { Palette::Basic, "十六色色盘", "basic" },
    { Palette::Named, "IE4+预命名颜色", "named" },
    { Palette::System, "WIN-用户系统色盘", "system" },
} };
static_assert([] {
    for (std::size_t n = 0; n < Palettes.size(); ++n) {
        if (static_cast<std::size_t>(Palettes[n].palette) != n)
            return false;
    }
    return true;
}());

// The palette of selector item 0..3; nullopt for -1 (no item selected) or any other index.
std::optional<Palette> paletteOfSelectorItem(int item);

// Both the components (0, 51, 102, 153, 204, 255) and the hint texts of the web-safe palette.
inline constexpr std::array<std::string_view, 6> WebSafeSteps = { "00", "33", "66", "99", "CC", "FF" };

extern const std::array<BasicColor, 16> BasicColors;
extern const std::array<NamedColor, 140> NamedColors;
extern const std::array<NamedColor, 28> SystemColors;

// Characters 2-3, 4-5 and 6-7 of "#RRGGBB" as red, green, blue; anything after the seventh character is
// ignored. Throws Chromapick::ConvertError "'<pair>' is not a valid integer value" when a pair is not two
// hexadecimal digits (a text shorter than seven characters included).
ExColor::TColor ValueTextToColor(std::string_view valueText);

// "颜色名称：<name>,颜色值：<value text>"
std::string namedColorHint(const NamedColor& color);

// The cells of a palette in display order (216, 16, 140 and 28 cells).
std::vector<PaletteCell> paletteCells(Palette palette);

} // namespace PaletteTables
