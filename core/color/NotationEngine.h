#pragma once

#include "core/color/ColorText.h"
#include "core/color/ExColor.h"

#include <span>
#include <string>
#include <string_view>

// Every notation the program writes and reads, in one table: the six of the selector, the CSS Color 4
// functions, CMYK, the code notations and the CSS names. The copy menu, chromapick-cli and the palette
// files all write and read through it. The readers of the forms are NotationReaders.
namespace NotationEngine {

enum class NotationId {
    Rgb,
    Html,
    HslWin,
    Hex,
    Delphi,
    Hsv,
    CssRgb,
    CssHsl,
    CssHwb,
    Oklch,
    Oklab,
    Lab,
    Lch,
    Cmyk,
    FloatTriple,
    QColor,
    QmlRgba,
    GlslVec3,
    GlslVec4,
    Android,
    SwiftUi,
    CssName,
};

struct Notation {
    NotationId id;
    std::string_view name; // what chromapick-cli takes after --to
    std::string_view label; // the copy menu's item text
    std::string (*write)(ExColor::TColor);
    // nullptr where the text is rounded too far to name one colour (HSL(Win), HSV/HSB).
    ColorText::ReadResult (*read)(std::string_view);
};

// In menu order; the first six are the selector's notations in selector order.
std::span<const Notation> notations();

// By CLI name in any case; nullptr for an unknown name.
const Notation* findNotation(std::string_view name);
const Notation& notation(NotationId id);

// Reads a colour in any notation of the table that can be read, telling them apart by their form:
// a function name before "(", "#", "$", "0x" with six (BBGGRR) or eight (AARRGGBB) digits, a
// decimal point (the float triple), a CSS name, or R,G,B. Alpha, where a form has one, must be opaque.
// Colours outside sRGB by more than half a step of 255 are refused, not clipped.
ColorText::ReadResult readColor(std::string_view text);

} // namespace NotationEngine
