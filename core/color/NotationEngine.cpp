/*
 * Writes a colour as text in the notations of one constant table, and reads text back by its form.
 * Table rows join a name and a label to a writer and, where there is one, a reader; the lookups
 * hand out these rows. readColor trims the text, tries function names, colour words, hex lengths
 * and decimal fractions in turn, and leaves the rest to ColorText. A refused text comes back as a
 * result without a colour and with a message.
 */
#include "core/color/NotationEngine.h"

#include "core/color/CssSpaces.h"
#include "core/color/NotationReaders.h"
#include "core/color/NumberText.h"
#include "core/palettes/CssNames.h"
#include "core/util/AsciiText.h"

#include <array>
#include <optional>
#include <utility>

namespace NotationEngine {

using ColorText::ReadResult;
using CssSpaces::Components;
using ExColor::TColor;
using NumberText::fixedNumber;
using NumberText::shortNumber;

namespace {

std::string fraction(int component)
{
    // Four decimals are enough to read the same component back: the rounding error is at most
    // 0.00005 × 255, about 0.013 of a step. 128 is written as 0.5020, and 0.5020 × 255 = 128.01
    // rounds to 128.
    return fixedNumber(component / 255.0, 4);
}

std::string fractions(TColor color, std::string_view separator)
{
    return fraction(ExColor::RedOf(color)) + std::string(separator) + fraction(ExColor::GreenOf(color))
        + std::string(separator) + fraction(ExColor::BlueOf(color));
}

// `value` is a fraction of one, so 0.5 becomes 50%. A lightness already on the 0..100 scale, as in
// Lab and LCH, must not pass through here.
std::string percent(double value, int decimals)
{
    return shortNumber(value * 100, decimals) + "%";
}

std::string writeCssRgb(TColor color)
{
    return "rgb(" + std::to_string(ExColor::RedOf(color)) + " " + std::to_string(ExColor::GreenOf(color)) + " "
        + std::to_string(ExColor::BlueOf(color)) + ")";
}

std::string writeCssHsl(TColor color)
{
    const Components hsl = CssSpaces::hslOf(color);
    return "hsl(" + shortNumber(hsl[0], 2) + " " + percent(hsl[1], 2) + " " + percent(hsl[2], 2) + ")";
}

std::string writeCssHwb(TColor color)
{
    const Components hwb = CssSpaces::hwbOf(color);
    return "hwb(" + shortNumber(hwb[0], 2) + " " + percent(hwb[1], 2) + " " + percent(hwb[2], 2) + ")";
}

std::string writeOklch(TColor color)
{
    const Components lch = CssSpaces::oklchOf(color);
    const std::string chroma = shortNumber(lch[1], 5);
    // The test is on the rounded text, not on the number: a chroma of 0.000004 is nothing at five
    // decimals, and the hue beside it would be an angle without meaning, so 0 is written.
    return "oklch(" + percent(lch[0], 3) + " " + chroma + " " + (chroma == "0" ? "0" : shortNumber(lch[2], 3)) + ")";
}

std::string writeOklab(TColor color)
{
    const Components lab = CssSpaces::oklabOf(color);
    return "oklab(" + percent(lab[0], 3) + " " + shortNumber(lab[1], 5) + " " + shortNumber(lab[2], 5) + ")";
}

std::string writeLab(TColor color)
{
    const Components lab = CssSpaces::labOf(color);
    // labOf gives lightness as 0..100 already, so the sign is added without scaling.
    return "lab(" + shortNumber(lab[0], 3) + "% " + shortNumber(lab[1], 3) + " " + shortNumber(lab[2], 3) + ")";
}

std::string writeLch(TColor color)
{
    const Components lch = CssSpaces::lchOf(color);
    // Three decimals do here where OKLCH takes five, because this chroma runs on a larger scale:
    // its 100% reads as 150, against 0.4 there.
    const std::string chroma = shortNumber(lch[1], 3);
    return "lch(" + shortNumber(lch[0], 3) + "% " + chroma + " " + (chroma == "0" ? "0" : shortNumber(lch[2], 3)) + ")";
}

std::string writeCmyk(TColor color)
{
    const std::array<double, 4> cmyk = CssSpaces::cmykOf(color);
    return "device-cmyk(" + percent(cmyk[0], 2) + " " + percent(cmyk[1], 2) + " " + percent(cmyk[2], 2) + " "
        + percent(cmyk[3], 2) + ")";
}

std::string writeFloatTriple(TColor color)
{
    return fractions(color, ", ");
}

std::string writeQColor(TColor color)
{
    return "QColor(" + std::to_string(ExColor::RedOf(color)) + ", " + std::to_string(ExColor::GreenOf(color)) + ", "
        + std::to_string(ExColor::BlueOf(color)) + ")";
}

std::string writeQmlRgba(TColor color)
{
    return "Qt.rgba(" + fractions(color, ", ") + ", 1.0000)";
}

std::string writeVec3(TColor color)
{
    return "vec3(" + fractions(color, ", ") + ")";
}

std::string writeVec4(TColor color)
{
    return "vec4(" + fractions(color, ", ") + ", 1.0000)";
}

std::string writeAndroid(TColor color)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0xFF";
    // TColor keeps red in its lowest byte, so the components are taken singly to put red first:
    // 0x000080FF becomes 0xFFFF8000.
    for (const int component : { ExColor::RedOf(color), ExColor::GreenOf(color), ExColor::BlueOf(color) }) {
        text += digits[component >> 4];
        text += digits[component & 0xF];
    }
    return text;
}

std::string writeSwiftUi(TColor color)
{
    return "Color(red: " + fraction(ExColor::RedOf(color)) + ", green: " + fraction(ExColor::GreenOf(color))
        + ", blue: " + fraction(ExColor::BlueOf(color)) + ")";
}

std::string writeCssName(TColor color)
{
    // A colour without a name of its own gets its nearest neighbour's, so reading the text back
    // may give a different colour.
    return CssNames::nearestName(color);
}

// Rows must stand in the order of NotationId, because notation() uses the id as an index. Code
// that calls `read` through a row found by name must test it first, as two rows have none. The
// four readable selector rows share one reader, so none of them insists on its own form.
const std::array<Notation, 22> Table { {
    { NotationId::Rgb, "rgb", "RGB", ExColor::ColorToRgbText, NotationReaders::readSelectorNotation },
    { NotationId::Html, "html", "HTML", ExColor::ColorToHTML, NotationReaders::readSelectorNotation },
    { NotationId::HslWin, "hslwin", "HSL(Win)", ExColor::ColorToHSLWin, nullptr },
    { NotationId::Hex, "hex", "HEX", ExColor::ColorToHEX, NotationReaders::readSelectorNotation },
    { NotationId::Delphi, "delphi", "Delphi", ExColor::ColorToDelphi, NotationReaders::readSelectorNotation },
    { NotationId::Hsv, "hsv", "HSV/HSB", ExColor::ColorToHSV, nullptr },
    { NotationId::CssRgb, "css-rgb", "CSS rgb()", writeCssRgb, NotationReaders::readCssRgb },
    { NotationId::CssHsl, "css-hsl", "CSS hsl()", writeCssHsl, NotationReaders::readCssHsl },
    { NotationId::CssHwb, "css-hwb", "CSS hwb()", writeCssHwb, NotationReaders::readCssHwb },
    { NotationId::Oklch, "oklch", "CSS oklch()", writeOklch, NotationReaders::readOklch },
    { NotationId::Oklab, "oklab", "CSS oklab()", writeOklab, NotationReaders::readOklab },
    { NotationId::Lab, "lab", "CSS lab()", writeLab, NotationReaders::readLab },
    { NotationId::Lch, "lch", "CSS lch()", writeLch, NotationReaders::readLch },
    { NotationId::Cmyk, "cmyk", "CMYK", writeCmyk, NotationReaders::readCmyk },
    { NotationId::FloatTriple, "float", "浮点 (0–1)", writeFloatTriple, NotationReaders::readFloatTriple },
    { NotationId::QColor, "qcolor", "QColor(r, g, b)", writeQColor, NotationReaders::readQColor },
    { NotationId::QmlRgba, "qml", "QML Qt.rgba()", writeQmlRgba, NotationReaders::readQmlRgba },
    { NotationId::GlslVec3, "vec3", "GLSL vec3", writeVec3, NotationReaders::readVec3 },
    { NotationId::GlslVec4, "vec4", "GLSL vec4", writeVec4, NotationReaders::readVec4 },
    { NotationId::Android, "android", "Android 0xAARRGGBB", writeAndroid, NotationReaders::readAndroid },
    { NotationId::SwiftUi, "swiftui", "SwiftUI Color", writeSwiftUi, NotationReaders::readSwiftUi },
    { NotationId::CssName, "name", "CSS 颜色名 (最接近)", writeCssName, NotationReaders::readCssName },
} };

// The function names that select a reader, in any case.
constexpr std::array<std::pair<std::string_view, NotationId>, 15> Functions { {
    { "rgb(", NotationId::CssRgb },
    { "rgba(", NotationId::CssRgb },
    { "hsl(", NotationId::CssHsl },
    { "hsla(", NotationId::CssHsl },
    { "hwb(", NotationId::CssHwb },
    { "oklch(", NotationId::Oklch },
    { "oklab(", NotationId::Oklab },
    { "lab(", NotationId::Lab },
    { "lch(", NotationId::Lch },
    { "device-cmyk(", NotationId::Cmyk },
    { "qcolor(", NotationId::QColor },
    { "qt.rgba(", NotationId::QmlRgba },
    { "vec3(", NotationId::GlslVec3 },
    { "vec4(", NotationId::GlslVec4 },
    { "color(", NotationId::SwiftUi },
} };

constexpr std::string_view Forms
    = "write R,G,B, #RRGGBB, RRGGBB, 0xBBGGRR, $00BBGGRR, 0xAARRGGBB, R, G, B as fractions, "
      "a CSS colour function (rgb, hsl, hwb, oklch, oklab, lab, lch, device-cmyk), "
      "QColor, Qt.rgba, vec3, vec4, Color(red:green:blue:) or a CSS colour name";

bool isWord(std::string_view text)
{
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return !text.empty();
}

} // namespace

