/*
 * Runs whole commands through CliCommands::Run and compares exit status, standard output and
 * standard error with literal text. runCli puts its input string into a temporary file and passes
 * it to runCliOn, which collects the results; tests that need a special stream, such as a full
 * device or a directory, call runCliOn themselves. Tests that read or write files use
 * ColorFileFixture, which gives each test its own folder. The expected statuses follow one scheme:
 * 0 for success, 1 when a colour, file or stream fails, and 2 when the arguments are wrong.
 */
#include "cli/CliCommands.h"
#include "cli/CliStreams.h"
#include "core/color/NotationEngine.h"
#include "support/MemoryStream.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What one run left behind. `out` stays empty when the caller passed its own output stream,
// because nothing then goes to the captured one.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in-process on the given standard input; standard output goes to `out` when one is
// given, else it is captured in the result.
CliResult runCliOn(std::vector<std::string_view> arguments, std::FILE* in, std::FILE* out = nullptr)
{
    TestSupport::MemoryStream capturedOut;
    TestSupport::MemoryStream err;
    // The arguments are views, so the strings behind them must live until this call returns.
    // Literals and named strings do, and so does a temporary built in the same full expression.
    const int status = CliCommands::Run(arguments, in, out ? out : capturedOut.file(), err.file());
    return { status, capturedOut.take(), err.take() };
}

// Runs the command in-process with `input` as standard input.
CliResult runCli(std::vector<std::string_view> arguments, const std::string& input = {})
{
    // A real file rather than a pipe, so input of any size can be written before the command
    // starts reading. It disappears when it is closed.
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    // Needed twice over: the command must start at the first byte, and C requires repositioning
    // between writing to a stream and reading from it.
    std::rewind(in);
    CliResult result = runCliOn(std::move(arguments), in);
    std::fclose(in);
    return result;
}

// Counts line ends, so a last line without its newline would not be counted.
std::size_t countLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(CliConvert, WritesEveryNotationOfTheWorkedExamples)
{
    // The columns are RGB, HTML, Windows HSL on a scale of 240, hex and Delphi (both with blue
    // first), and HSV. For 51,102,153 the hue is 210 degrees, or 210 / 360 * 240 = 140; the HSL
    // lightness is 0.4 * 240 = 96, and the HSV value is 153 / 255 = 60%. In the last row the hue
    // is about 359.8, which rounds to 360 and is not wrapped to 0.
    const std::string expected = "255,0,0\t#FF0000\t0,240,120\t0x0000FF\t$000000FF\t0,100%100%\n"
                                 "0,255,0\t#00FF00\t80,240,120\t0x00FF00\t$0000FF00\t120,100%100%\n"
                                 "0,0,255\t#0000FF\t160,240,120\t0xFF0000\t$00FF0000\t240,100%100%\n"
                                 "255,255,0\t#FFFF00\t40,240,120\t0x00FFFF\t$0000FFFF\t60,100%100%\n"
                                 "255,0,255\t#FF00FF\t200,240,120\t0xFF00FF\t$00FF00FF\t300,100%100%\n"
                                 "255,255,255\t#FFFFFF\t0,0,240\t0xFFFFFF\t$00FFFFFF\t0,0%100%\n"
                                 "0,0,0\t#000000\t0,0,0\t0x000000\t$00000000\t0,0%0%\n"
                                 "128,128,128\t#808080\t0,0,120\t0x808080\t$00808080\t0,0%50%\n"
                                 "255,128,0\t#FF8000\t20,240,120\t0x0080FF\t$000080FF\t30,100%100%\n"
                                 "51,102,153\t#336699\t140,120,96\t0x996633\t$00996633\t210,67%60%\n"
                                 "200,100,50\t#C86432\t13,144,118\t0x3264C8\t$003264C8\t20,75%78%\n"
                                 "255,0,1\t#FF0001\t240,240,120\t0x0100FF\t$000100FF\t360,100%100%\n";
    const std::string input = "255,0,0\n0,255,0\n0,0,255\n255,255,0\n255,0,255\n255,255,255\n0,0,0\n"
                              "128,128,128\n255,128,0\n51,102,153\n200,100,50\n255,0,1\n";
    // Without --to the command writes all notations, the same as --to all below.
    const CliResult fromStdin = runCli({ "convert" }, input);
    EXPECT_EQ(fromStdin.status, 0);
    EXPECT_EQ(fromStdin.out, expected);
    EXPECT_EQ(fromStdin.err, "");

    const CliResult fromArguments = runCli({ "convert", "--to", "all", "255,0,0", "0,255,0" });
    // Two colours were given, so the expected text is cut before its third row. The tab in the
    // search text ties the match to the RGB column.
    EXPECT_EQ(fromArguments.out, expected.substr(0, expected.find("0,0,255\t")));
}

