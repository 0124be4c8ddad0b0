/*
 * Checks the conversion between lists of named colours and the bytes of GPL, CSS, JSON and ASE
 * palette files. Encode turns entries into bytes, and Parse turns bytes into a Contents that
 * carries either entries or an error text. The tests run from a round trip through both, over
 * fixed expected bytes and foreign input, to the entry limit and damaged files. The last one adds
 * the disk with Write and Read, where the failures tested come back in the Contents too.
 */
#include "core/history/PaletteFile.h"
#include "core/util/ConvertError.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

using ExColor::MakeColor;
using PaletteFile::Entry;
using PaletteFile::Format;

// 256 colours over the whole cube, with names of every awkward kind: repeated, empty, spaced, CJK,
// astral, punctuation that CSS names cannot hold.
std::vector<Entry> bigPalette()
{
    static constexpr std::string_view names[] = { "orange", "", "Deep Sky", "颜色", "emoji 😀", "a/b;c", "orange" };
    std::vector<Entry> entries;
    // Since 67 and 151 are odd, green and blue each run through all 256 values once, as red does;
    // entry 1 is (1, 67, 158). The names repeat every seven entries, which puts "orange" on the
    // neighbours 6 and 7.
    for (int i = 0; i < 256; ++i)
        entries.push_back({ MakeColor(i, (i * 67) & 0xFF, (i * 151 + 7) & 0xFF),
            std::string(names[static_cast<std::size_t>(i) % std::size(names)]) });
    return entries;
}

TEST(PaletteFile, ExportImportExportIsByteIdenticalInEveryFormat)
{
    const std::vector<Entry> palette = bigPalette();
    for (const auto& info : PaletteFile::Formats) {
        SCOPED_TRACE(std::string(info.name));
        const std::string first = PaletteFile::Encode(info.format, palette);
        // The limit is passed explicitly because the default stops at the history capacity, which
        // is below the 256 entries here.
        const PaletteFile::Contents imported = PaletteFile::Parse(info.format, first, palette.size());
        ASSERT_FALSE(imported.failed()) << imported.errorText;
        ASSERT_EQ(imported.entries.size(), palette.size());
        EXPECT_FALSE(imported.entriesLeft);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            EXPECT_EQ(imported.entries[i].color, palette[i].color) << i;
            // Names are only checked for presence, since a format may alter them: an empty one is
            // replaced by a colour name, and CSS turns spaces into hyphens.
            EXPECT_FALSE(imported.entries[i].name.empty()) << i;
        }
        // A second export equal to the first shows that altered names settle after one trip and do
        // not change again.
        EXPECT_EQ(PaletteFile::Encode(info.format, imported.entries), first);
    }
}

TEST(PaletteFile, WritesTheDocumentedBytes)
{
    // The second entry has no name, so each text format has to supply "blue" from its colour.
    const std::vector<Entry> two { { MakeColor(255, 128, 0), "Orange peel" }, { MakeColor(0, 0, 255), "" } };
    EXPECT_EQ(PaletteFile::Encode(Format::Gpl, two),
        "GIMP Palette\nName: Chromapick\nColumns: 0\n#\n255 128   0\tOrange peel\n  0   0 255\tblue\n");
    EXPECT_EQ(PaletteFile::Encode(Format::Css, two), ":root {\n  --Orange-peel: #FF8000;\n  --blue: #0000FF;\n}\n");
    EXPECT_EQ(PaletteFile::Encode(Format::Json, two),
        "{\n  \"name\": \"Chromapick\",\n  \"colors\": [\n    { \"name\": \"Orange peel\", \"color\": \"#FF8000\" },\n"
        "    { \"name\": \"blue\", \"color\": \"#0000FF\" }\n  ]\n}\n");
    EXPECT_EQ(PaletteFile::Encode(Format::Json, {}), "{\n  \"name\": \"Chromapick\",\n  \"colors\": []\n}\n");
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at which a plain literal would end. The block length
    // leaves out its own type and length fields: 2 for the name count + 4 name + 4 model + 12
    // floats + 2 colour type = 24.
    EXPECT_EQ(PaletteFile::Encode(Format::Ase, std::vector<Entry> { { MakeColor(255, 0, 0), "R" } }),
        "ASEF\0\x01\0\0\0\0\0\x01"s // signature, version 1.0, one block
        "\0\x01\0\0\0\x18" // a colour block of 24 bytes
        "\0\x02\0R\0\0" // the name: two UTF-16 units with the zero
        "RGB \x3F\x80\0\0\0\0\0\0\0\0\0\0" // 1.0, 0.0, 0.0 as big-endian floats
        "\0\x02"s); // a normal colour
}

