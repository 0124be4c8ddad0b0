/*
 * Turns the text of one notation into an opaque sRGB colour, or into a message that says why not.
 * Most readers give readFunction a rule for each component and a conversion; it cuts the text
 * between the brackets into arguments, settles the alpha, checks the count, scales the values and
 * hands the converted fractions to colorOfFractions. That last step refuses what lies outside sRGB
 * and rounds the rest to bytes. The hex readers decode their digits themselves, while names and
 * selector forms go to CssNames and ColorText.
 */
#include "core/color/NotationReaders.h"

#include "core/color/CssSpaces.h"
#include "core/color/NumberText.h"
#include "core/palettes/CssNames.h"
#include "core/util/AsciiText.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NotationReaders {

using CssSpaces::Components;
using ExColor::TColor;

namespace {

ReadResult problem(std::string text)
{
    return { std::nullopt, std::move(text) };
}

// One argument of a colour function: a number with its unit ("", "%", an angle unit), or "none".
struct Argument {
    // The argument as it was typed, kept for the messages.
    std::string text;
    double value = 0;
    // In lower case and not checked while parsing; componentValue and opaque decide which units
    // they take.
    std::string unit;
    bool none = false;
};

struct Arguments {
    std::vector<Argument> components;
    // Filled by a value after "/", or by readFunction with a surplus last component.
    std::optional<Argument> alpha;
};

// Splits "50%" into 50 and "%", and "0.5turn" into 0.5 and "turn"; nullopt when no finite number
// stands at the front.
std::optional<Argument> parseArgument(std::string_view text)
{
    Argument argument { std::string(text), 0, {}, false };
    if (Chromapick::equalsIgnoringAsciiCase(text, "none")) {
        argument.none = true;
        return argument;
    }
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
    if (begin != end && *begin == '+')
        ++begin;
    // The fixed format reads no exponent: 1e3 gives the value 1 and the unit "e3", which is
    // refused later as unknown.
    const auto [ptr, error] = std::from_chars(begin, end, argument.value, std::chars_format::fixed);
    // from_chars also accepts "inf" and "nan", hence the second test.
    if (error != std::errc() || !std::isfinite(argument.value))
        return std::nullopt;
    argument.unit.assign(ptr, end);
    for (char& c : argument.unit)
        c = Chromapick::asciiLower(c);
    return argument;
}

bool isSeparator(char c)
{
    // With line breaks included, a function spread over several lines splits like one on a single
    // line.
    return Chromapick::isBlank(c) || c == ',' || c == '\n' || c == '\r';
}

// Splits the inside of "name(...)" at blanks and commas, with "/" before an alpha value.
std::optional<Arguments> parseArguments(std::string_view inside, std::string& why)
{
    Arguments result;
    bool afterSlash = false;
    std::size_t i = 0;
    while (i < inside.size()) {
        if (isSeparator(inside[i])) {
            ++i;
            continue;
        }
        if (inside[i] == '/') {
            if (afterSlash || result.components.empty()) {
                why = "a '/' must stand once, before the alpha value";
                return std::nullopt;
            }
            afterSlash = true;
            ++i;
            continue;
        }
        // The word also ends at a slash, so "0.5/1" splits without blanks. It has at least one
        // character, because separators and slashes were handled above, and so the loop always
        // moves on.
        std::size_t end = i;
        while (end < inside.size() && !isSeparator(inside[end]) && inside[end] != '/')
            ++end;
        const std::string_view word = inside.substr(i, end - i);
        const auto argument = parseArgument(word);
        if (!argument) {
            why = "'" + std::string(word) + "' is not a number";
            return std::nullopt;
        }
        if (afterSlash) {
            if (result.alpha) {
                why = "only one alpha value may follow '/'";
                return std::nullopt;
            }
            result.alpha = *argument;
        } else {
            result.components.push_back(*argument);
        }
        i = end;
    }
    return result;
}

// How one component reads: a plain number scaled by `numberScale`, a percentage by `percentScale`
// (per 100%), or a hue angle in degrees.
struct ComponentRule {
    std::string_view name;
    double numberScale;
    double percentScale; // 0: percentages are not allowed
    bool hue = false;
};

// On nullopt the reason is in `why`. A "none" counts as 0 whatever the rule.
std::optional<double> componentValue(const Argument& argument, const ComponentRule& rule, std::string& why)
{
    if (argument.none)
        return 0.0;
    if (rule.hue) {
        // Each factor is the number of degrees in one unit: 0.5turn and 200grad both give 180. The
        // angle is not brought into 0..360 here, and a percentage is refused because "%" is not
        // listed.
        static constexpr std::array<std::pair<std::string_view, double>, 5> units { { { "", 1 }, { "deg", 1 },
            { "grad", 0.9 }, { "rad", 180 / 3.14159265358979323846 }, { "turn", 360 } } };
        for (const auto& [unit, degrees] : units)
            if (argument.unit == unit)
                return argument.value * degrees;
        why = "the " + std::string(rule.name) + " '" + argument.text + "' must be a number or an angle";
        return std::nullopt;
    }
    if (argument.unit.empty())
        return argument.value * rule.numberScale;
    // With the OKLCH chroma scale of 0.4, 50% gives 50 / 100 × 0.4 = 0.2.
    if (argument.unit == "%" && rule.percentScale != 0)
        return argument.value / 100 * rule.percentScale;
    why = "the " + std::string(rule.name) + " '" + argument.text + "' must be a number"
        + (rule.percentScale != 0 ? " or a percentage" : "");
    return std::nullopt;
}

bool opaque(const std::optional<Argument>& alpha)
{
    if (!alpha || alpha->none)
        return true;
    // The match is exact: 1, 1.0000 and 100% pass, 0.999 does not.
    return (alpha->unit.empty() && alpha->value == 1) || (alpha->unit == "%" && alpha->value == 100);
}

// Where a function takes its alpha: nowhere, after "/" or as one more component (CSS's legacy commas),
// or always as its last component (Qt.rgba, vec4).
enum class AlphaForm { None, Optional, Last };

// Reads "name(a b c [/ alpha])" with the given rules; `convert` turns the values into sRGB fractions.
template <std::size_t N, typename Convert>
ReadResult readFunction(std::string_view text, std::string_view form, const std::array<ComponentRule, N>& rules,
    AlphaForm alphaForm, Convert convert)
{
    text = Chromapick::trimmedBlanks(text);
    const std::size_t open = text.find('(');
    // The bracket is tested first, so back() is not reached on an empty text. The name before it
    // is not compared; choosing the reader is the caller's part.
    if (open == std::string_view::npos || text.back() != ')')
        return problem("write " + std::string(form));
    std::string why;
    // The "(" at `open` cannot be the final ")", so the length does not wrap below zero; "vec3()"
    // gives an empty inside.
    auto arguments = parseArguments(text.substr(open + 1, text.size() - open - 2), why);
    if (!arguments)
        return problem(why + "; write " + std::string(form));
    // In hsl(0, 100%, 50%, 1) there are four values, N + 1, so the 1 becomes the alpha and three
    // remain. This must come before the count is checked.
    if (alphaForm != AlphaForm::None && !arguments->alpha && arguments->components.size() == N + 1) {
        arguments->alpha = arguments->components.back();
        arguments->components.pop_back();
    }
    // An alpha is wrong where the form has none; where it must come last, it is wrong to leave it
    // out or to set it off with a slash.
    const bool alphaWrong = (arguments->alpha && alphaForm == AlphaForm::None)
        || (alphaForm == AlphaForm::Last && (!arguments->alpha || text.find('/') != std::string_view::npos));
    if (arguments->components.size() != N || alphaWrong) {
        // The alpha is counted too, so that the message gives the number as written: vec3(1 0 0 /
        // 1) has 4 values where the form has 3.
        const std::size_t given = arguments->components.size() + (arguments->alpha ? 1 : 0);
        return problem("it has " + std::to_string(given) + " values where " + std::string(form) + " has "
            + std::to_string(alphaForm == AlphaForm::Last ? N + 1 : N));
    }
    // opaque() fails only when an alpha is present, so the message may dereference it.
    if (!opaque(arguments->alpha))
        return problem("the alpha '" + arguments->alpha->text + "' is not opaque; the list holds opaque colours");
    std::array<double, N> values {};
    for (std::size_t i = 0; i < N; ++i) {
        const auto value = componentValue(arguments->components[i], rules[i], why);
        if (!value)
            return problem(why);
        values[i] = *value;
    }
    return colorOfFractions(convert(values));
}

using Three = std::array<double, 3>;
const auto same = [](const Three& values) { return Components { values[0], values[1], values[2] }; };

// A value of 1 is full intensity, and the zero percent scale refuses percentages.
constexpr std::array<ComponentRule, 3> FractionRules { { { "red", 1, 0 }, { "green", 1, 0 }, { "blue", 1, 0 } } };

} // namespace

