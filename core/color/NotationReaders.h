#pragma once

#include "core/color/ColorText.h"

#include <array>
#include <string_view>

// The readers of the notations, one a form, for NotationEngine's table. Each takes the whole text (blanks
// around it allowed) and names what is wrong when it reads no colour; alpha, where a form has one, must be
// opaque, and colours outside sRGB by more than half a step of 255 are refused, not clipped.
namespace NotationReaders {

using ColorText::ReadResult;

// sRGB fractions to the nearest 8-bit colour; refused (with the channel named) outside 0..1 by more
// than half a step of 255.
ReadResult colorOfFractions(const std::array<double, 3>& srgb);

// R,G,B, HTML, HEX and Delphi, as ColorText reads them.
ReadResult readSelectorNotation(std::string_view text);

// The CSS Color 4 functions; rgb() also in the legacy comma form of the R,G,B notation.
ReadResult readCssRgb(std::string_view text);
ReadResult readCssHsl(std::string_view text);
ReadResult readCssHwb(std::string_view text);
ReadResult readOklch(std::string_view text);
ReadResult readOklab(std::string_view text);
ReadResult readLab(std::string_view text);
ReadResult readLch(std::string_view text);
ReadResult readCmyk(std::string_view text);

// "R, G, B" as fractions 0..1.
ReadResult readFloatTriple(std::string_view text);

// The code notations: QColor(R, G, B), Qt.rgba(), vec3(), vec4(), 0xAARRGGBB and SwiftUI's Color(red:green:blue:).
ReadResult readQColor(std::string_view text);
ReadResult readQmlRgba(std::string_view text);
ReadResult readVec3(std::string_view text);
ReadResult readVec4(std::string_view text);
ReadResult readAndroid(std::string_view text);
ReadResult readSwiftUi(std::string_view text);

// CSS's other hexadecimal forms: #RGB, #RGBA and #RRGGBBAA (a text that begins with "#").
ReadResult readShortOrAlphaHex(std::string_view text);

// A CSS colour name, in any case.
ReadResult readCssName(std::string_view text);

} // namespace NotationReaders
