#pragma once

#include "core/color/ExColor.h"

#include <optional>
#include <string>
#include <string_view>

// Reading a colour back from the texts that people and the exact notations write.
namespace ColorText {

struct ReadResult {
    std::optional<ExColor::TColor> color;
    std::string
        problem; // what is wrong with the text when there is no colour, for "'<text>' is not a colour: <problem>"
};

// Accepts, after blanks around the text are dropped: "R,G,B" and "rgb(R,G,B)" (each component in the
// integer syntax of StrToInt, blanks around it allowed, 0..255), "#RRGGBB" and "RRGGBB" (HTML),
// "0xBBGGRR" (HEX) and "$00BBGGRR" or "$BBGGRR" (Delphi); hexadecimal digits in either case. The
// rounded notations (HSL(Win), HSV/HSB) are not read. The empty text is no colour.
ReadResult readColor(std::string_view text);

} // namespace ColorText
