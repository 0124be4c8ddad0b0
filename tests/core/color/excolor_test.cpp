/*
 * Checks the conversion of colours into the six notations, from a TColor and from an "R,G,B" text.
 * One table of examples drives the fixed texts, and a wide sweep of components then requires both
 * routes to agree. Further tests cover the numbers behind the texts, such as the missing hue of
 * greys and hues just short of a full turn. The rest deals with input at the edges: empty text,
 * malformed pieces, components beyond a byte and notation numbers outside the table.
 */
#include "core/color/ExColor.h"
#include "core/util/ConvertError.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ExColor;

namespace {

// The texts are indexed by notation number, so their order must follow the notation constants:
// RGB, HTML, HSL(Win), HEX, Delphi, HSV/HSB.
struct Example {
    const char* name;
    int red, green, blue;
    std::array<const char*, NotationCount> texts;
};

// HSL(Win) scales a full turn and full saturation or lightness to 240. Steel blue has hue 210, and
// 210 x 240 / 360 = 140; its lightness is (51 + 153) / 510 = 0.4, giving 96, and its saturation
// 0.5, giving 120. In HSV the saturation is 102 / 153 = 67% and the value 153 / 255 = 60%.
const Example examples[] = {
    { "red", 255, 0, 0, { "255,0,0", "#FF0000", "0,240,120", "0x0000FF", "$000000FF", "0,100%100%" } },
    { "green", 0, 255, 0, { "0,255,0", "#00FF00", "80,240,120", "0x00FF00", "$0000FF00", "120,100%100%" } },
    { "blue", 0, 0, 255, { "0,0,255", "#0000FF", "160,240,120", "0xFF0000", "$00FF0000", "240,100%100%" } },
    { "yellow", 255, 255, 0, { "255,255,0", "#FFFF00", "40,240,120", "0x00FFFF", "$0000FFFF", "60,100%100%" } },
    { "magenta", 255, 0, 255, { "255,0,255", "#FF00FF", "200,240,120", "0xFF00FF", "$00FF00FF", "300,100%100%" } },
    { "white", 255, 255, 255, { "255,255,255", "#FFFFFF", "0,0,240", "0xFFFFFF", "$00FFFFFF", "0,0%100%" } },
    { "black", 0, 0, 0, { "0,0,0", "#000000", "0,0,0", "0x000000", "$00000000", "0,0%0%" } },
    { "grey", 128, 128, 128, { "128,128,128", "#808080", "0,0,120", "0x808080", "$00808080", "0,0%50%" } },
    { "orange", 255, 128, 0, { "255,128,0", "#FF8000", "20,240,120", "0x0080FF", "$000080FF", "30,100%100%" } },
    { "steel blue", 51, 102, 153, { "51,102,153", "#336699", "140,120,96", "0x996633", "$00996633", "210,67%60%" } },
    { "brown", 200, 100, 50, { "200,100,50", "#C86432", "13,144,118", "0x3264C8", "$003264C8", "20,75%78%" } },
    { "near red", 255, 0, 1, { "255,0,1", "#FF0001", "240,240,120", "0x0100FF", "$000100FF", "360,100%100%" } },
    // Exact halves whose digit depends on 64-bit evaluation (plain doubles give 7 and 160).
    { "hsv half", 24, 3, 0, { "24,3,0", "#180300", "5,240,11", "0x000318", "$00000318", "8,100%9%" } },
    { "hsl half", 0, 1, 80, { "0,1,80", "#000150", "159,240,38", "0x500100", "$00500100", "239,100%31%" } },
    // Padding, and two channels sharing the maximum (the earlier channel's branch).
    { "small", 1, 2, 3, { "1,2,3", "#010203", "140,120,2", "0x030201", "$00030201", "210,67%1%" } },
    { "cyan", 0, 255, 255, { "0,255,255", "#00FFFF", "120,240,120", "0xFFFF00", "$00FFFF00", "180,100%100%" } },
    { "near white", 254, 254, 254, { "254,254,254", "#FEFEFE", "0,0,239", "0xFEFEFE", "$00FEFEFE", "0,0%100%" } },
    { "near black", 1, 1, 1, { "1,1,1", "#010101", "0,0,1", "0x010101", "$00010101", "0,0%0%" } },
};

// Expects a ConvertError whose text is exactly `message`.
template <typename Call> void expectConvertError(Call call, const std::string& message)
{
    // Other exception types are not caught here, so they leave the helper and fail the test by
    // themselves.
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const Chromapick::ConvertError& error) {
        EXPECT_EQ(error.what(), message);
    }
}

} // namespace

