/*
 * Checks how colours are written as text in many notations and read back from it. Table-driven
 * cases fix the exact written forms, the accepted spellings and the wording of refusals, while a
 * lattice of colours checks that writing and reading are inverses. Writing goes through a table
 * entry picked by its id, whereas reading gets bare text and must recognise the notation itself.
 * The colour-space conversions behind some notations and the lookup of colour names are tested on
 * their own as well.
 */
#include "core/color/CssSpaces.h"
#include "core/color/NotationEngine.h"
#include "core/palettes/CssNames.h"

#include <gtest/gtest.h>

namespace {

using ExColor::MakeColor;
using ExColor::TColor;
using NotationEngine::NotationId;

// Its hue is 60 * 128 / 255 = 30.1176 degrees, so it shows rounding in the hue as well as in the
// green component.
constexpr TColor Orange = MakeColor(255, 128, 0);

std::string write(NotationId id, TColor color)
{
    return NotationEngine::notation(id).write(color);
}

TEST(NotationEngine, TableIsInIdOrderAndStartsWithTheSelectorNotations)
{
    const auto table = NotationEngine::notations();
    // An entry's position must equal its id as a number, so inserting an id without moving the
    // table entry alike fails here.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(table[i].id), i) << table[i].name;
    // The selector's notations must come first, in the same order and with the same label and
    // name. New notations therefore belong after them.
    for (std::size_t n = 0; n < ExColor::Notations.size(); ++n) {
        EXPECT_EQ(table[n].label, ExColor::Notations[n].label);
        EXPECT_EQ(table[n].name, ExColor::Notations[n].cliName);
    }
    // Comparing addresses proves that both lookups reach the same table entry. An unknown name
    // gives null, which callers must check.
    EXPECT_EQ(NotationEngine::findNotation("OKLCH"), &NotationEngine::notation(NotationId::Oklch));
    EXPECT_EQ(NotationEngine::findNotation("nope"), nullptr);
}

TEST(NotationEngine, WritesEachNotationInItsDocumentedForm)
{
    // The texts pin the number of decimals and the dropping of trailing zeros: 128/255 = 0.50196
    // is 0.5020 in the shader forms but 49.8% as the magenta 1 - 0.50196. Black has key 100% and
    // zero inks, a case where dividing by 1 - key would divide by zero. Grey is written with
    // chroma and hue 0 instead of rounding noise. The Android form puts the alpha byte FF first.
    // 250,0,0 has no name of its own and takes the nearest, red.
    const struct {
        NotationId id;
        TColor color;
        std::string_view text;
    } cases[] = {
        { NotationId::CssRgb, Orange, "rgb(255 128 0)" },
        { NotationId::CssHsl, Orange, "hsl(30.12 100% 50%)" },
        { NotationId::CssHwb, Orange, "hwb(30.12 0% 0%)" },
        { NotationId::Oklch, MakeColor(255, 0, 0), "oklch(62.796% 0.25768 29.234)" },
        { NotationId::Oklab, MakeColor(255, 0, 0), "oklab(62.796% 0.22486 0.12585)" },
        { NotationId::Lab, MakeColor(255, 0, 0), "lab(54.291% 80.805 69.891)" },
        { NotationId::Lch, MakeColor(255, 0, 0), "lch(54.291% 106.837 40.858)" },
        { NotationId::Oklch, MakeColor(128, 128, 128), "oklch(59.987% 0 0)" },
        { NotationId::Cmyk, Orange, "device-cmyk(0% 49.8% 100% 0%)" },
        { NotationId::Cmyk, 0, "device-cmyk(0% 0% 0% 100%)" },
        { NotationId::FloatTriple, Orange, "1.0000, 0.5020, 0.0000" },
        { NotationId::QColor, Orange, "QColor(255, 128, 0)" },
        { NotationId::QmlRgba, Orange, "Qt.rgba(1.0000, 0.5020, 0.0000, 1.0000)" },
        { NotationId::GlslVec3, Orange, "vec3(1.0000, 0.5020, 0.0000)" },
        { NotationId::GlslVec4, Orange, "vec4(1.0000, 0.5020, 0.0000, 1.0000)" },
        { NotationId::Android, MakeColor(1, 2, 171), "0xFF0102AB" },
        { NotationId::SwiftUi, Orange, "Color(red: 1.0000, green: 0.5020, blue: 0.0000)" },
        { NotationId::CssName, MakeColor(0x66, 0x33, 0x99), "rebeccapurple" },
        { NotationId::CssName, MakeColor(250, 0, 0), "red" },
        { NotationId::Html, Orange, "#FF8000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(write(c.id, c.color), c.text) << NotationEngine::notation(c.id).name;
}

// Values of the CSS Color 4 sample conversions, to 1e-4 (the LCH hue is atan2 of the Lab b and a).
TEST(CssSpaces, MatchesTheReferenceConversions)
{
    // The conversions share one signature, so a function pointer lets one loop test them all. For
    // grey 51 the fraction is 51/255 = 0.2, which gives whiteness 0.2 and blackness 1 - 0.2 = 0.8.
    const struct {
        const char* what;
        CssSpaces::Components (*of)(TColor);
        TColor color;
        CssSpaces::Components expected;
    } cases[] = {
        { "oklab red", CssSpaces::oklabOf, MakeColor(255, 0, 0), { 0.627955, 0.224863, 0.125846 } },
        { "oklch red", CssSpaces::oklchOf, MakeColor(255, 0, 0), { 0.627955, 0.257683, 29.233885 } },
        { "lab red", CssSpaces::labOf, MakeColor(255, 0, 0), { 54.290543, 80.804920, 69.890988 } },
        { "lch red", CssSpaces::lchOf, MakeColor(255, 0, 0), { 54.290543, 106.837191, 40.857657 } },
        { "oklab white", CssSpaces::oklabOf, MakeColor(255, 255, 255), { 1, 0, 0 } },
        { "lab white", CssSpaces::labOf, MakeColor(255, 255, 255), { 100, 0, 0 } },
        { "lab black", CssSpaces::labOf, 0, { 0, 0, 0 } },
        { "hsl orange", CssSpaces::hslOf, Orange, { 30.117647, 1, 0.5 } },
        { "hwb grey", CssSpaces::hwbOf, MakeColor(51, 51, 51), { 0, 0.2, 0.8 } },
    };
    for (const auto& c : cases) {
        const CssSpaces::Components got = c.of(c.color);
        // The tolerance is absolute, so it is far tighter relative to a Lab lightness near 54 than
        // to an Oklab component below 1.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-4) << c.what << " component " << i;
    }
    // The two directions are inverses in double precision.
    const CssSpaces::Components lab { 29.2345, 39.3825, 20.0664 };
    // No rounding to 8 bits lies between the two steps, so the tolerance can be much smaller than
    // above.
    const CssSpaces::Components back = CssSpaces::xyzD50ToLab(CssSpaces::labToXyzD50(lab));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], lab[i], 1e-9);
}

// Every readable notation reads back what it wrote, on a lattice that includes each channel's ends.
TEST(NotationEngine, EveryReadableNotationRoundTripsOnALattice)
{
    for (const NotationEngine::Notation& entry : NotationEngine::notations()) {
        // Notations without a reader cannot make the round trip. Names are left out because
        // writing picks the nearest one, so many colours share a name and cannot come back.
        if (entry.read == nullptr || entry.id == NotationId::CssName)
            continue;
        // Counted per notation: five failures end its three loops, so one broken notation does not
        // flood the output and the next still runs.
        int failures = 0;
        for (int r = 0; r < 256 && failures < 5; r += 15)
            for (int g = 1; g < 256 && failures < 5; g += 23)
                for (int b = 0; b < 256 && failures < 5; b += 17) {
                    // Green runs 1, 24, 47 and so on up to 254, which is moved to 255 to reach the
                    // top of the channel. The steps 15 and 17 divide 255 and need no such
                    // correction.
                    const TColor color = MakeColor(r, g == 254 ? 255 : g, b);
                    const std::string text = entry.write(color);
                    // The reader is not told the notation, so a text mistaken for another form
                    // fails here too. For the round trip to hold, the written decimals must be
                    // enough to find the same 8-bit components.
                    const ColorText::ReadResult read = NotationEngine::readColor(text);
                    // A failed read has no colour and so counts as unequal.
                    if (read.color != color) {
                        ++failures;
                        ADD_FAILURE() << entry.name << ": " << text << " read as "
                                      << (read.color ? ExColor::ColorToRgbText(*read.color) : read.problem);
                    }
                }
    }
}

// Spellings that differ in case, separators, units, blanks or an opaque alpha must lead to the
// same colour.
TEST(NotationEngine, ReadsTheCssSyntaxVariants)
{
    // Units are converted before use: 0.08367 turn * 360 = 30.12 degrees, and 0.5102 rad is 29.23
    // degrees. An Oklch chroma of 64.42% counts against 0.4 and gives 0.2577, while an Lch chroma
    // of 71.23% counts against 150 and gives 106.8. In hexadecimal the prefix and length set the
    // byte order: 0x0080FF has blue first, 0xffff8000 has alpha first and then red, and #FF8000ff
    // has alpha last. #f80 doubles each digit to FF8800.
    const struct {
        std::string_view text;
        TColor color;
    } cases[] = {
        { "rgb(255 128 0)", Orange },
        { "RGB(100% 50.2% 0%)", Orange },
        { "rgba(255, 128, 0, 1)", Orange },
        { "rgb(255 128 0 / 100%)", Orange },
        { "rgb(255,128,0)", Orange },
        { "hsl(30.12deg 100% 50%)", Orange },
        { "hsla(0.08367turn, 100%, 50%, 1)", Orange },
        { "hsl(30.12 100 50)", Orange },
        { "hwb(30.12 0% 0%)", Orange },
        { "oklch(0.628 0.2577 29.23)", MakeColor(255, 0, 0) },
        { "oklch(62.8% 64.42% 0.5102rad)", MakeColor(255, 0, 0) },
        { "oklch(100% 0 none)", MakeColor(255, 255, 255) },
        { "oklab(62.8% 0.2249 0.1258 / 1)", MakeColor(255, 0, 0) },
        { "lab(54.29 80.8 69.89)", MakeColor(255, 0, 0) },
        { "lch(54.29% 71.23% 40.85)", MakeColor(255, 0, 0) },
        { "device-cmyk(0 0.498 1 0)", Orange },
        { "  qcolor( 255,128,0 ) ", Orange },
        { "Color(red: 1, green: 0.502, blue: 0)", Orange },
        { "0xffff8000", Orange },
        { "1, 0.502, 0.0", Orange },
        { "RebeccaPurple", MakeColor(0x66, 0x33, 0x99) },
        { "grey", MakeColor(128, 128, 128) },
        { "darkseagreen", MakeColor(0x8F, 0xBC, 0x8F) },
        { "0x0080FF", Orange },
        { "$000080FF", Orange },
        { "#f80", MakeColor(255, 136, 0) },
        { "ffffff", MakeColor(255, 255, 255) },
        { "#FF8000ff", Orange },
    };
    for (const auto& c : cases) {
        const ColorText::ReadResult read = NotationEngine::readColor(c.text);
        EXPECT_EQ(read.color, c.color) << c.text << ": " << read.problem;
    }
}

TEST(NotationEngine, RefusesWhatNamesNoOpaqueSrgbColour)
{
    // Each problem is a part of the expected message, so the wording around it may change. Alpha
    // is refused unless opaque, wherever the notation puts it: 80 is the first byte of 0x80FF8000
    // but the last of #FF800080. A missing or extra value is reported with both counts. Colours
    // outside sRGB are refused, not clipped, so 1.5 does not become 255.
    const struct {
        std::string_view text;
        std::string_view problem;
    } cases[] = {
        { "oklch(70% 0.4 30)", "it lies outside sRGB (red would be" },
        { "lab(50 0 0 / 0.5)", "the alpha '0.5' is not opaque" },
        { "vec4(1.0, 0.5, 0.0, 0.5)", "the alpha '0.5' is not opaque" },
        { "vec4(1.0, 0.5, 0.0)", "it has 3 values where vec4(R, G, B, A) has 4" },
        { "vec3(1.0, 0.5, 0.0, 1.0)", "it has 4 values where vec3(R, G, B) has 3" },
        { "0x80FF8000", "the alpha byte is not FF" },
        { "#FF800080", "the alpha digits are not opaque" },
        { "#F8G", "'#' must be followed by three, four, six or eight hexadecimal digits" },
        { "hsl(30% 100% 50%)", "the hue '30%' must be a number or an angle" },
        { "oklch(62% 0.2 abc)", "'abc' is not a number" },
        { "lab(50 0 0", "write lab(L a b)" },
        { "rgb(1 2 3 / 1 / 1)", "a '/' must stand once" },
        { "qcolor(10%, 0, 0)", "the red '10%' must be a number" },
        { "cmyk(0 0 0 0)", "'cmyk(' is no colour function" },
        { "notacolour", "write R,G,B, #RRGGBB" },
        { "rgb(1,2)", "it has 2 components where R,G,B has three" },
        { "1.5, 0, 0", "it lies outside sRGB (red would be 1.5 of 0..1)" },
        { "Color(red: 1, blue: 0)", "write Color(red: R, green: G, blue: B)" },
    };
    for (const auto& c : cases) {
        const ColorText::ReadResult read = NotationEngine::readColor(c.text);
        // A refusal needs both parts: no colour, and a message that tells the user what is wrong.
        EXPECT_FALSE(read.color) << c.text;
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << c.text << ": " << read.problem;
    }
}

TEST(CssNames, NearestNameIsExactWhenThereIsOneAndCloseOtherwise)
{
    // Some colours have two names, such as gray and grey or fuchsia and magenta. These lines fix
    // which spelling is written; the reader accepts grey as well.
    EXPECT_EQ(CssNames::nearestName(MakeColor(128, 128, 128)), "gray");
    EXPECT_EQ(CssNames::nearestName(MakeColor(0xFF, 0, 0xFF)), "fuchsia");
    // One step away from black in red, and on the next line one step from aliceblue, which is
    // F0F8FF.
    EXPECT_EQ(CssNames::nearestName(MakeColor(1, 0, 0)), "black");
    EXPECT_EQ(CssNames::nearestName(MakeColor(0xF0, 0xF8, 0xFE)), "aliceblue");
    // Names must match in full: starting with grey is not enough.
    EXPECT_FALSE(CssNames::colorOfName("greyish"));
}

} // namespace