ReadResult colorOfFractions(const Components& srgb)
{
    static constexpr std::array<std::string_view, 3> channels = { "red", "green", "blue" };
    std::array<int, 3> components {};
    for (std::size_t i = 0; i < 3; ++i) {
        const double scaled = srgb[i] * 255;
        // The bounds are open because lround takes halves away from zero: 255.5 would become 256,
        // which MakeColor would cut to 0. A fraction of 1.001 gives 255.255 and is kept as 255;
        // 1.003 gives 255.765 and is refused. Written as a negation, the test refuses NaN as well.
        if (!(scaled > -0.5 && scaled < 255.5))
            return problem("it lies outside sRGB (" + std::string(channels[i]) + " would be "
                + NumberText::shortNumber(srgb[i], 4) + " of 0..1)");
        components[i] = static_cast<int>(std::lround(scaled));
    }
    return { ExColor::MakeColor(components[0], components[1], components[2]), {} };
}

ReadResult readCssRgb(std::string_view text)
{
    // The legacy integer form keeps the readings and messages of the R,G,B notation.
    const std::string_view trimmed = Chromapick::trimmedBlanks(text);
    if (Chromapick::startsWithIgnoringAsciiCase(trimmed, "rgb(") && trimmed.find(',') != std::string_view::npos
        && trimmed.find('%') == std::string_view::npos)
        return ColorText::readColor(trimmed);
    // Both 255 and 100% scale to 1. Besides percentages, rgb(255 0 0) and rgba(255, 0, 0, 1) come
    // this way.
    static constexpr std::array<ComponentRule, 3> rules { { { "red", 1 / 255.0, 1 }, { "green", 1 / 255.0, 1 },
        { "blue", 1 / 255.0, 1 } } };
    return readFunction(text, "rgb(R G B)", rules, AlphaForm::Optional, same);
}

