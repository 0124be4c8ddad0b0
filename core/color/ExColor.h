#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Colour values and their six text notations. Pure functions; an invalid number inside a text
// raises Chromapick::ConvertError "'<piece>' is not a valid integer value".
namespace ExColor {

// 0x00BBGGRR: red in the lowest byte; the top byte is ignored everywhere.
using TColor = std::uint32_t;

// The index of the notation selector; -1 (or any value outside 0..5) means none is selected.
enum ColorNotation : int {
    NotationNone = -1,
    NotationRGB = 0,
    NotationHTML = 1,
    NotationHSLWin = 2,
    NotationHEX = 3,
    NotationDelphi = 4,
    NotationHSV = 5,
};
inline constexpr int NotationCount = 6;

// The scale of all three components of HSL(Win).
inline constexpr int HSLWinScale = 240;

constexpr TColor MakeColor(int red, int green, int blue)
{
    return static_cast<TColor>(red & 0xFF) | static_cast<TColor>(green & 0xFF) << 8
        | static_cast<TColor>(blue & 0xFF) << 16;
}
constexpr int RedOf(TColor color)
{
    return static_cast<int>(color & 0xFF);
}
constexpr int GreenOf(TColor color)
{
    return static_cast<int>(color >> 8 & 0xFF);
}
constexpr int BlueOf(TColor color)
{
    return static_cast<int>(color >> 16 & 0xFF);
}

struct HSV {
    double hue; // degrees in [0, 360], NaN for a grey
    double saturation; // 0..1
    double value; // 0..1
};
struct HSL {
    double hue; // [0, 1]
    double saturation; // 0..1
    double lightness; // 0..1
};
struct WinHSL {
    int hue; // 0..240
    int saturation; // 0..240
    int lightness; // 0..240
};
struct RgbComponents {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

// component / 255 as the conversions hold it: a double rounded from the 64-bit quotient.
double ComponentFraction(std::int32_t component);

// Numeric conversions; red, green, blue fractions in 0..1.
HSV RGBToHSV(double red, double green, double blue);
HSL RGBToHSL(TColor color);
WinHSL RGBToWinHSL(TColor color);

// "R,G,B" split at the first and the last ","; nullopt for the empty text. Throws ConvertError.
std::optional<RgbComponents> SplitRgbText(std::string_view rgbText);

// RgbText converters: the empty text for an empty input. Throw ConvertError.
std::string RgbTextToHTML(std::string_view rgbText);
std::string RgbTextToHSLWin(std::string_view rgbText);
std::string RgbTextToHEX(std::string_view rgbText);
std::string RgbTextToDelphi(std::string_view rgbText);
std::string RgbTextToHSV(std::string_view rgbText);

// TColor converters.
std::string ColorToRgbText(TColor color);
std::string ColorToHTML(TColor color);
std::string ColorToHSLWin(TColor color);
std::string ColorToHEX(TColor color);
std::string ColorToDelphi(TColor color);
std::string ColorToHSV(TColor color);

// The RGB notation of an RgbText is the text itself, unchecked.
std::string RgbTextToRgbText(std::string_view rgbText);

// Everything the program knows of one notation.
struct NotationInfo {
    ColorNotation notation; // the selector index
    std::string_view label; // the selector's item text
    std::string_view cliName; // the name chromapick-cli takes and shows
    std::string (*fromColor)(TColor);
    std::string (*fromRgbText)(std::string_view); // throws ConvertError
};

// Every notation in selector order: Notations[n].notation == n.
inline constexpr std::array<NotationInfo, NotationCount> Notations { {
    { NotationRGB, "RGB", "rgb", ColorToRgbText, RgbTextToRgbText },
    { NotationHTML, "HTML", "html", ColorToHTML, RgbTextToHTML },
    { NotationHSLWin, "HSL(Win)", "hslwin", ColorToHSLWin, RgbTextToHSLWin },
    { NotationHEX, "HEX", "hex", ColorToHEX, RgbTextToHEX },
    { NotationDelphi, "Delphi", "delphi", ColorToDelphi, RgbTextToDelphi },
    { NotationHSV, "HSV/HSB", "hsv", ColorToHSV, RgbTextToHSV },
} };
static_assert([] {
    for (std::size_t n = 0; n < Notations.size(); ++n) {
        if (Notations[n].notation != static_cast<int>(n))
            return false;
    }
    return true;
}());

// The entry of a selector index; nullptr when the index names no notation (none selected).
const NotationInfo* FindNotation(int notation);

// The converter of a notation; nullopt when no notation is selected.
std::optional<std::string> ColorToNotation(TColor color, ColorNotation notation);
// The same from an RgbText. Throws ConvertError.
std::optional<std::string> RgbTextToNotation(std::string_view rgbText, ColorNotation notation);

} // namespace ExColor