TEST(CliConvert, ChoosesOneNotationInAnyCase)
{
    struct Case {
        std::vector<std::string_view> arguments;
        const char* out;
    };
    // The first two cases sit on rounding ties. The hue of 24,3,0 is 60 * 3 / 24 = 7.5 and is
    // written as 8; that of 0,1,80 is 239.25 degrees, or 159.5 of 240, and is written as 159. A
    // change in the arithmetic or its precision can show here first. The second case also covers
    // the form with an equals sign.
    const Case cases[] = {
        { { "convert", "--to", "hsv", "24,3,0" }, "8,100%9%\n" },
        { { "convert", "--to=HSLWIN", "0,1,80" }, "159,240,38\n" },
        { { "convert", "--to", "Html", "1,2,3" }, "#010203\n" },
        { { "convert", "--to", "hex", "1,2,3" }, "0x030201\n" },
        { { "convert", "--to", "delphi", "1,2,3" }, "$00030201\n" },
        { { "convert", "--to", "rgb", "1,2,3" }, "1,2,3\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(CliConvert, ReportsBadLinesAndGoesOn)
{
    // Mixes both kinds of line end and leaves the last line without one. The carriage return must
    // not appear in the quoted text, and 0,0,1 must still convert. Good lines keep their order in
    // the output, bad ones leave no gap there, and a single bad line is enough for status 1.
    const CliResult result = runCli({ "convert", "--to", "html" }, "1,2\r\n255,128,0\r\n1,2,3,4\n300,0,0\ny\n0,0,1");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "#FF8000\n#000001\n");
    EXPECT_EQ(result.err,
        "chromapick-cli: line 1: '1,2' is not a colour: it has 2 components where R,G,B has three\n"
        "chromapick-cli: line 3: '1,2,3,4' is not a colour: it has 4 components where R,G,B has three\n"
        "chromapick-cli: line 4: '300,0,0' is not a colour: the red component 300 lies outside 0..255\n"
        "chromapick-cli: line 5: 'y' is not a colour: write R,G,B, #RRGGBB, RRGGBB, 0xBBGGRR, $00BBGGRR, "
        "0xAARRGGBB, R, G, B as fractions, a CSS colour function (rgb, hsl, hwb, oklch, oklab, lab, lch, device-cmyk), "
        "QColor, Qt.rgba, vec3, vec4, Color(red:green:blue:) or a CSS colour name\n");
}

TEST(CliConvert, ReadsEveryNotationItWritesAndWritesTheRgbColumnNormalised)
{
    // Seven spellings of one colour. The last has a leading blank, a plus sign and a hexadecimal
    // component marked with $, all of which are accepted and none of which may survive in the RGB
    // column.
    const CliResult result = runCli({ "convert", "--to", "all" },
        "#FF8000\nFF8000\n0x0080FF\n$000080FF\n255,128,0\nrgb(255,128,0)\n 255,+128,$0\n");
    EXPECT_EQ(result.status, 0) << result.err;
    std::string expected;
    for (int i = 0; i < 7; ++i)
        expected += "255,128,0\t#FF8000\t20,240,120\t0x0080FF\t$000080FF\t30,100%100%\n";
    EXPECT_EQ(result.out, expected);

    // The output of each exact notation, fed back, gives the colour again.
    const std::string colours = "0,0,0\n255,255,255\n1,2,3\n254,0,128\n16,32,64\n";
    // HSLWin and HSV are left out because they round: whole-number HSV has at most 361 * 101 * 101
    // = 3,682,661 spellings for 16,777,216 colours, so different colours must share one.
    for (const std::string_view notation : { "rgb", "html", "hex", "delphi" }) {
        SCOPED_TRACE(notation);
        const CliResult written = runCli({ "convert", "--to", notation }, colours);
        const CliResult readBack = runCli({ "convert", "--to", "rgb" }, written.out);
        EXPECT_EQ(readBack.status, 0) << readBack.err;
        EXPECT_EQ(readBack.out, colours);
    }
}

// Each notation of the engine goes out and comes back in through the command, CSS names included.
TEST(CliConvert, WritesAndReadsTheCssAndCodeNotations)
{
    // Three kinds of input go to one notation. The components of Color() are fractions, so 1 means
    // 255 and the third colour is white, which has no chroma and is written with hue 0.
    const CliResult oklch
        = runCli({ "convert", "--to", "OKLCH", "255,0,0", "rebeccapurple", "Color(red: 1, green: 1, blue: 1)" });
    EXPECT_EQ(oklch.status, 0) << oklch.err;
    EXPECT_EQ(oklch.out, "oklch(62.796% 0.25768 29.234)\noklch(44.027% 0.1603 303.373)\noklch(100% 0 0)\n");

    const std::string colours = "0,0,0\n255,255,255\n1,2,3\n254,0,128\n16,32,64\n";
    for (const NotationEngine::Notation& notation : NotationEngine::notations()) {
        // A notation without a reader cannot be fed back. CSS names can, but a colour without a
        // name of its own is written as the nearest one and would return changed, as 250,1,1 does
        // at the end of this test.
        if (notation.read == nullptr || notation.id == NotationEngine::NotationId::CssName)
            continue;
        SCOPED_TRACE(notation.name);
        const CliResult written = runCli({ "convert", "--to", notation.name }, colours);
        const CliResult readBack = runCli({ "convert", "--to", "rgb" }, written.out);
        EXPECT_EQ(readBack.status, 0) << readBack.err;
        EXPECT_EQ(readBack.out, colours);
    }
    const CliResult names = runCli({ "convert", "--to", "name", "250,1,1", "#663399" });
    EXPECT_EQ(names.out, "red\nrebeccapurple\n");
}

TEST(CliConvert, ShowsControlBytesEscapedAndCountsErrorsBeyondAHundred)
{
    using namespace std::string_literals;
    // The s suffix makes a std::string of the full length; a plain literal would end at the zero
    // byte. The three lines are an escape sequence, a lone carriage return, and text with a zero
    // byte and a backslash.
    const CliResult hostile = runCli({ "convert" }, "\x1B]0;owned\x07\n\r\na\0b\\\n"s);
    EXPECT_EQ(hostile.status, 1);
    // The second line is blank once its carriage return is gone. It comes out as a blank line and
    // is not reported as an error.
    EXPECT_EQ(hostile.out, "\n");
    EXPECT_EQ(hostile.err.find('\x1B'), std::string::npos);
    EXPECT_NE(hostile.err.find("line 1: '\\x1B]0;owned\\x07' is not a colour"), std::string::npos) << hostile.err;
    // The backslash itself is doubled, so that an escaped byte can be told from the same
    // characters typed in the input.
    EXPECT_NE(hostile.err.find("line 3: 'a\\x00b\\\\' is not a colour"), std::string::npos) << hostile.err;

    std::string input;
    for (int i = 0; i < 250; ++i)
        input += "bad\n";
    input += "1,2,3\n";
    const CliResult flood = runCli({ "convert", "--to", "rgb" }, input);
    EXPECT_EQ(flood.status, 1);
    EXPECT_EQ(flood.out, "1,2,3\n");
    // 100 single reports and one summary line; the summary counts the remaining 250 - 100 = 150.
    // Conversion goes on meanwhile, so the good line after the flood still comes out.
    EXPECT_EQ(countLines(flood.err), 101u);
    EXPECT_TRUE(flood.err.ends_with("chromapick-cli: 150 more inputs did not convert or read\n")) << flood.err;
}

TEST(CliStreams, EscapesTheCharactersThatReorderOrBreakShownText)
{
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view shown;
    };
    // Escaping works on the UTF-8 bytes, so U+202E becomes the three escapes E2, 80 and AE. The
    // "neighbours stay" case guards the edges of the ranges: U+2027 and U+202F lie just outside
    // U+2028..U+202E, and U+2065 and U+206A just outside U+2066..U+2069.
    const Case cases[] = {
        { "right-to-left override", "a\u202Eb", "a\\xE2\\x80\\xAEb" },
        { "left-to-right embedding", "\u202A", "\\xE2\\x80\\xAA" },
        { "right-to-left isolate and pop", "\u2067x\u2069", "\\xE2\\x81\\xA7x\\xE2\\x81\\xA9" },
        { "marks", "\u200E\u200F\u061C", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xD8\\x9C" },
        { "line separator", "\u2028", "\\xE2\\x80\\xA8" },
        { "neighbours stay", "\u2027\u202F\u2065\u206A", "\u2027\u202F\u2065\u206A" },
        { "Chinese and accents stay", "颜色é", "颜色é" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CliStreams::escaped(c.text), c.shown);
    }
    // As a user sees it: a file name that would turn the rest of the message around.
    const CliResult read = runCli({ "read", "evil\u202Eczv.txt" });
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.err.find("\u202E"), std::string::npos) << read.err;
    EXPECT_NE(read.err.find("evil\\xE2\\x80\\xAEczv.txt"), std::string::npos) << read.err;
}

TEST(CliConvert, RefusesAnEndlessLineWithoutKeepingIt)
{
    // The message names the line but does not quote it, unlike other bad lines. The rest of the
    // long line has to be skipped up to its newline, or its tail would be read as a second bad
    // line before 0,0,0.
    const std::string input = std::string(100000, '7') + "\n0,0,0\n";
    const CliResult result = runCli({ "convert", "--to", "hex" }, input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "0x000000\n");
    EXPECT_EQ(result.err, "chromapick-cli: line 1: line too long to be a colour\n");
}

TEST(CliUsage, HelpAndBadWords)
{
    struct Case {
        std::vector<std::string_view> arguments;
        int status;
        const char* outStart;
        const char* errStart;
    };
    // Help that was asked for goes to standard output with status 0; usage errors go to standard
    // error with status 2. The export and import cases name files that the test does not create,
    // so status 2 shows that the arguments are checked before a file is opened.
    const Case cases[] = {
        { { "--help" }, 0, "Usage: chromapick-cli COMMAND", "" },
        { { "convert", "--help" }, 0, "Usage: chromapick-cli convert", "" },
        { { "palette", "--help" }, 0, "Usage: chromapick-cli palette", "" },
        { { "read", "-h" }, 0, "Usage: chromapick-cli read", "" },
        { {}, 2, "", "Usage: chromapick-cli COMMAND" },
        { { "paint" }, 2, "", "chromapick-cli: unknown command 'paint'" },
        { { "--verbose" }, 2, "", "chromapick-cli: unknown option '--verbose'" },
        { { "convert", "--fast" }, 2, "", "chromapick-cli: unknown option '--fast'" },
        { { "convert", "--to" }, 2, "", "chromapick-cli: option '--to' needs a notation" },
        { { "convert", "--to", "cmy" }, 2, "", "chromapick-cli: unknown notation 'cmy'" },
        { { "export", "--help" }, 0, "Usage: chromapick-cli export", "" },
        { { "import", "-h" }, 0, "Usage: chromapick-cli import", "" },
        { { "export", "a.zvc" }, 2, "", "chromapick-cli: export needs a COLOURFILE and a PALETTEFILE" },
        { { "export", "a.zvc", "b.txt" }, 2, "",
            "chromapick-cli: 'b.txt' does not end in .gpl, .ase, .css or .json; say which with --format" },
        { { "import", "--format", "act", "a", "b" }, 2, "", "chromapick-cli: unknown palette format 'act'" },
        { { "import", "--format" }, 2, "", "chromapick-cli: option '--format' needs gpl, ase, css or json" },
        { { "palette" }, 2, "", "chromapick-cli: palette needs one of web, basic, named, system" },
        { { "palette", "rainbow" }, 2, "", "chromapick-cli: unknown palette 'rainbow'" },
        { { "palette", "web", "--to", "html" }, 2, "", "chromapick-cli: unknown option '--to'" },
        { { "read" }, 2, "", "chromapick-cli: read needs one FILE" },
    };
    for (const auto& c : cases) {
        // Labels the case with whichever of the two beginnings it has, since the failing case
        // could not be recognised from its status alone.
        SCOPED_TRACE(c.outStart[0] ? c.outStart : c.errStart);
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.starts_with(c.outStart)) << result.out;
        EXPECT_TRUE(result.err.starts_with(c.errStart)) << result.err;
    }
}