TEST(ExColor, ExamplesInEveryNotation)
{
    for (const Example& example : examples) {
        SCOPED_TRACE(example.name);
        const TColor color = MakeColor(example.red, example.green, example.blue);
        // The RGB text of the example doubles as the input of the text converters.
        const std::string rgbText = example.texts[NotationRGB];
        for (const NotationInfo& converter : Notations) {
            SCOPED_TRACE(converter.label);
            const std::string expected = example.texts[converter.notation];
            // Four ways lead to a notation, the table's two functions and the two general ones,
            // and all must give the same text.
            EXPECT_EQ(converter.fromColor(color), expected);
            EXPECT_EQ(converter.fromRgbText(rgbText), expected);
            EXPECT_EQ(ColorToNotation(color, converter.notation), expected);
            EXPECT_EQ(RgbTextToNotation(rgbText, converter.notation), expected);
        }
    }
}

TEST(ExColor, EveryGreyHasNoHueAndNoSaturation)
{
    for (int level = 0; level <= 255; ++level) {
        SCOPED_TRACE(level);
        const TColor grey = MakeColor(level, level, level);
        // rfind with position 0 can match only at the start, so this is a prefix test that leaves
        // the last number free.
        EXPECT_EQ(ColorToHSV(grey).rfind("0,0%", 0), 0u) << ColorToHSV(grey);
        EXPECT_EQ(ColorToHSLWin(grey).rfind("0,0,", 0), 0u) << ColorToHSLWin(grey);
        const double fraction = level / 255.0;
        // The number itself has no hue for a grey; the 0 appears only in the text. Code using the
        // hue must test for NaN first.
        EXPECT_TRUE(std::isnan(RGBToHSV(fraction, fraction, fraction).hue));
    }
}

TEST(ExColor, HuesJustShortOfAFullTurnStayBelowIt)
{
    // 255,0,1: the numbers stay below a full turn; only the rounded texts reach 360 and 240.
    const HSV hsv = RGBToHSV(1.0, 0.0, 1 / 255.0);
    // The hue is 360 - 60 / 255 = 359.76, which the text rounds to 360. RGBToHSL gives it as a
    // fraction of a turn, 0.9993, and x 240 that is 239.84, which rounds to 240.
    EXPECT_GT(hsv.hue, 359.7);
    EXPECT_LT(hsv.hue, 360.0);
    const HSL hsl = RGBToHSL(MakeColor(255, 0, 1));
    EXPECT_GT(hsl.hue, 0.999);
    EXPECT_LT(hsl.hue, 1.0);
    const WinHSL winHsl = RGBToWinHSL(MakeColor(255, 0, 1));
    EXPECT_EQ(winHsl.hue, 240);
    EXPECT_EQ(winHsl.saturation, 240);
    EXPECT_EQ(winHsl.lightness, 120);
}

TEST(ExColor, EmptyTextGivesEmptyText)
{
    EXPECT_EQ(SplitRgbText(""), std::nullopt);
    // Empty text stands for no colour and passes through as empty text, unlike malformed text,
    // which throws.
    for (const NotationInfo& converter : Notations) {
        SCOPED_TRACE(converter.label);
        EXPECT_EQ(converter.fromRgbText(""), "");
        EXPECT_EQ(RgbTextToNotation("", converter.notation), "");
    }
}

TEST(ExColor, PiecesGoThroughTheIntegerConversion)
{
    // The pieces may have a leading blank, a plus sign or a hexadecimal prefix, because they are
    // converted as integers and not matched digit by digit.
    const auto components = SplitRgbText(" 255,+128,$0");
    ASSERT_TRUE(components);
    EXPECT_EQ(components->red, 255);
    EXPECT_EQ(components->green, 128);
    EXPECT_EQ(components->blue, 0);
    EXPECT_EQ(RgbTextToHTML("$FF,0x80,0"), "#FF8000");
    EXPECT_EQ(RgbTextToHSV("255,128,000"), "30,100%100%");
}

TEST(ExColor, MalformedTextFailsWithThePiece)
{
    struct Case {
        const char* text;
        const char* piece;
    };
    // The text is split at its first and its last comma, so a wrong number of pieces shows up as a
    // bad piece and not as a count. Leading blanks are accepted and trailing ones are not: in "1,
    // 2,3 " the second piece passes and "3 " fails.
    const Case cases[] = {
        { "1,2", "" }, // a single "," leaves the middle piece empty
        { "1,2,3,4", "2,3" }, // the middle piece runs from the first "," to the last
        { "7", "" }, // no "," leaves the first piece empty
        { ",,", "" }, { "a,2,3", "a" }, { "1,b,3", "b" }, { "1,2,c", "c" }, { "1, 2,3 ", "3 " },
        { "1,2,99999999999", "99999999999" }, { "a,b,c", "a" }, // the first bad piece is reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message = std::string(1, '\'').append(c.piece).append("' is not a valid integer value");
        expectConvertError([&] { SplitRgbText(c.text); }, message);
        for (const NotationInfo& converter : Notations) {
            SCOPED_TRACE(converter.label);
            // The RGB converter hands its text back without splitting it, so it has no error to
            // raise.
            if (converter.notation != NotationRGB)
                expectConvertError([&] { converter.fromRgbText(c.text); }, message);
        }
    }
}