TEST(PaletteFile, ReadsWhatOtherProgramsWrite)
{
    const struct {
        Format format;
        // Held as std::string because the ASE case contains zero bytes; its pieces are built with
        // explicit lengths, so changing a piece means changing its count as well.
        std::string bytes;
        // Only what counts as a colour is expected: the CSS comment and the plain color property
        // yield nothing, and the ASE header counts four blocks of which two are swatches. A gray
        // of 0.5 becomes 127.5, rounded to 128.
        std::vector<Entry> entries;
    } cases[] = {
        { Format::Gpl, "GIMP Palette\r\nName: Web\r\nColumns: 16\r\n# comment\r\n\r\n255   0   0 Red\r\n 0 255 0\r\n",
            { { MakeColor(255, 0, 0), "Red" }, { MakeColor(0, 255, 0), "lime" } } },
        { Format::Css, "/* --not: red; */ .x { color: red; --brand: oklch(62.796% 0.25768 29.234);\n --bg:#fff }",
            { { MakeColor(255, 0, 0), "brand" }, { MakeColor(255, 255, 255), "bg" } } },
        { Format::Json, R"([ "rebeccapurple", {"hex": "#00FF00", "name": "G\u00e9\ud83d\ude00", "extra": [1, null]} ])",
            { { MakeColor(0x66, 0x33, 0x99), "rebeccapurple" }, { MakeColor(0, 255, 0), "Gé😀" } } },
        { Format::Ase,
            std::string("ASEF\0\x01\0\0\0\0\0\x04", 12) + std::string("\xC0\x01\0\0\0\x06\0\x02\0G\0\0", 12)
                + std::string("\0\x01\0\0\0\x0E\0\x01\0\0Gray\x3F\0\0\0\0\x02", 20) + std::string("\xC0\x02\0\0\0\0", 6)
                + std::string("\0\x01\0\0\0\x1C\0\x02\0C\0\0CMYK\x3F\x80\0\0\x3F\x80\0\0\0\0\0\0\0\0\0\0\0\x02", 34),
            { { MakeColor(128, 128, 128), "gray" }, { MakeColor(0, 0, 255), "C" } } },
    };
    // The error text is compared first, so a refused file shows its reason next to the differing
    // entries.
    for (const auto& c : cases) {
        const PaletteFile::Contents contents = PaletteFile::Parse(c.format, c.bytes);
        EXPECT_EQ(contents.errorText, "") << PaletteFile::formatInfo(c.format).name;
        EXPECT_EQ(contents.entries, c.entries) << PaletteFile::formatInfo(c.format).name;
    }
}

TEST(PaletteFile, AnImportFillsAtMostTheListAndKeepsTheNewest)
{
    const std::vector<Entry> palette = bigPalette();
    for (const auto& info : PaletteFile::Formats) {
        // No limit is given here, so the default applies. Entries are taken from the start of the
        // file, which load places on top, hence the last one kept is palette[99] and entriesLeft
        // reports the rest.
        const PaletteFile::Contents contents
            = PaletteFile::Parse(info.format, PaletteFile::Encode(info.format, palette));
        ASSERT_EQ(contents.entries.size(), static_cast<std::size_t>(Chromapick::HistoryCapacity)) << info.name;
        EXPECT_TRUE(contents.entriesLeft);
        EXPECT_EQ(contents.entries.back().color, palette[99].color);
    }
}