// The version line as other tools print it, on standard output alone, and named in the help.
TEST(CliUsage, VersionIsTheBuildVersion)
{
    const CliResult version = runCli({ "--version" });
    EXPECT_EQ(version.status, 0);
    // The number is written out here, so this line has to change together with the version of the
    // build.
    EXPECT_EQ(version.out, "chromapick-cli 1.4.6.133\n");
    EXPECT_EQ(version.err, "");

    // The newline and the two blanks tie the match to an entry of the option list, not to a
    // mention within a sentence.
    const CliResult help = runCli({ "--help" });
    EXPECT_NE(help.out.find("\n  --version "), std::string::npos) << help.out;
}

namespace {

// A colour file in a fresh temporary folder; removed with the folder at the end of the test.
class ColorFileFixture : public ::testing::Test {
protected:
    // Returns the full path, ready to be passed as an argument. The tests spell out their own
    // \r\n, because the line ends are part of what they check.
    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder + "/" + name;
        TestSupport::WriteBytes(path, bytes);
        return path;
    }

    // Must stay declared before m_folder: members are initialised in order of declaration, and
    // m_folder takes its path from this one.
    TestSupport::TemporaryFolder m_temporary { "chromapick-cli-test" };
    const std::string m_folder = m_temporary.path().string();
};

} // namespace

