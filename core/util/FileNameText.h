#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// File names are bytes; a name need not be UTF-8. These let a UI hold any name as UTF-16 text and give
// it back byte for byte.
namespace Chromapick {

// One character decoded from the start of UTF-8 text: its length in bytes, 0 when the text does not
// start with a valid, shortest-form sequence of a character outside the surrogates (or is empty).
struct Utf8Character {
    std::size_t length = 0;
    char32_t code = 0;
};
Utf8Character decodeUtf8(std::string_view text);

// Valid UTF-8 becomes its characters; each other byte b becomes the lone surrogate U+DC00 + b
// (U+DC80 to U+DCFF), as no valid text holds one.
std::u16string fileNameToUtf16(std::string_view bytes);
// The reverse: those lone surrogates become their bytes again, the rest UTF-8 (any other lone
// surrogate as U+FFFD).
std::string fileNameFromUtf16(std::u16string_view text);
// The text to show for such a name: each byte that is no UTF-8 as U+FFFD.
std::u16string fileNameForDisplay(std::u16string_view text);

} // namespace Chromapick
