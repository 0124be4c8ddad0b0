/*
 * Checks reading a colour from typed text. readColor gives either a colour or a problem that says
 * what is wrong, and the tests compare those problems word for word. The last test ties the reader
 * to the ExColor writers: a colour written in an exact notation must read back unchanged.
 */
#include "core/color/ColorText.h"
#include "core/color/ExColor.h"

#include <gtest/gtest.h>
#include <string>

using ColorText::readColor;
using ExColor::MakeColor;
using ExColor::TColor;

TEST(ColorText, ReadsEveryExactNotationAndTheCommonForms)
{
    struct Case {
        const char* text;
        TColor color;
    };
    const TColor orange = MakeColor(255, 128, 0);
    // "#" and bare digits put red first, while "0x" and "$" put blue first, so "0x0080FF" is blue
    // 00, green 80, red FF. A text with commas is read as components even when it starts with "$",
    // as in "$FF,0x80,0".
    const Case cases[] = {
        { "255,128,0", orange }, { "  255 , 128 ,0\t", orange },
        { " 01,+2,$3", MakeColor(1, 2, 3) }, // each component in the integer syntax
        { "$FF,0x80,0", orange }, { "rgb(255,128,0)", orange }, { "RGB( 255, 128, 0 )", orange }, { "#FF8000", orange },
        { "#ff8000", orange }, { "FF8000", orange }, { "0x0080FF", orange }, { "0X0080ff", orange },
        { "$000080FF", orange }, { "$0080FF", orange }, { "#000000", MakeColor(0, 0, 0) },
        { "$00FFFFFF", MakeColor(255, 255, 255) },
        { "123456", MakeColor(0x12, 0x34, 0x56) }, // six digits are hexadecimal, red first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ColorText::ReadResult result = readColor(c.text);
        // Stops before the dereference below and shows the reader's own explanation.
        ASSERT_TRUE(result.color) << result.problem;
        EXPECT_EQ(*result.color, c.color);
    }
}

TEST(ColorText, NamesWhatIsWrong)
{
    // The list of accepted forms is shared by several messages, so a new form has to be added here
    // once.
    const std::string forms = "write R,G,B, rgb(R,G,B), #RRGGBB, RRGGBB, 0xBBGGRR or $00BBGGRR";
    struct Case {
        const char* text;
        std::string problem;
    };
    // Problems have an order. The number of components is checked before their values, and the
    // first bad component is the one reported. 99999999999 does not fit the integer type, so it is
    // "not an integer" and not out of range. The HSV text has a comma too, but is recognised
    // before its components are counted.
    const Case cases[] = {
        { "", "the text is empty; " + forms },
        { "y", forms },
        { "255", forms },
        { "FF800", forms },
        { "1,2", "it has 2 components where R,G,B has three" },
        { "1,2,3,4", "it has 4 components where R,G,B has three" },
        { ",,", "the red component '' is not an integer" },
        { "1,b,3", "the green component 'b' is not an integer" },
        { "1,2,99999999999", "the blue component '99999999999' is not an integer" },
        { "300,0,0", "the red component 300 lies outside 0..255" },
        { "0,-1,0", "the green component -1 lies outside 0..255" },
        { "#GG0000", "'#' must be followed by six hexadecimal digits (RRGGBB)" },
        { "#FFF", "'#' must be followed by six hexadecimal digits (RRGGBB)" },
        { "0x80FF", "'0x' must be followed by six hexadecimal digits (BBGGRR)" },
        { "$80FF", "'$' must be followed by eight hexadecimal digits (00BBGGRR)" },
        { "$FF0080FF", "a Delphi colour with a top byte other than 00 names no RGB colour" },
        { "rgb(1,2,3", "'rgb(' must end with ')'" },
        { "rgb(1,2)", "it has 2 components where R,G,B has three" },
        { "30,100%100%", "HSV/HSB texts are rounded and are not read back; " + forms },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ColorText::ReadResult result = readColor(c.text);
        EXPECT_FALSE(result.color);
        EXPECT_EQ(result.problem, c.problem);
    }
}

TEST(ColorText, ExactNotationsReadBackToTheirColour)
{
    // The steps 15, 17 and 5 all divide 255, so both 0 and 255 occur in each component. That makes
    // 18 x 16 x 52 = 14976 colours.
    for (int red = 0; red <= 255; red += 15) {
        for (int green = 0; green <= 255; green += 17) {
            for (int blue = 0; blue <= 255; blue += 5) {
                const TColor color = MakeColor(red, green, blue);
                // HSL(Win) and HSV/HSB are left out because they are rounded. An HSL(Win) text
                // such as "0,240,120" even has the shape of R,G,B and would read as a different
                // colour.
                for (const auto notation :
                    { ExColor::NotationRGB, ExColor::NotationHTML, ExColor::NotationHEX, ExColor::NotationDelphi }) {
                    const std::string text = ExColor::FindNotation(notation)->fromColor(color);
                    const ColorText::ReadResult result = readColor(text);
                    ASSERT_EQ(result.color, color) << text;
                }
            }
        }
    }
}