ReadResult readCssHsl(std::string_view text)
{
    // Saturation and lightness mean the same with or without the sign: 50 × 0.01 and 50 / 100 × 1
    // are both 0.5.
    static constexpr std::array<ComponentRule, 3> rules { { { "hue", 1, 0, true }, { "saturation", 0.01, 1 },
        { "lightness", 0.01, 1 } } };
    return readFunction(
        text, "hsl(H S% L%)", rules, AlphaForm::Optional, [](const Three& v) { return CssSpaces::srgbFromHsl(v); });
}

ReadResult readCssHwb(std::string_view text)
{
    static constexpr std::array<ComponentRule, 3> rules { { { "hue", 1, 0, true }, { "whiteness", 0.01, 1 },
        { "blackness", 0.01, 1 } } };
    return readFunction(
        text, "hwb(H W% B%)", rules, AlphaForm::Optional, [](const Three& v) { return CssSpaces::srgbFromHwb(v); });
}

ReadResult readOklch(std::string_view text)
{
    static constexpr std::array<ComponentRule, 3> rules { { { "lightness", 1, 1 }, { "chroma", 1, 0.4 },
        { "hue", 1, 0, true } } };
    return readFunction(
        text, "oklch(L C H)", rules, AlphaForm::Optional, [](const Three& v) { return CssSpaces::srgbFromOklch(v); });
}

ReadResult readOklab(std::string_view text)
{
    // The axes a and b are signed, so -50% gives -0.2.
    static constexpr std::array<ComponentRule, 3> rules { { { "lightness", 1, 1 }, { "a", 1, 0.4 }, { "b", 1, 0.4 } } };
    return readFunction(
        text, "oklab(L a b)", rules, AlphaForm::Optional, [](const Three& v) { return CssSpaces::srgbFromOklab(v); });
}

ReadResult readLab(std::string_view text)
{
    // Lightness is on the 0..100 scale, so 50 and 50% agree, whereas 40% of a or b gives 50.
    static constexpr std::array<ComponentRule, 3> rules { { { "lightness", 1, 100 }, { "a", 1, 125 },
        { "b", 1, 125 } } };
    return readFunction(
        text, "lab(L a b)", rules, AlphaForm::Optional, [](const Three& v) { return CssSpaces::srgbFromLab(v); });
}

ReadResult readLch(std::string_view text)
{
    static constexpr std::array<ComponentRule, 3> rules { { { "lightness", 1, 100 }, { "chroma", 1, 150 },
        { "hue", 1, 0, true } } };
    return readFunction(
        text, "lch(L C H)", rules, AlphaForm::Optional, [](const Three& v) { return CssSpaces::srgbFromLch(v); });
}

ReadResult readCmyk(std::string_view text)
{
    // Four rules make N = 4, so the fourth value is black and only a fifth is taken as alpha.
    static constexpr std::array<ComponentRule, 4> rules { { { "cyan", 1, 1 }, { "magenta", 1, 1 }, { "yellow", 1, 1 },
        { "black", 1, 1 } } };
    return readFunction(text, "device-cmyk(C% M% Y% K%)", rules, AlphaForm::Optional,
        [](const std::array<double, 4>& v) { return CssSpaces::srgbFromCmyk(v); });
}

