/*
 * Turns a typed colour text into a TColor or a reason why it is none. readColor trims the text,
 * tries one form after another and hands the body to readComponents for decimal triples or to
 * readHex for "#" and "0x"; their ReadResult is passed on unchanged. The order of the tests
 * matters, since it decides which message a malformed text gets. No state is kept between calls.
 */
#include "core/color/ColorText.h"

#include "core/util/AsciiText.h"
#include "core/util/StrToInt.h"

#include <array>

namespace ColorText {

namespace {

constexpr std::string_view Forms = "write R,G,B, rgb(R,G,B), #RRGGBB, RRGGBB, 0xBBGGRR or $00BBGGRR";

ReadResult problem(std::string text)
{
    return { std::nullopt, std::move(text) };
}

// The value of exactly `digits` hexadecimal digits, or nullopt.
std::optional<std::uint32_t> hexValue(std::string_view text, std::size_t digits)
{
    // Callers ask for six or eight digits, so the shifts below never push a digit out of the 32
    // bits.
    if (text.size() != digits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = Chromapick::hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // The shift binds tighter than the "|": "1F" gives 1, then 16 | 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Here the highest pair of digits is red, while a TColor keeps red in its lowest byte, so the
// pairs change places: 0xFF8000 becomes the TColor 0x000080FF.
ExColor::TColor fromRedFirst(std::uint32_t rrggbb)
{
    return ExColor::MakeColor(
        static_cast<int>(rrggbb >> 16), static_cast<int>(rrggbb >> 8 & 0xFF), static_cast<int>(rrggbb & 0xFF));
}

ReadResult readComponents(std::string_view text)
{
    static constexpr std::array<std::string_view, 3> names = { "red", "green", "blue" };
    std::array<int, 3> components {};
    std::size_t count = 0;
    for (std::size_t start = 0;; ++count) {
        const std::size_t comma = text.find(',', start);
        // For the last piece comma is npos; the difference is then still far larger than the text,
        // and substr cuts it at the end.
        const std::string_view piece = text.substr(start, comma - start);
        // Pieces after the third are counted but not parsed, so "1,2,3,x" is reported as having
        // four components, not as holding a bad number.
        if (count < components.size()) {
            const std::string_view number = Chromapick::trimmedBlanks(piece);
            const std::optional<std::int32_t> value = Chromapick::TryStrToInt(number);
            if (!value)
                return problem(
                    "the " + std::string(names[count]) + " component '" + std::string(number) + "' is not an integer");
            if (*value < 0 || *value > 255)
                return problem("the " + std::string(names[count]) + " component " + std::to_string(*value)
                    + " lies outside 0..255");
            components[count] = *value;
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // The break skips the loop's ++count, so count is the index of the last piece: "1,2" leaves 1
    // and is reported as two components.
    if (count + 1 != components.size())
        return problem("it has " + std::to_string(count + 1) + " components where R,G,B has three");
    return { ExColor::MakeColor(components[0], components[1], components[2]), {} };
}

ReadResult readHex(std::string_view digits, std::string_view prefix, std::string_view order, bool redFirst)
{
    const std::optional<std::uint32_t> value = hexValue(digits, 6);
    if (!value)
        return problem(
            "'" + std::string(prefix) + "' must be followed by six hexadecimal digits (" + std::string(order) + ")");
    // Digits in BBGGRR order already have the layout of a TColor, so that case needs only the
    // cast.
    return { redFirst ? fromRedFirst(*value) : static_cast<ExColor::TColor>(*value), {} };
}

} // namespace

ReadResult readColor(std::string_view text)
{
    text = Chromapick::trimmedBlanks(text);
    if (text.empty())
        return problem("the text is empty; " + std::string(Forms));
    if (Chromapick::startsWithIgnoringAsciiCase(text, "rgb(")) {
        // This also guards the length below: "rgb(" alone ends in "(" and is refused, so the text
        // has at least five characters and size() - 5 cannot wrap.
        if (text.back() != ')')
            return problem("'rgb(' must end with ')'");
        return readComponents(text.substr(4, text.size() - 5));
    }
    // Must come before the comma test: "210,50%80%" has a comma too and would otherwise be blamed
    // on its green component.
    if (text.find('%') != std::string_view::npos)
        return problem("HSV/HSB texts are rounded and are not read back; " + std::string(Forms));
    if (text.find(',') != std::string_view::npos)
        return readComponents(text);
    if (text.front() == '#')
        return readHex(text.substr(1), "#", "RRGGBB", true);
    if (Chromapick::startsWithIgnoringAsciiCase(text, "0x"))
        return readHex(text.substr(2), "0x", "BBGGRR", false);
    if (text.front() == '$') {
        const std::string_view digits = text.substr(1);
        if (const auto value = hexValue(digits, 8)) {
            // Eight digits fill all 32 bits, so a top byte survives the parsing: $FF0000FF is
            // refused here, $000000FF is red.
            if (*value > 0xFFFFFFu)
                return problem("a Delphi colour with a top byte other than 00 names no RGB colour");
            return { static_cast<ExColor::TColor>(*value), {} };
        }
        if (const auto value = hexValue(digits, 6))
            return { static_cast<ExColor::TColor>(*value), {} };
        return problem("'$' must be followed by eight hexadecimal digits (00BBGGRR)");
    }
    // Bare digits come last, when no prefix, comma or percent sign has claimed the text; "123456"
    // is therefore hexadecimal with red 0x12.
    if (const auto value = hexValue(text, 6))
        return { fromRedFirst(*value), {} };
    return problem(std::string(Forms));
}

} // namespace ColorText