TEST(CliPalette, PrintsEachPaletteInDisplayOrder)
{
    struct Case {
        std::string_view name;
        std::size_t cells;
        const char* firstLine;
        const char* someLine;
    };
    // The web palette has 6 * 6 * 6 = 216 cells with components in steps of 51, hence 51,102,204
    // as #3366CC. Its cells show the bare value, while those of the other palettes show a name and
    // a value. The first line pins the start of the display order, and the other line is looked
    // for anywhere.
    const Case cases[] = {
        { "web", 216, "0,0,0\t#000000\n", "51,102,204\t#3366CC\n" },
        { "basic", 16, "0,0,0\t颜色名称：Black,颜色值：#000000\n", "255,0,255\t颜色名称：Fuchsia,颜色值：#FF00FF\n" },
        { "named", 140, "240,248,255\t颜色名称：aliceblue,颜色值：#F0F8FF\n",
            "143,188,139\t颜色名称：darkseagreen,颜色值：#8FBC8B\n" },
        { "system", 28, "0,0,0\t颜色名称：windowtext,颜色值：#000000\n", "0,0,0\t颜色名称：menu,颜色值：#000000\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = runCli({ "palette", c.name });
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(countLines(result.out), c.cells);
        EXPECT_TRUE(result.out.starts_with(c.firstLine)) << result.out.substr(0, 80);
        EXPECT_NE(result.out.find(c.someLine), std::string::npos);
    }
}

TEST_F(ColorFileFixture, ReadPrintsTheEntriesNewestFirst)
{
    // Each line is a decimal colour with red in the lowest byte: 255 is 0x0000FF and gives red,
    // 16711680 is 0xFF0000 and gives blue. The first line of the file is the newest entry, so the
    // output keeps the order of the file.
    const std::string path = writeFile("three.zvc", "16777215\r\n255\r\n16711680\r\n");
    const CliResult rgb = runCli({ "read", path });
    EXPECT_EQ(rgb.status, 0);
    EXPECT_EQ(rgb.out, "255,255,255\n255,0,0\n0,0,255\n");
    EXPECT_EQ(rgb.err, "");

    const CliResult html = runCli({ "read", "--to", "html", path });
    EXPECT_EQ(html.out, "#FFFFFF\n#FF0000\n#0000FF\n");
}

TEST_F(ColorFileFixture, ReadReportsABadLineAfterTheEntriesBeforeIt)
{
    // $FF00 is accepted as hexadecimal and gives green. The blank behind the third number makes
    // that line invalid, and reading ends there: the valid 0 after it does not appear, whereas
    // convert goes on after a bad line.
    const std::string path = writeFile("bad.zvc", "255\r\n$FF00\r\n255 \r\n0\r\n");
    const CliResult result = runCli({ "read", path });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "255,0,0\n0,255,0\n");
    EXPECT_EQ(result.err, "chromapick-cli: '255 ' is not a valid integer value\n");
}

