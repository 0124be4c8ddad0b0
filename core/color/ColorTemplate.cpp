/*
 * Checks and renders the user's templates through one table of placeholders. Both public functions
 * run the same walk over the text, so a template that passes the check is also one that renders.
 * The walk takes one piece at a time, a doubled brace, a run of plain text or a placeholder, and
 * stops at the first error with its column. Placeholders find their row by name, and the row
 * supplies the function that computes the value and the way it is written.
 */
#include "core/color/ColorTemplate.h"

#include "core/color/CssSpaces.h"
#include "core/color/NumberText.h"

#include <array>
#include <cmath>

namespace ColorTemplate {

using ExColor::TColor;

namespace {

// The kind decides how a value is written: Integer as a whole number unless decimals are asked
// for, Hex as ready-made digits that accept no decimals, Number through the decimal formatters.
enum class Kind { Integer, Hex, Number };

// A Hex row sets only `hexText` and the other kinds set only `value`, so `kind` must be looked at
// before either pointer is called.
struct Placeholder {
    std::string_view name;
    Kind kind;
    int decimals; // the default for a Number
    double (*value)(TColor);
    std::string (*hexText)(TColor) = nullptr;
};

// The component must lie in 0..255, since its upper part indexes the 16 digits directly: 175 is 10
// * 16 + 15 and gives "AF".
std::string hexPair(int component)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    return { digits[component >> 4], digits[component & 0xF] };
}

// The array size must equal the number of rows. A spare row would be zeroed, with an empty name
// that "{}" matches and a null function behind it. Percentages are scaled by 100 here because
// CssSpaces returns fractions.
const std::array<Placeholder, 32> Placeholders { {
    { "r", Kind::Integer, 0, [](TColor c) { return double(ExColor::RedOf(c)); } },
    { "g", Kind::Integer, 0, [](TColor c) { return double(ExColor::GreenOf(c)); } },
    { "b", Kind::Integer, 0, [](TColor c) { return double(ExColor::BlueOf(c)); } },
    { "rx", Kind::Hex, 0, nullptr, [](TColor c) { return hexPair(ExColor::RedOf(c)); } },
    { "gx", Kind::Hex, 0, nullptr, [](TColor c) { return hexPair(ExColor::GreenOf(c)); } },
    { "bx", Kind::Hex, 0, nullptr, [](TColor c) { return hexPair(ExColor::BlueOf(c)); } },
    { "hex", Kind::Hex, 0, nullptr,
        [](TColor c) {
            return hexPair(ExColor::RedOf(c)) + hexPair(ExColor::GreenOf(c)) + hexPair(ExColor::BlueOf(c));
        } },
    { "rf", Kind::Number, 4, [](TColor c) { return CssSpaces::srgbOf(c)[0]; } },
    { "gf", Kind::Number, 4, [](TColor c) { return CssSpaces::srgbOf(c)[1]; } },
    { "bf", Kind::Number, 4, [](TColor c) { return CssSpaces::srgbOf(c)[2]; } },
    { "hsl.h", Kind::Number, 2, [](TColor c) { return CssSpaces::hslOf(c)[0]; } },
    { "hsl.s", Kind::Number, 2, [](TColor c) { return CssSpaces::hslOf(c)[1] * 100; } },
    { "hsl.l", Kind::Number, 2, [](TColor c) { return CssSpaces::hslOf(c)[2] * 100; } },
    { "hwb.h", Kind::Number, 2, [](TColor c) { return CssSpaces::hwbOf(c)[0]; } },
    { "hwb.w", Kind::Number, 2, [](TColor c) { return CssSpaces::hwbOf(c)[1] * 100; } },
    { "hwb.b", Kind::Number, 2, [](TColor c) { return CssSpaces::hwbOf(c)[2] * 100; } },
    { "oklab.l", Kind::Number, 5, [](TColor c) { return CssSpaces::oklabOf(c)[0]; } },
    { "oklab.a", Kind::Number, 5, [](TColor c) { return CssSpaces::oklabOf(c)[1]; } },
    { "oklab.b", Kind::Number, 5, [](TColor c) { return CssSpaces::oklabOf(c)[2]; } },
    { "oklch.l", Kind::Number, 5, [](TColor c) { return CssSpaces::oklchOf(c)[0]; } },
    { "oklch.c", Kind::Number, 5, [](TColor c) { return CssSpaces::oklchOf(c)[1]; } },
    { "oklch.h", Kind::Number, 3, [](TColor c) { return CssSpaces::oklchOf(c)[2]; } },
    { "lab.l", Kind::Number, 3, [](TColor c) { return CssSpaces::labOf(c)[0]; } },
    { "lab.a", Kind::Number, 3, [](TColor c) { return CssSpaces::labOf(c)[1]; } },
    { "lab.b", Kind::Number, 3, [](TColor c) { return CssSpaces::labOf(c)[2]; } },
    { "lch.l", Kind::Number, 3, [](TColor c) { return CssSpaces::lchOf(c)[0]; } },
    { "lch.c", Kind::Number, 3, [](TColor c) { return CssSpaces::lchOf(c)[1]; } },
    { "lch.h", Kind::Number, 3, [](TColor c) { return CssSpaces::lchOf(c)[2]; } },
    { "cmyk.c", Kind::Number, 2, [](TColor c) { return CssSpaces::cmykOf(c)[0] * 100; } },
    { "cmyk.m", Kind::Number, 2, [](TColor c) { return CssSpaces::cmykOf(c)[1] * 100; } },
    { "cmyk.y", Kind::Number, 2, [](TColor c) { return CssSpaces::cmykOf(c)[2] * 100; } },
    { "cmyk.k", Kind::Number, 2, [](TColor c) { return CssSpaces::cmykOf(c)[3] * 100; } },
} };

// The match is exact, including case, so "{R}" is unknown. The pointer refers into the constant
// table and needs no release.
const Placeholder* findPlaceholder(std::string_view name)
{
    for (const Placeholder& placeholder : Placeholders)
        if (placeholder.name == name)
            return &placeholder;
    return nullptr;
}

// Walks the template once, checking it; with a colour it also renders into `out`.
std::optional<TemplateError> walk(std::string_view text, const TColor* color, std::string* out)
{
    // Errors report characters while `i` counts bytes, so the two advance separately.
    std::size_t column = 1;
    const auto columnsOf = [](std::string_view piece) {
        std::size_t count = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a three-byte Chinese
        // character counts as one column.
        for (const char c : piece)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return count;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Doubled braces are tested before anything else; otherwise "{{" would be taken for the
        // start of a placeholder. "{{r}}" therefore gives the literal text "{r}".
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            if (out)
                *out += c;
            i += 2;
            column += 2;
            continue;
        }
        if (c == '}')
            return TemplateError { column, "'}' without '{'; write '}}' for a brace" };
        if (c != '{') {
            // When no brace follows, `next` is npos and substr cuts the oversized length at the
            // end of the text. The piece holds at least the current character, so the loop moves
            // on.
            const std::size_t next = text.find_first_of("{}", i);
            const std::string_view piece = text.substr(i, next - i);
            if (out)
                *out += piece;
            column += columnsOf(piece);
            i += piece.size();
            continue;
        }
        const std::size_t close = text.find('}', i);
        const std::size_t nextOpen = text.find('{', i + 1);
        // A second '{' before the next '}' means the first was left open: "{r {g}" is reported at
        // column 1, not as an odd name.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close))
            return TemplateError { column, "'{' without '}'; write '{{' for a brace" };
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        const std::size_t colon = inside.find(':');
        // Without a colon the position is npos, and substr then takes the whole inside as the
        // name.
        const std::string_view name = inside.substr(0, colon);
        const Placeholder* placeholder = findPlaceholder(name);
        if (!placeholder)
            return TemplateError { column, "unknown placeholder '{" + std::string(inside) + "}'" };
        int decimals = placeholder->decimals;
        bool exact = false;
        if (colon != std::string_view::npos) {
            const std::string_view digits = inside.substr(colon + 1);
            // The name is checked first, so a wrong name with decimals is reported as unknown, not
            // as a decimals error.
            if (placeholder->kind == Kind::Hex)
                return TemplateError { column, "'{" + std::string(name) + "}' takes no decimals" };
            // Just one digit passes: "{rf:}" and "{rf:10}" are both errors.
            if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9')
                return TemplateError { column,
                    "decimals after ':' must be one digit 0..9, not '" + std::string(digits) + "'" };
            decimals = digits[0] - '0';
            // Remembers that decimals were asked for, since "{rf:4}" equals the default in number
            // but keeps trailing zeros.
            exact = true;
        }
        if (out && color) {
            if (placeholder->kind == Kind::Hex)
                *out += placeholder->hexText(*color);
            else if (placeholder->kind == Kind::Integer && !exact)
                *out += std::to_string(std::lround(placeholder->value(*color)));
            else if (exact)
                *out += NumberText::fixedNumber(placeholder->value(*color), decimals);
            else
                *out += NumberText::shortNumber(placeholder->value(*color), decimals);
        }
        // The column moves only after the placeholder is finished, so the errors above point at
        // its opening brace.
        column += columnsOf(text.substr(i, close + 1 - i));
        i = close + 1;
    }
    return std::nullopt;
}

} // namespace

std::string TemplateError::text() const
{
    return "column " + std::to_string(column) + ": " + message;
}

std::optional<TemplateError> checkTemplate(std::string_view text)
{
    // Without a colour and an output the walk applies all its checks but computes no values.
    return walk(text, nullptr, nullptr);
}

std::optional<std::string> renderTemplate(std::string_view text, TColor color, TemplateError* error)
{
    std::string out;
    // On an error `out` may already hold the text before the bad spot; it is dropped, and the
    // caller gets no partial result.
    if (const auto problem = walk(text, &color, &out)) {
        if (error)
            *error = *problem;
        return std::nullopt;
    }
    return out;
}

} // namespace ColorTemplate