TEST(PaletteFile, ABadFileSaysWhatIsWrongAndLoadsNothing)
{
    using namespace std::string_literals;
    // The header promises 256 blocks, so any shorter prefix has to fail, whether it is cut inside
    // the header, inside a block or exactly between two blocks.
    const std::string ase = PaletteFile::Encode(Format::Ase, bigPalette());
    std::string wrongLength = PaletteFile::Encode(Format::Ase, std::vector<Entry> { { 0, "R" } });
    // The header takes 12 bytes and the block type 2, so the length fills bytes 14 to 17. Its low
    // byte changes from 24 to 20, which no longer fits the swatch inside.
    wrongLength[17] = '\x14';
    std::string outOfRange = PaletteFile::Encode(Format::Ase, std::vector<Entry> { { 0, "R" } });
    // Red begins at byte 28, after 18 bytes up to the length, 6 of name and 4 of model. Black
    // stores 0.0 as four zero bytes, so this one byte makes it 0x40000000.
    outOfRange[28] = '\x40'; // red 2.0
    const struct {
        Format format;
        std::string bytes;
        // A fragment the full message must contain. Positions in it count bytes from 0 but lines,
        // blocks and colours from 1: in {"colors": ["red",]} the closing bracket is byte 18.
        std::string_view error;
    } cases[] = {
        { Format::Gpl, "", "the file is empty" },
        { Format::Gpl, "JASC-PAL\n", "the first line is not \"GIMP Palette\"" },
        { Format::Gpl, "GIMP Palette\n1 2 3 ok\n1 2 300 big\n", "line 3: '1 2 300 big' is not three components" },
        { Format::Gpl, "GIMP Palette\n1 2\n", "line 2: '1 2' is not three components" },
        { Format::Ase, "ASEX\0\x01\0\0\0\0\0\0"s, "it does not begin with \"ASEF\"" },
        { Format::Ase, "ASEF\0\x02\0\0\0\0\0\0"s, "version 2 is not 1" },
        { Format::Ase, ase.substr(0, ase.size() - 1), "block 256 is longer than the rest of the file" },
        { Format::Ase, ase.substr(0, 10), "the file ends inside the header at byte 10" },
        { Format::Ase, "ASEF\0\x01\0\0\xFF\xFF\xFF\xFF"s, "counts 4294967295 blocks, more than the file can hold" },
        { Format::Ase, ase + "\0\0"s, "2 bytes follow the 256 blocks that the header counts" },
        { Format::Ase, wrongLength, "block 1 is 20 bytes long but its swatch takes 24" },
        { Format::Ase, outOfRange, "a red component 2 lies outside 0..1" },
        { Format::Css, ":root { --a: #FF0000; --b: hsl(30 100%); }", "--b: 'hsl(30 100%)' is not a colour: it has 2" },
        { Format::Css, "/* open", "a comment that begins at byte 0 never ends" },
        { Format::Css, "--a: red", "the value of --a does not end in ';'" },
        { Format::Json, "{\"colors\": [\"red\",]}", "JSON at byte 18: a value is missing" },
        { Format::Json, "{\"colours\": []}", "neither an array of colours nor an object" },
        { Format::Json, "[{\"color\": 5}]", "colour 1: a colour is a string" },
        { Format::Json, "[\"red\", \"nocolour\"]", "colour 2: 'nocolour' is not a colour" },
        { Format::Json, std::string(100, '[') + std::string(100, ']'), "nested too deeply" },
        { Format::Json, "[\"a\\q\"]", "unknown escape '\\q'" },
        { Format::Json, std::string(PaletteFile::MaxFileSize + 1, ' '), "it is larger than 4 MiB" },
    };
    for (const auto& c : cases) {
        const PaletteFile::Contents contents = PaletteFile::Parse(c.format, c.bytes);
        // Good entries ahead of the fault are dropped too, as with the GPL case whose second line
        // is valid and whose third holds 300.
        EXPECT_TRUE(contents.entries.empty()) << c.error;
        EXPECT_NE(contents.errorText.find(c.error), std::string::npos) << contents.errorText;
        EXPECT_THROW(contents.throwIfFailed(), Chromapick::FileError);
    }
    // Every truncation of a good binary file is refused.
    for (std::size_t size = 0; size < 200; ++size)
        EXPECT_TRUE(PaletteFile::Parse(Format::Ase, ase.substr(0, size)).failed()) << size;
}

TEST(PaletteFile, ReadsAndWritesFilesByTheirExtension)
{
    TestSupport::TemporaryFolder folder("palette_file_test");
    const std::string name = (folder / "list.GPL").string();
    // The extension is matched without regard to case. A dot in a folder name does not count, so
    // "dir.json/list" has no format.
    ASSERT_EQ(PaletteFile::formatOfFileName(name), Format::Gpl);
    EXPECT_EQ(PaletteFile::formatOfFileName("dir.json/list"), std::nullopt);
    EXPECT_EQ(PaletteFile::formatOfFileName("a.zvc"), std::nullopt);

    const std::vector<Entry> palette { { MakeColor(1, 2, 3), "one" } };
    PaletteFile::Write(name, Format::Gpl, palette);
    EXPECT_EQ(PaletteFile::Read(name, Format::Gpl).entries, palette);
    // The folder must hold the palette alone, so a write may not leave a helper file behind.
    EXPECT_EQ(folder.entries(), std::vector<std::string> { "list.GPL" });

    const std::string missing = (folder / "none.gpl").string();
    // Read reports a missing file through errorText instead of throwing, with the path and the
    // system's reason in the message.
    EXPECT_EQ(PaletteFile::Read(missing, Format::Gpl).errorText,
        "Cannot import \"" + missing + "\": No such file or directory");
    EXPECT_EQ(PaletteFile::Read(folder.path().string(), Format::Gpl).errorText,
        "Cannot import \"" + folder.path().string() + "\": not a regular file");
    // A fault in the content gets the same prefix with the path, then the format's name, then the
    // text that Parse gives for the bad line.
    TestSupport::WriteBytes(folder / "bad.gpl", "GIMP\n");
    EXPECT_EQ(PaletteFile::Read((folder / "bad.gpl").string(), Format::Gpl).errorText,
        "Cannot import \"" + (folder / "bad.gpl").string()
            + "\": not a good GIMP palette: the first line is not \"GIMP Palette\"");
}

} // namespace
