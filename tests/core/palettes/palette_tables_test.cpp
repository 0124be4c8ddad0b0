/*
 * Checks the colour tables behind the four palettes and the cells built from them. Three small
 * helpers normalise names, test the form of a value text and find a cell by the name in its hint.
 * The tests pin the selector's order and the cell counts, the parsing of value texts and its
 * errors, and then each palette's order, colours and hints. Where a hint carries a value text, it
 * is often parsed back and compared with the cell's colour, so the two can't drift apart.
 */
#include "core/palettes/PaletteTables.h"
#include "core/util/ConvertError.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>

using ExColor::MakeColor;
using ExColor::TColor;
using PaletteTables::NamedColor;
using PaletteTables::PaletteCell;
using PaletteTables::paletteCells;
using PaletteTables::ValueTextToColor;

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Stricter than ValueTextToColor: exactly # and six digits with A to F in uppercase, so "#ff00ff"
// parses but is no value text for a table. The size is tested first, which keeps text[0] valid for
// empty input.
bool isValueText(std::string_view text)
{
    return text.size() == 7 && text[0] == '#'
        && std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); });
}

// Returns a pointer into cells, or nullptr if no hint matches. It holds only as long as the
// caller's vector lives unchanged. The search is case-sensitive.
const PaletteCell* findNamedCell(const std::vector<PaletteCell>& cells, std::string_view name)
{
    // The comma closes the name, so "aqua" can't match a hint that begins with "aquamarine".
    const std::string prefix = "颜色名称：" + std::string(name) + ",";
    for (const auto& cell : cells) {
        if (cell.Hint.starts_with(prefix))
            return &cell;
    }
    return nullptr;
}

} // namespace

TEST(PaletteTables, EachPaletteHasItsSelectorItemNameAndCells)
{
    struct Case {
        const char* selectorItem;
        const char* cliName;
        std::size_t cells;
    };
    const Case cases[] = { { "安全色色盘", "web", 216 }, { "十六色色盘", "basic", 16 },
        { "IE4+预命名颜色", "named", 140 }, { "WIN-用户系统色盘", "system", 28 } };
    // Must hold before the loop, which uses one index for both this table and Palettes.
    ASSERT_EQ(std::size(cases), PaletteTables::Palettes.size());
    for (int item = 0; item < PaletteTables::PaletteCount; ++item) {
        const PaletteTables::PaletteInfo& info = PaletteTables::Palettes[static_cast<std::size_t>(item)];
        SCOPED_TRACE(info.cliName);
        // The position in Palettes has to equal the selector item, since a selection is turned
        // into a palette by that number.
        EXPECT_EQ(PaletteTables::paletteOfSelectorItem(item), info.palette);
        EXPECT_EQ(info.selectorItem, cases[item].selectorItem);
        EXPECT_EQ(info.cliName, cases[item].cliName);
        EXPECT_EQ(paletteCells(info.palette).size(), cases[item].cells);
    }
    EXPECT_EQ(PaletteTables::paletteOfSelectorItem(-1), std::nullopt);
    EXPECT_EQ(PaletteTables::paletteOfSelectorItem(4), std::nullopt);
    // Asking twice must give equal cells.
    EXPECT_EQ(paletteCells(PaletteTables::Palette::Named), paletteCells(PaletteTables::Palette::Named));
}

TEST(PaletteTables, ValueTextToColorReadsThreeHexPairs)
{
    // The three pairs are taken by position: characters 2 to 7, in either letter case. The first
    // character isn't checked, so "x0A0B0C" is accepted, and anything after the seventh is
    // ignored.
    const std::pair<const char*, TColor> cases[] = {
        { "#000000", MakeColor(0, 0, 0) },
        { "#F0F8FF", MakeColor(240, 248, 255) },
        { "#8FBC8B", MakeColor(143, 188, 139) },
        { "#ff00ff", MakeColor(255, 0, 255) },
        { "#123456 and more", MakeColor(0x12, 0x34, 0x56) },
        { "x0A0B0C", MakeColor(10, 11, 12) },
    };
    for (const auto& [text, color] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ValueTextToColor(text), color);
    }
}

TEST(PaletteTables, ValueTextToColorRejectsBadPairs)
{
    // The message quotes the pair that failed, not the whole text. "#12345" splits into 12, 34 and
    // a lone 5. A blank or a sign inside a pair is refused as well, although many number parsers
    // would accept " 1" or "-1".
    const std::pair<const char*, const char*> cases[] = {
        { "", "'' is not a valid integer value" },
        { "#12345", "'5' is not a valid integer value" },
        { "#GG0000", "'GG' is not a valid integer value" },
        { "#00 100", "' 1' is not a valid integer value" },
        { "#00-100", "'-1' is not a valid integer value" },
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        try {
            ValueTextToColor(text);
            // Reached only if nothing was thrown; without it a text that is wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Chromapick::ConvertError& e) {
            EXPECT_STREQ(e.what(), error);
        }
    }
}