ReadResult readFloatTriple(std::string_view text)
{
    // The triple has no brackets, so a pair is put round it to reuse readFunction; the temporary
    // string lives until that call has returned.
    return readFunction("(" + std::string(Chromapick::trimmedBlanks(text)) + ")", "R, G, B as fractions 0..1",
        FractionRules, AlphaForm::None, same);
}

ReadResult readQColor(std::string_view text)
{
    // Components count in 0..255, and percentages are refused.
    static constexpr std::array<ComponentRule, 3> rules { { { "red", 1 / 255.0, 0 }, { "green", 1 / 255.0, 0 },
        { "blue", 1 / 255.0, 0 } } };
    return readFunction(text, "QColor(R, G, B)", rules, AlphaForm::None, same);
}

ReadResult readQmlRgba(std::string_view text)
{
    return readFunction(text, "Qt.rgba(R, G, B, A)", FractionRules, AlphaForm::Last, same);
}

ReadResult readVec3(std::string_view text)
{
    return readFunction(text, "vec3(R, G, B)", FractionRules, AlphaForm::None, same);
}

ReadResult readVec4(std::string_view text)
{
    return readFunction(text, "vec4(R, G, B, A)", FractionRules, AlphaForm::Last, same);
}

// Alpha comes first in the text, then red: 0xFFFF8000 gives red 255, green 128 and blue 0.
ReadResult readAndroid(std::string_view text)
{
    text = Chromapick::trimmedBlanks(text);
    std::uint32_t value = 0;
    if (text.size() != 10 || !Chromapick::startsWithIgnoringAsciiCase(text, "0x"))
        return problem("write 0xAARRGGBB");
    for (const char c : text.substr(2)) {
        const int digit = Chromapick::hexDigitValue(c);
        if (digit < 0)
            return problem("write 0xAARRGGBB with eight hexadecimal digits");
        // Eight digits of four bits fill the 32 bits exactly, which the length test above makes
        // sure of.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    if (value >> 24 != 0xFF)
        return problem("the alpha byte is not FF; the list holds opaque colours");
    return { ExColor::MakeColor(static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                 static_cast<int>(value & 0xFF)),
        {} };
}

// The text must be "#" and three, four or eight characters, as NotationEngine::readColor checks by
// length. Any length but eight is taken as one digit per channel, and there is room for four
// channels only.
ReadResult readShortOrAlphaHex(std::string_view text)
{
    const std::string_view digits = text.substr(1);
    const std::size_t perChannel = digits.size() == 8 ? 2 : 1;
    // Alpha starts at 255 and stays opaque when only three digits are given.
    std::array<int, 4> channels { 0, 0, 0, 255 };
    for (std::size_t channel = 0; channel * perChannel < digits.size(); ++channel) {
        int value = 0;
        for (std::size_t k = 0; k < perChannel; ++k) {
            const int digit = Chromapick::hexDigitValue(digits[channel * perChannel + k]);
            if (digit < 0)
                return problem("'#' must be followed by three, four, six or eight hexadecimal digits");
            value = value * 16 + digit;
        }
        // A single digit stands for itself doubled: 8 becomes 0x88, which is 8 × 17 = 136, and F
        // becomes 255.
        channels[channel] = perChannel == 1 ? value * 17 : value;
    }
    if (channels[3] != 255)
        return problem("the alpha digits are not opaque; the list holds opaque colours");
    return { ExColor::MakeColor(channels[0], channels[1], channels[2]), {} };
}

ReadResult readSwiftUi(std::string_view text)
{
    // The labels go; what is left reads like any three fractions.
    std::string plain(Chromapick::trimmedBlanks(text));
    // "Color(red: 1, green: 0, blue: 0)" is left as "Color( 1,  0,  0)". The labels are matched in
    // lower case only.
    for (const std::string_view label : { "red:", "green:", "blue:" }) {
        const std::size_t at = plain.find(label);
        if (at == std::string::npos)
            return problem("write Color(red: R, green: G, blue: B)");
        plain.erase(at, label.size());
    }
    return readFunction(plain, "Color(red: R, green: G, blue: B)", FractionRules, AlphaForm::None, same);
}

ReadResult readCssName(std::string_view text)
{
    const std::string_view name = Chromapick::trimmedBlanks(text);
    // An unknown name ends here with a message, whereas NotationEngine::readColor goes on to try
    // other forms.
    if (const auto color = CssNames::colorOfName(name))
        return { *color, {} };
    return problem("'" + std::string(name) + "' is no CSS colour name");
}

// Serves the RGB, HTML, HEX and Delphi rows of the notation table.
ReadResult readSelectorNotation(std::string_view text)
{
    return ColorText::readColor(text);
}

} // namespace NotationReaders