// For HSL(Win), 511, 256 and -256 have the low bytes 255, 0 and 0, which is plain red.
TEST(ExColor, ComponentsOutsideTheByteRange)
{
    // No caller passes these; the texts stay well formed. HSL(Win) keeps the low 8 bits,
    // the hexadecimal notations show every digit of the 32-bit value.
    EXPECT_EQ(RgbTextToHSLWin("511,256,-256"), RgbTextToHSLWin("255,0,0"));
    // Two digits are the minimum, not a limit: 256 gives 100, 0 gives 00 and -1 gives FFFFFFFF.
    // The next line writes blue first, so 300 leads as 12C.
    EXPECT_EQ(RgbTextToHTML("256,0,-1"), "#10000FFFFFFFF");
    EXPECT_EQ(RgbTextToHEX("-1,0,300"), "0x12C00FFFFFFFF");
    // The value is not clamped: 510 / 255 is 200%.
    EXPECT_EQ(RgbTextToHSV("510,0,0"), "0,100%200%");
    // The spread between these components does not fit 32 bits. The test asks just for some text,
    // not for a certain one.
    EXPECT_FALSE(RgbTextToHSV("-2147483648,2147483647,-1").empty());
}

TEST(ExColor, ColorAndRgbTextConvertersAgree)
{
    // The ends and the middle of the range are listed in full and the rest is sampled in steps of
    // 13. This gives 29 levels and 29 x 29 x 29 = 24389 colours, few enough to run through all
    // converters.
    std::vector<int> levels { 0, 1, 2, 127, 128, 129, 253, 254, 255 };
    for (int level = 3; level < 253; level += 13)
        levels.push_back(level);
    for (const int red : levels) {
        for (const int green : levels) {
            for (const int blue : levels) {
                const TColor color = MakeColor(red, green, blue);
                const std::string rgbText = ColorToRgbText(color);
                // Checks the text against one built here, since it is the input for the
                // comparisons that follow.
                ASSERT_EQ(rgbText, std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue));
                // The top byte is ignored.
                const TColor flagged = color | 0xFF000000u;
                for (const NotationInfo& converter : Notations) {
                    const std::string expected = converter.fromRgbText(rgbText);
                    ASSERT_EQ(converter.fromColor(color), expected) << rgbText;
                    ASSERT_EQ(converter.fromColor(flagged), expected) << rgbText;
                }
            }
        }
    }
}

TEST(ExColor, NotationTableAndNoSelection)
{
    struct Case {
        const char* label;
        const char* cliName;
    };
    const Case cases[] = { { "RGB", "rgb" }, { "HTML", "html" }, { "HSL(Win)", "hslwin" }, { "HEX", "hex" },
        { "Delphi", "delphi" }, { "HSV/HSB", "hsv" } };
    // The loop uses the notation number as an index into cases, so the sizes must agree before it
    // starts.
    ASSERT_EQ(std::size(cases), Notations.size());
    for (int index = 0; index < NotationCount; ++index) {
        const NotationInfo* info = FindNotation(index);
        ASSERT_NE(info, nullptr);
        // An entry's position in the table must equal its notation number, because lookups go by
        // that number.
        EXPECT_EQ(info->notation, index);
        EXPECT_EQ(info->label, cases[index].label);
        EXPECT_EQ(info->cliName, cases[index].cliName);
    }
    // -1 and 6 lie just outside the valid 0..5. They give a null entry and nullopt, which differs
    // from the empty string returned for empty text.
    for (const int index : { -1, 6, 99 }) {
        SCOPED_TRACE(index);
        const auto notation = static_cast<ColorNotation>(index);
        EXPECT_EQ(FindNotation(index), nullptr);
        EXPECT_EQ(ColorToNotation(MakeColor(1, 2, 3), notation), std::nullopt);
        EXPECT_EQ(RgbTextToNotation("1,2,3", notation), std::nullopt);
    }
    // The RGB notation of an RgbText is the text itself, unchecked.
    EXPECT_EQ(RgbTextToNotation("1,2", NotationRGB), "1,2");
}