TEST(PaletteTables, WebSafeCellsRunRedMajorOverTheSixSteps)
{
    const auto cells = paletteCells(PaletteTables::Palette::WebSafe);
    ASSERT_EQ(cells.size(), 216u);
    struct Case {
        std::size_t index;
        TColor color;
        const char* hint;
    };
    // The index is 36 * red + 6 * green + blue, each a step from 0 to 5 worth 51. So 200 = 5 * 36
    // + 3 * 6 + 2 gives 255, 153, 102, which is #FF9966.
    const Case cases[] = {
        { 0, MakeColor(0, 0, 0), "#000000" },
        { 1, MakeColor(0, 0, 51), "#000033" },
        { 5, MakeColor(0, 0, 255), "#0000FF" },
        { 6, MakeColor(0, 51, 0), "#003300" },
        { 36, MakeColor(51, 0, 0), "#330000" },
        // Block 2, row 3, column 5.
        { 36 + 2 * 6 + 4, MakeColor(51, 102, 204), "#3366CC" },
        { 200, MakeColor(255, 153, 102), "#FF9966" },
        { 215, MakeColor(255, 255, 255), "#FFFFFF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(cells[c.index].Color, c.color);
        EXPECT_EQ(cells[c.index].Hint, c.hint);
    }
    // A set drops repeats, so 216 entries from 216 cells prove that no colour occurs twice.
    std::set<TColor> colors;
    for (const auto& cell : cells) {
        EXPECT_TRUE(isValueText(cell.Hint)) << cell.Hint;
        EXPECT_EQ(ValueTextToColor(cell.Hint), cell.Color) << cell.Hint;
        colors.insert(cell.Color);
    }
    EXPECT_EQ(colors.size(), 216u);
}

TEST(PaletteTables, BasicCellsKeepTheirGivenHints)
{
    const auto cells = paletteCells(PaletteTables::Palette::Basic);
    ASSERT_EQ(cells.size(), 16u);
    // These hints hold a name and a value text, unlike the web-safe ones, which are the bare
    // value. Comparing whole cells also pins the capital letters of the names.
    EXPECT_EQ(cells[0], (PaletteCell { MakeColor(0, 0, 0), "颜色名称：Black,颜色值：#000000" }));
    EXPECT_EQ(cells[7], (PaletteCell { MakeColor(255, 0, 255), "颜色名称：Fuchsia,颜色值：#FF00FF" }));
    EXPECT_EQ(cells[8], (PaletteCell { MakeColor(128, 128, 128), "颜色名称：Gray,颜色值：#808080" }));
    EXPECT_EQ(cells[15], (PaletteCell { MakeColor(128, 0, 128), "颜色名称：Purple,颜色值：#800080" }));
    // Each hint's value text names the cell's own fill.
    const std::string valuePrefix = ",颜色值：";
    for (const auto& cell : cells) {
        const auto at = cell.Hint.find(valuePrefix);
        // Stops the test before npos is used in the sum below, where it would wrap round to a
        // small offset.
        ASSERT_NE(at, std::string::npos) << cell.Hint;
        // Both numbers count bytes, which fits the multibyte prefix. The value text runs to the
        // end of the hint.
        EXPECT_EQ(ValueTextToColor(cell.Hint.substr(at + valuePrefix.size())), cell.Color) << cell.Hint;
    }
}

TEST(PaletteTables, NamedColorsAreTheCssKeywordsInAlphabeticalOrder)
{
    const auto& table = PaletteTables::NamedColors;
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_TRUE(isValueText(table[i].valueText));
        // The first entry has no predecessor, and i - 1 would wrap round for the unsigned index.
        if (i > 0) {
            // Compared in lowercase because the table mixes cases: by plain character codes
            // "Fuchsia" would sort before "aliceblue". Strictly less also rules out two names that
            // differ only in case.
            EXPECT_LT(lowerCase(table[i - 1].name), lowerCase(table[i].name));
        }
        names.insert(lowerCase(table[i].name));
    }
    EXPECT_EQ(names.size(), 140u);
    // The table has one spelling for each grey, and it is the "gray" form except in lightgrey. The
    // later keywords rebeccapurple and transparent aren't part of it either.
    for (const char* absent : { "darkgrey", "darkslategrey", "dimgrey", "grey", "lightgray", "lightslategrey",
             "slategrey", "rebeccapurple", "transparent" }) {
        EXPECT_EQ(names.count(absent), 0u) << absent;
    }
    EXPECT_EQ(names.count("lightgrey"), 1u);

    // A sample of names whose values must agree with CSS. darkseagreen is left out here; its cell
    // is checked with its own value in the next test.
    const std::pair<std::string_view, std::string_view> cssValues[] = {
        { "aliceblue", "#F0F8FF" },
        { "blanchedalmond", "#FFEBCD" },
        { "cornflowerblue", "#6495ED" },
        { "darkgoldenrod", "#B8860B" },
        { "darkslategray", "#2F4F4F" },
        { "gray", "#808080" },
        { "green", "#008000" },
        { "lightgoldenrodyellow", "#FAFAD2" },
        { "lightgrey", "#D3D3D3" },
        { "mediumpurple", "#9370DB" },
        { "navajowhite", "#FFDEAD" },
        { "palevioletred", "#DB7093" },
        { "rosybrown", "#BC8F8F" },
        { "yellowgreen", "#9ACD32" },
    };
    for (const auto& [name, value] : cssValues) {
        // The init capture gives the lambda an ordinary variable in place of the structured
        // binding. The comparison is exact, so these entries must be lowercase in the table.
        const auto entry = std::find_if(
            table.begin(), table.end(), [name = name](const NamedColor& color) { return color.name == name; });
        // Asserted because the next line dereferences the iterator, which must not be the end.
        ASSERT_NE(entry, table.end()) << name;
        EXPECT_EQ(entry->valueText, value) << name;
    }
}