TEST_F(ColorFileFixture, ReadLoadsTheNewestLinesOfALongFile)
{
    std::string bytes;
    for (int i = 0; i < 150; ++i)
        bytes += std::to_string(i) + "\r\n";
    // The path is a temporary string that lives to the end of this full expression, so the view
    // made from it is still valid while the command runs.
    const CliResult result = runCli({ "read", writeFile("long.zvc", bytes) });
    EXPECT_EQ(result.status, 0);
    // The 100 lines at the top of the file are kept, 0 to 99, since the newest come first; 100 to
    // 149 are dropped. The cut is only a warning, so the status stays 0.
    EXPECT_EQ(countLines(result.out), 100u);
    EXPECT_TRUE(result.out.starts_with("0,0,0\n1,0,0\n"));
    EXPECT_TRUE(result.out.ends_with("99,0,0\n"));
    EXPECT_EQ(result.err, "chromapick-cli: the file holds more lines than the list; only the newest 100 were loaded\n");
}

TEST_F(ColorFileFixture, ReadReportsAFileThatCannotBeOpened)
{
    // The folder is new and empty, so the file is certain to be missing.
    const std::string path = m_folder + "/missing.zvc";
    const CliResult result = runCli({ "read", path });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "chromapick-cli: Cannot open file \"" + path + "\". No such file or directory\n");
}