std::span<const Notation> notations()
{
    return Table;
}

const Notation* findNotation(std::string_view name)
{
    for (const Notation& entry : Table)
        if (Chromapick::equalsIgnoringAsciiCase(entry.name, name))
            return &entry;
    return nullptr;
}

const Notation& notation(NotationId id)
{
    // There is no search and no bounds check, so `id` must be one of the enumerators.
    return Table[static_cast<std::size_t>(id)];
}

ReadResult readColor(std::string_view text)
{
    const std::string_view trimmed = Chromapick::trimmedBlanks(text);
    if (const std::size_t open = trimmed.find('('); open != std::string_view::npos) {
        // Every entry ends in "(", so "rgb(" cannot match "rgba(" and the order of entries does
        // not matter. The ids listed all have a reader, which is why `read` is called untested; a
        // new entry must keep that.
        for (const auto& [function, id] : Functions)
            if (Chromapick::startsWithIgnoringAsciiCase(trimmed, function))
                return notation(id).read(trimmed);
        // The R,G,B notation's own rgb( form with blanks before "(" stays its reader's business.
        if (!Chromapick::startsWithIgnoringAsciiCase(trimmed, "rgb"))
            return { std::nullopt,
                "'" + std::string(trimmed.substr(0, open + 1)) + "' is no colour function; " + std::string(Forms) };
    }
    // A word that is no colour name goes on to the later tests, since letters alone can also be
    // hex digits, as in FACADE.
    if (isWord(trimmed)) {
        if (const auto color = CssNames::colorOfName(trimmed))
            return { *color, {} };
    }
    // The lengths include the "#": 4 is #RGB, 5 is #RGBA and 9 is #RRGGBBAA. The seven characters
    // of #RRGGBB go on to ColorText.
    if (trimmed.starts_with('#') && (trimmed.size() == 4 || trimmed.size() == 5 || trimmed.size() == 9))
        return NotationReaders::readShortOrAlphaHex(trimmed);
    if (trimmed.size() == 10 && Chromapick::startsWithIgnoringAsciiCase(trimmed, "0x"))
        return NotationReaders::readAndroid(trimmed);
    // Both marks are needed: 1,0,0 has no point and stays an R,G,B text, while 1.0,0,0 reads as
    // full red. Functions were dealt with above because their arguments may hold both marks too.
    if (trimmed.find('.') != std::string_view::npos && trimmed.find(',') != std::string_view::npos)
        return NotationReaders::readFloatTriple(trimmed);
    ReadResult read = ColorText::readColor(trimmed);
    // Advice on what to write would cover fewer forms than are read here, so the full list
    // replaces it; other messages stay as they are.
    if (!read.color && read.problem.starts_with("write "))
        read.problem = Forms;
    return read;
}

} // namespace NotationEngine
