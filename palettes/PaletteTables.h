#pragma once

#include "color/ExColor.h"

#include <array>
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

inline constexpr int PaletteCount = 4;
inline constexpr int WebSafePalette = 0;
inline constexpr int BasicPalette = 1;
inline constexpr int NamedPalette = 2;
inline constexpr int SystemPalette = 3;

// Both the components (0, 51, 102, 153, 204, 255) and the hint texts of the web-safe palette.
inline constexpr std::array<std::string_view, 6> WebSafeSteps = { "00", "33", "66", "99", "CC", "FF" };

extern const std::array<BasicColor, 16> BasicColors;
extern const std::array<NamedColor, 140> NamedColors;
extern const std::array<NamedColor, 28> SystemColors;

// The selector item texts in palette order: "安全色色盘", "十六色色盘", "IE4+预命名颜色", "WIN-用户系统色盘".
extern const std::array<std::string_view, PaletteCount> PaletteSelectorItems;

// Characters 2-3, 4-5 and 6-7 of "#RRGGBB" as red, green, blue; anything after the seventh character is
// ignored. Throws Chromapick::ConvertError "'<pair>' is not a valid integer value" when a pair is not two
// hexadecimal digits (a text shorter than seven characters included).
ExColor::TColor ValueTextToColor(std::string_view valueText);

// "颜色名称：<name>,颜色值：<value text>"
std::string NamedColorHint(const NamedColor& color);

// The cells of palette 0..3 in display order (216, 16, 140 and 28 cells); empty for any other index.
std::vector<PaletteCell> PaletteCells(int palette);

} // namespace PaletteTables