TEST(CliFailures, AFailedWriteEndsTheCommandAtOnceWithAnError)
{
    // Far more input than any buffer between the command and its output holds.
    std::FILE* in = std::tmpfile();
    for (int i = 0; i < 200000; ++i)
        std::fputs("255,128,0\n", in);
    // 200,000 lines of 10 bytes make 2,000,000 bytes. The check below allows fewer than 1,000,000
    // to have been read, which leaves ample room for buffering while still showing an early stop.
    const long inputSize = std::ftell(in);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    // By default a write to a pipe without a reader kills the process, here the whole test
    // program. With the signal ignored, the write fails with an error that the command can report.
    const auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        std::FILE* out;
        const char* error;
    };
    // On Linux a write to /dev/full fails for lack of space. fdopen takes over the write end of
    // the pipe, so closing the stream below closes the descriptor too.
    const Case cases[] = {
        { "full device", { "convert", "--to", "html" }, std::fopen("/dev/full", "w"), "No space left on device" },
        { "pipe without a reader", { "convert" }, ::fdopen(pipeEnds[1], "w"), "Broken pipe" },
        { "one write of a palette", { "palette", "named" }, std::fopen("/dev/full", "w"), "No space left on device" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.out, nullptr);
        // The cases share one input stream, and convert would otherwise begin where the previous
        // case stopped.
        std::rewind(in);
        const CliResult result = runCliOn(c.arguments, in, c.out);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::string("chromapick-cli: cannot write to standard output: ") + c.error + "\n");
        // The palette command takes nothing from standard input, so the position in `in` tells
        // nothing about it.
        if (c.arguments[0] == "convert") {
            EXPECT_LT(std::ftell(in), inputSize / 2); // it stopped reading at the first failed write
        }
        std::fclose(c.out);
    }
    // Restored after the streams are closed, because fclose may try once more to write buffered
    // data to the broken pipe.
    std::signal(SIGPIPE, previousHandler);
    std::fclose(in);
}

