/*
 * Writes colours in the six notations, starting from a TColor or from an "R,G,B" text. Apart from
 * RGB, both routes meet in one formatter per notation: componentsOf feeds it from a colour,
 * SplitRgbText from a text. HSL(Win) and HSV first pass through ComponentFraction and the
 * ColorMath templates, run with long double or Extended as hardwareIsX87 decides. ColorToNotation
 * and RgbTextToNotation choose the converter from the Notations table. The only state is two
 * function-local statics, set on first use and constant afterwards.
 */
#include "core/color/ExColor.h"

#include "core/color/ColorMath.h"
#include "core/color/Extended.h"
#include "core/color/HardwareColorMath.h"
#include "core/util/StrToInt.h"

#include <array>
#include <charconv>

namespace ExColor {

namespace {

// Builds a notation text in place; the longest text (three 32-bit components in hexadecimal) fits easily.
class TextBuilder {
public:
    // Appends without a bounds check, so all the parts of one text together must stay within the
    // 96 characters of m_data.
    TextBuilder& text(std::string_view part)
    {
        for (const char c : part)
            m_data[m_size++] = c;
        return *this;
    }
    TextBuilder& decimal(std::int64_t number)
    {
        // to_chars writes no terminating zero and returns the end of what it wrote; the new size
        // is the distance of that end from the start of the buffer.
        m_size = static_cast<std::size_t>(std::to_chars(cursor(), limit(), number).ptr - m_data.data());
        return *this;
    }
    // Upper-case hexadecimal of the 32-bit pattern, at least two digits: a component outside 0..255
    // shows all its digits rather than being cut.
    TextBuilder& hex2(std::int32_t component)
    {
        // As an unsigned pattern -1 prints as FFFFFFFF; the signed value would print as "-1".
        const auto pattern = static_cast<std::uint32_t>(component);
        // to_chars writes no leading zeros, so 10 would come out as "A" instead of "0A".
        if (pattern < 0x10)
            m_data[m_size++] = '0';
        // Taken after the padding zero, so that the loop below visits just the new digits, which
        // to_chars writes in lower case.
        const auto start = cursor();
        m_size = static_cast<std::size_t>(std::to_chars(start, limit(), pattern, 16).ptr - m_data.data());
        for (char* c = start; c != cursor(); ++c) {
            if (*c >= 'a')
                *c = static_cast<char>(*c - 'a' + 'A');
        }
        return *this;
    }
    std::string str() const { return std::string(m_data.data(), m_size); }

private:
    char* cursor() { return m_data.data() + m_size; }
    char* limit() { return m_data.data() + m_data.size(); }