TEST(PaletteTables, NamedCellsCarryNameAndValueInTheirHints)
{
    const auto cells = paletteCells(PaletteTables::Palette::Named);
    ASSERT_EQ(cells.size(), 140u);
    // The first and last cells tie the palette to the alphabetical order of the table.
    EXPECT_EQ(cells.front(), (PaletteCell { MakeColor(240, 248, 255), "颜色名称：aliceblue,颜色值：#F0F8FF" }));
    EXPECT_EQ(cells.back(), (PaletteCell { MakeColor(154, 205, 50), "颜色名称：yellowgreen,颜色值：#9ACD32" }));

    const PaletteCell* darkSeaGreen = findNamedCell(cells, "darkseagreen");
    ASSERT_NE(darkSeaGreen, nullptr);
    EXPECT_EQ(darkSeaGreen->Hint, "颜色名称：darkseagreen,颜色值：#8FBC8B");
    EXPECT_EQ(darkSeaGreen->Color, MakeColor(143, 188, 139));

    const PaletteCell* fuchsia = findNamedCell(cells, "Fuchsia");
    ASSERT_NE(fuchsia, nullptr);
    EXPECT_EQ(fuchsia->Hint, "颜色名称：Fuchsia,颜色值：#FF00FF");
    // The hint keeps the table's capital F, so looking for the lowercase name finds nothing.
    EXPECT_EQ(findNamedCell(cells, "fuchsia"), nullptr);

    // Both names of a shared colour keep a cell of their own: the pointers must differ while the
    // colours are equal. Merging them would lower the count of 140.
    const std::pair<const char*, const char*> sameColour[] = { { "aqua", "cyan" }, { "Fuchsia", "magenta" } };
    for (const auto& [first, second] : sameColour) {
        const PaletteCell* a = findNamedCell(cells, first);
        const PaletteCell* b = findNamedCell(cells, second);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->Color, b->Color) << first << " " << second;
    }
}

TEST(PaletteTables, SystemCellsAreConstantsInTableOrder)
{
    const auto cells = paletteCells(PaletteTables::Palette::System);
    ASSERT_EQ(cells.size(), 28u);
    struct Case {
        std::size_t index;
        TColor color;
        const char* hint;
    };
    // Fixed values, so the cells don't follow the colours set on the machine that runs the test.
    // Indices 0 and 11 are both black under different names, so a colour alone doesn't identify a
    // cell here.
    const Case cases[] = {
        { 0, MakeColor(0, 0, 0), "颜色名称：windowtext,颜色值：#000000" },
        { 3, MakeColor(0xAC, 0xA8, 0x99), "颜色名称：threedshadow,颜色值：#ACA899" },
        { 11, MakeColor(0, 0, 0), "颜色名称：menu,颜色值：#000000" },
        { 12, MakeColor(255, 255, 255), "颜色名称：infotext,颜色值：#FFFFFF" },
        { 18, MakeColor(0x31, 0x6A, 0xC5), "颜色名称：highlight,颜色值：#316AC5" },
        { 24, MakeColor(0x00, 0x4E, 0x98), "颜色名称：background,颜色值：#004E98" },
        { 27, MakeColor(0xD4, 0xD0, 0xC8), "颜色名称：activeborder,颜色值：#D4D0C8" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(cells[c.index], (PaletteCell { c.color, c.hint }));
    }
    // Goes through the source table itself to cover the entries that the sample above leaves out.
    for (const auto& color : PaletteTables::SystemColors) {
        EXPECT_TRUE(isValueText(color.valueText)) << color.name;
        // The names must already be lowercase, unlike NamedColors, where Fuchsia has a capital.
        EXPECT_EQ(lowerCase(color.name), color.name);
    }
}