TEST_F(ColorFileFixture, AnUnreadableInputIsAnError)
{
    // On Linux a directory can be opened for reading, but the first read fails. The command has to
    // tell this error from the end of the input; otherwise it would pass for empty input and
    // succeed.
    std::FILE* directory = std::fopen(m_folder.c_str(), "r");
    ASSERT_NE(directory, nullptr);
    const CliResult result = runCliOn({ "convert" }, directory);
    std::fclose(directory);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "chromapick-cli: cannot read standard input: Is a directory\n");
}

TEST(CliAccessibility, ContrastPrintsTheRatioAndItsVerdicts)
{
    struct Case {
        std::vector<std::string_view> arguments;
        const char* out;
    };
    // The greys 767676 and 777777 stand on either side of the limit of 4.5, which applies to AA
    // normal and AAA large: 4.54 passes both and 4.47 fails both. White on black gives (1 + 0.05)
    // / (0 + 0.05) = 21. In the third case both spellings put blue first, so 336699 is #996633
    // twice and the ratio is 1. The "--" in the last case ends the options.
    const Case cases[] = {
        { { "contrast", "#767676", "#FFFFFF" },
            "#767676 on #FFFFFF: 4.54:1, AA normal pass, AA large pass, AAA normal fail, AAA large pass\n" },
        { { "contrast", "255,255,255", "0,0,0" },
            "#FFFFFF on #000000: 21.00:1, AA normal pass, AA large pass, AAA normal pass, AAA large pass\n" },
        { { "contrast", "0x336699", "$00336699" },
            "#996633 on #996633: 1.00:1, AA normal fail, AA large fail, AAA normal fail, AAA large fail\n" },
        { { "contrast", "--", "777777", "ffffff" },
            "#777777 on #FFFFFF: 4.47:1, AA normal fail, AA large pass, AAA normal fail, AAA large fail\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

TEST(CliAccessibility, NamePrintsTheNearestNamedColour)
{
    const CliResult result = runCli({ "name", "255,0,1", "#00FFFF", "8FBC8B" });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(countLines(result.out), 3u);
    // A colour without a name of its own gets the nearest name and a distance. Only the leading
    // "0." is checked, so the test does not depend on the digits.
    EXPECT_TRUE(result.out.starts_with("#FF0001\tred\t0.")) << result.out;
    // CSS gives #00FFFF two names, aqua and cyan; this pins aqua as the one written. A perfect
    // match shows the word exact in place of a distance.
    EXPECT_NE(result.out.find("\n#00FFFF\taqua\texact\n#8FBC8B\tdarkseagreen\texact\n"), std::string::npos)
        << result.out;
}

TEST(CliAccessibility, SimulateConvertsTheColourAsSeen)
{
    // Under achromatopsia red keeps only its luminance: 0.2126 in linear light, #7F7F7F in sRGB.
    const CliResult arguments = runCli({ "convert", "--to", "html", "--simulate", "achromatopsia", "255,0,0" });
    EXPECT_EQ(arguments.status, 0);
    // 0.2126 becomes about 0.498 in sRGB encoding, and 0.498 * 255 is about 127, or 7F.
    EXPECT_EQ(arguments.out, "#7F7F7F\n");

    // Grey has no hue to lose and must stay as it is, while red must change. The first line is
    // checked to be unchanged, so the inequality below can only come from the second one. The
    // value that red turns into is left open.
    const CliResult stream = runCli({ "convert", "--simulate=deuteranopia", "--to=rgb" }, "128,128,128\n255,0,0\n");
    EXPECT_EQ(stream.status, 0);
    ASSERT_EQ(countLines(stream.out), 2u);
    EXPECT_TRUE(stream.out.starts_with("128,128,128\n")) << stream.out;
    EXPECT_NE(stream.out, "128,128,128\n255,0,0\n");

    EXPECT_EQ(runCli({ "convert", "--to", "html", "--simulate", "none", "255,0,0" }).out, "#FF0000\n");
}

TEST(CliAccessibility, BadWordsAndColours)
{
    struct Case {
        std::vector<std::string_view> arguments;
        int status;
        const char* errStart;
    };
    // Status 2 means the command was given wrongly, by a missing or unknown word, and status 1
    // that a colour could not be read. The last case shows that --simulate belongs to convert and
    // is refused by read.
    const Case cases[] = {
        { { "contrast", "1,2,3" }, 2, "chromapick-cli: contrast needs two colours" },
        { { "contrast", "1,2,3", "4,5,6", "7,8,9" }, 2, "chromapick-cli: contrast needs two colours" },
        { { "contrast", "1,2,3", "bleu" }, 1, "chromapick-cli: 'bleu' is not a colour: " },
        { { "name" }, 2, "chromapick-cli: name needs a colour" },
        { { "name", "1,2,3", "#GG0000" }, 1, "chromapick-cli: '#GG0000' is not a colour: " },
        { { "convert", "--simulate" }, 2, "chromapick-cli: option '--simulate' needs a kind" },
        { { "convert", "--simulate", "colourblind" }, 2, "chromapick-cli: unknown vision 'colourblind'" },
        { { "read", "x.zvc", "--simulate", "tritanopia" }, 2, "chromapick-cli: unknown option '--simulate'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errStart);
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.status, c.status);
        // This holds for the name case as well, whose first colour is valid: all colours are read
        // before the first line is written, unlike in convert.
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with(c.errStart)) << result.err;
    }
    EXPECT_TRUE(runCli({ "contrast", "--help" }).out.starts_with("Usage: chromapick-cli contrast"));
    EXPECT_TRUE(runCli({ "name", "-h" }).out.starts_with("Usage: chromapick-cli name"));
}
namespace {

// A full list through every palette format and back: the colour file and the palette file come out
// byte for byte as they went in; a bad palette file writes nothing.
TEST_F(ColorFileFixture, ExportAndImportRoundTripThroughEveryPaletteFormat)
{
    std::string zvc;
    // Scatters the values over the 24-bit range without a random generator: the unsigned product
    // wraps, and the mask keeps its low 24 bits, so i = 1 gives 0x3779B1 = 3635633. The factor is
    // odd, so the 100 values all differ. 100 is also the capacity of the list, so nothing is cut.
    for (int i = 0; i < 100; ++i)
        zvc += std::to_string((i * 2654435761u) & 0xFFFFFF) + "\r\n";
    const std::string source = writeFile("list.zvc", zvc);
    for (const std::string_view format : { "gpl", "ase", "css", "json" }) {
        SCOPED_TRACE(format);
        const std::string palette = m_folder + "/list." + std::string(format);
        const std::string back = m_folder + "/back.zvc";
        const std::string again = m_folder + "/again.pal";
        EXPECT_EQ(runCli({ "export", source, palette }).status, 0);
        // The format comes from the ending of the palette file here, and from --format below,
        // because .pal does not name one.
        const CliResult imported = runCli({ "import", palette, back });
        EXPECT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(TestSupport::ReadBytes(back), zvc);
        EXPECT_EQ(runCli({ "export", "--format", format, back, again }).status, 0);
        // The two exports start from colour files with different names and go to different names,
        // so equal bytes also show that no file name gets into the palette.
        EXPECT_EQ(TestSupport::ReadBytes(again), TestSupport::ReadBytes(palette));
    }

    // The fault is on the third line, after a good colour. The import has to read the whole
    // palette before it creates the target, or a partial file would be left behind.
    const std::string bad = writeFile("bad.gpl", "GIMP Palette\n1 2 3 one\n4 5\n");
    const std::string target = m_folder + "/never.zvc";
    const CliResult refused = runCli({ "import", bad, target });
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
        "chromapick-cli: Cannot import \"" + bad
            + "\": not a good GIMP palette: line 3: '4 5' is not three "
              "components 0..255 and a name\n");
    EXPECT_FALSE(std::filesystem::exists(target));

    // Here the colours have no name after the three components, and they are still accepted.
    std::string big = "GIMP Palette\n";
    for (int i = 0; i < 150; ++i)
        big += "1 2 3\n";
    const CliResult capped = runCli({ "import", writeFile("big.gpl", big), target });
    EXPECT_EQ(capped.status, 0);
    EXPECT_EQ(
        capped.err, "chromapick-cli: the palette holds more colours than the list; only the first 100 were imported\n");
    // 1,2,3 is stored as 1 + 2 * 256 + 3 * 65536 = 197121.
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "197121\r\n";
    EXPECT_EQ(TestSupport::ReadBytes(target), hundred);
}

} // namespace