    std::array<char, 96> m_data {};
    std::size_t m_size = 0;
};

std::string htmlText(const RgbComponents& c)
{
    return TextBuilder().text("#").hex2(c.red).hex2(c.green).hex2(c.blue).str();
}

// Where long double is the x87 format, the CPU computes the 64-bit-significand steps several times faster
// than the integer-only path; both give the same bits for every colour (a test compares all of them).
bool hardwareIsX87()
{
    // The static asks once and keeps the answer, so each later conversion costs only a read.
    static const bool x87 = HardwareColorMath::isX87Extended();
    return x87;
}

std::string hexText(const RgbComponents& c)
{
    // Blue comes first here and in delphiText, the reverse of htmlText: red 255, green 128, blue 0
    // gives "0x0080FF" against "#FF8000".
    return TextBuilder().text("0x").hex2(c.blue).hex2(c.green).hex2(c.red).str();
}

std::string delphiText(const RgbComponents& c)
{
    return TextBuilder().text("$00").hex2(c.blue).hex2(c.green).hex2(c.red).str();
}

std::string hslWinText(const RgbComponents& c)
{
    // MakeColor keeps the low byte of each component, so a 256 from a text counts as 0 here, while
    // the hexadecimal notations show it as 100.
    const WinHSL hsl = RGBToWinHSL(MakeColor(c.red, c.green, c.blue));
    return TextBuilder().decimal(hsl.hue).text(",").decimal(hsl.saturation).text(",").decimal(hsl.lightness).str();
}

std::string hsvText(const RgbComponents& c)
{
    const HSV hsv = RGBToHSV(ComponentFraction(c.red), ComponentFraction(c.green), ComponentFraction(c.blue));
    const ColorMath::HSVNumbers numbers
        = hardwareIsX87() ? ColorMath::hsvNumbersOf<long double>(hsv) : ColorMath::hsvNumbersOf<Extended>(hsv);
    return TextBuilder()
        .decimal(numbers.hue)
        .text(",")
        .decimal(numbers.saturation)
        .text("%")
        .decimal(numbers.value)
        .text("%")
        .str();
}

RgbComponents componentsOf(TColor color)
{
    return { RedOf(color), GreenOf(color), BlueOf(color) };
}

std::string fromRgbText(std::string_view rgbText, std::string (*format)(const RgbComponents&))
{
    // Only the empty text gives nullopt and so an empty result; a bad number leaves through the
    // exception of SplitRgbText.
    const std::optional<RgbComponents> components = SplitRgbText(rgbText);
    return components ? format(*components) : std::string();
}

} // namespace

double ComponentFraction(std::int32_t component)
{
    // Every caller passes bytes; a table spares the three divisions of each conversion.
    static const std::array<double, 256> byteFractions = [] {
        // Filled by the same Extended computation as the fallback at the end, so a table entry
        // equals what that would return.
        std::array<double, 256> fractions {};
        for (std::size_t i = 0; i < fractions.size(); ++i)
            fractions[i] = ColorMath::fractionOf<Extended>(static_cast<std::int32_t>(i));
        return fractions;
    }();
    if (component >= 0 && component <= 255)
        return byteFractions[static_cast<std::size_t>(component)];
    // Reached for components of an RgbText outside 0..255, which hsvText passes on uncut.
    return ColorMath::fractionOf<Extended>(component);
}

HSV RGBToHSV(double red, double green, double blue)
{
    if (hardwareIsX87())
        return ColorMath::hsvOf<long double>(red, green, blue);
    return ColorMath::hsvOf<Extended>(red, green, blue);
}

HSL RGBToHSL(TColor color)
{
    const double red = ComponentFraction(RedOf(color));
    const double green = ComponentFraction(GreenOf(color));
    const double blue = ComponentFraction(BlueOf(color));
    if (hardwareIsX87())
        return ColorMath::hslOf<long double>(red, green, blue);
    return ColorMath::hslOf<Extended>(red, green, blue);
}

WinHSL RGBToWinHSL(TColor color)
{
    // RGBToHSL returns doubles, so the scaling to 0..240 starts from values already rounded to
    // double, not from the wider intermediate ones.
    if (hardwareIsX87())
        return ColorMath::winHslOf<long double>(RGBToHSL(color));
    return ColorMath::winHslOf<Extended>(RGBToHSL(color));
}

std::optional<RgbComponents> SplitRgbText(std::string_view rgbText)
{
    if (rgbText.empty())
        return std::nullopt;
    // Splitting at the outer commas leaves any further ones in the middle: "1,2,3,4" gives the
    // pieces "1", "2,3" and "4".
    const std::size_t first = rgbText.find(',');
    const std::size_t last = rgbText.rfind(',');
    // Without a "," the first piece is empty, which fails before the others are looked at.
    std::string_view firstPiece;
    std::string_view middlePiece;
    std::string_view lastPiece = rgbText;
    if (first != std::string_view::npos) {
        firstPiece = rgbText.substr(0, first);
        // With a single comma the middle stays empty. Without this test last - first - 1 would
        // wrap to npos, and "1,2" would yield 2 for green as well as for blue.
        if (last > first)
            middlePiece = rgbText.substr(first + 1, last - first - 1);
        lastPiece = rgbText.substr(last + 1);
    }
    // Separate statements fix the order, so with several bad pieces the exception names the
    // leftmost one.
    const std::int32_t red = Chromapick::StrToInt(firstPiece);
    const std::int32_t green = Chromapick::StrToInt(middlePiece);
    const std::int32_t blue = Chromapick::StrToInt(lastPiece);
    return RgbComponents { red, green, blue };
}

std::string RgbTextToHTML(std::string_view rgbText)
{
    return fromRgbText(rgbText, htmlText);
}

std::string RgbTextToHSLWin(std::string_view rgbText)
{
    return fromRgbText(rgbText, hslWinText);
}

std::string RgbTextToHEX(std::string_view rgbText)
{
    return fromRgbText(rgbText, hexText);
}

std::string RgbTextToDelphi(std::string_view rgbText)
{
    return fromRgbText(rgbText, delphiText);
}

std::string RgbTextToHSV(std::string_view rgbText)
{
    return fromRgbText(rgbText, hsvText);
}

// The TColor converters go straight from the components: splitting ColorToRgbText gives them back unchanged.
std::string ColorToRgbText(TColor color)
{
    // The components are bytes, so the text has at most eleven characters, as in "255,255,255".
    return TextBuilder().decimal(RedOf(color)).text(",").decimal(GreenOf(color)).text(",").decimal(BlueOf(color)).str();
}

std::string ColorToHTML(TColor color)
{
    return htmlText(componentsOf(color));
}

std::string ColorToHSLWin(TColor color)
{
    return hslWinText(componentsOf(color));
}

std::string ColorToHEX(TColor color)
{
    return hexText(componentsOf(color));
}

std::string ColorToDelphi(TColor color)
{
    return delphiText(componentsOf(color));
}

std::string ColorToHSV(TColor color)
{
    return hsvText(componentsOf(color));
}

std::string RgbTextToRgbText(std::string_view rgbText)
{
    // Nothing is parsed here, so unlike the other RgbText converters this one lets a malformed
    // text through without an exception.
    return std::string(rgbText);
}

const NotationInfo* FindNotation(int notation)
{
    // Must precede the cast, which would turn -1 into a huge index.
    if (notation < 0 || notation >= NotationCount)
        return nullptr;
    return &Notations[static_cast<std::size_t>(notation)];
}

std::optional<std::string> ColorToNotation(TColor color, ColorNotation notation)
{
    // A ColorNotation can hold values without an enumerator, so the lookup checks the range
    // instead of relying on the type.
    if (const NotationInfo* info = FindNotation(notation))
        return info->fromColor(color);
    return std::nullopt;
}

std::optional<std::string> RgbTextToNotation(std::string_view rgbText, ColorNotation notation)
{
    // An empty rgbText still gives an engaged optional, holding an empty string; nullopt means
    // only that no notation is selected.
    if (const NotationInfo* info = FindNotation(notation))
        return info->fromRgbText(rgbText);
    return std::nullopt;
}

} // namespace ExColor
