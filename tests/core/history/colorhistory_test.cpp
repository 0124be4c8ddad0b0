/*
 * Checks that a colour list stays consistent while captures, recalls, loads, text rewrites and
 * clears act on it. Rows count from 0 at the top, colour slots count from 1 at the bottom, so one
 * colour can be reached by two numbers. Tests fill a list with insert or load, often move the
 * selection with recall, then compare rows, slots and selection. The formatters at the top are the
 * callbacks handed to load and rewriteTexts, and expectRowsInStep repeats the cross-check of rows
 * against slots.
 */
#include "core/history/ColorHistory.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using Chromapick::ColorHistory;
using Chromapick::HistoryCapacity;
using Chromapick::InverseColor;
using ExColor::MakeColor;
using ExColor::TColor;

namespace {

// Printing the raw number reveals which value the formatter was given: 0xFF0000FF with its top
// byte still set would read "#4278190335" instead of "#255".
std::string decimalText(TColor color)
{
    return "#" + std::to_string(color);
}

std::string throwingText(TColor)
{
    throw std::runtime_error("formatter failed");
}

// Every row shows its own colour and the inverse as its text colour, under the slot rule.
void expectRowsInStep(const ColorHistory& history)
{
    for (int row = 0; row < history.count(); ++row) {
        SCOPED_TRACE(row);
        // With three entries, row 0 maps to slot 3 and row 2 to slot 1; slot 0 is never asked for,
        // because row stays below count().
        const int slot = history.count() - row;
        EXPECT_EQ(history.colorOfRow(row), history.HistoryColors(slot));
        EXPECT_EQ(history.textColorOfRow(row), history.HistoryTextColors(slot));
        EXPECT_EQ(history.textColorOfRow(row), InverseColor(history.colorOfRow(row)));
    }
}

} // namespace

TEST(ColorHistory, InverseColorInvertsEachComponent)
{
    struct Case {
        TColor color;
        TColor inverse;
    };
    // Each component becomes 255 minus itself. The last case sets the byte above the colour, which
    // must not leak into the result.
    const Case cases[] = {
        { MakeColor(255, 255, 255), MakeColor(0, 0, 0) },
        { MakeColor(0, 0, 0), MakeColor(255, 255, 255) },
        { MakeColor(255, 0, 0), MakeColor(0, 255, 255) },
        { MakeColor(128, 128, 128), MakeColor(127, 127, 127) },
        { MakeColor(1, 2, 3), MakeColor(254, 253, 252) },
        { 0xFF000000u | MakeColor(10, 20, 30), MakeColor(245, 235, 225) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(InverseColor(c.color), c.inverse);
    }
}

TEST(ColorHistory, CapturesGoOnTopAndKeepTheirSlots)
{
    const TColor p = MakeColor(10, 20, 30);
    const TColor q = MakeColor(200, 0, 100);
    const TColor s = MakeColor(255, 255, 255);
    ColorHistory history;

    history.insert("P", p);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.HistoryColors(1), p);
    EXPECT_EQ(history.SelectedEntry(), 0);

    // New rows push older ones down, but an entry keeps its slot: P moves from row 0 to row 2 and
    // stays in slot 1.
    history.insert("Q", q);
    history.insert("S", s);
    EXPECT_EQ(history.rowTexts(), (std::vector<std::string> { "S", "Q", "P" }));
    EXPECT_EQ(history.HistoryColors(1), p);
    EXPECT_EQ(history.HistoryColors(2), q);
    EXPECT_EQ(history.HistoryColors(3), s);
    EXPECT_EQ(history.HistoryTextColors(1), InverseColor(p));
    EXPECT_EQ(history.HistoryTextColors(3), MakeColor(0, 0, 0));
    EXPECT_EQ(history.rowColors(), (std::vector<TColor> { s, q, p }));
    expectRowsInStep(history);

    // Recall hands back the entry and selects its row; it neither moves the entry to the top nor
    // adds one.
    const auto recalled = history.recall(2);
    ASSERT_TRUE(recalled);
    EXPECT_EQ(recalled->text, "P");
    EXPECT_EQ(recalled->color, p);
    EXPECT_EQ(history.SelectedEntry(), 2);
    EXPECT_EQ(history.selectedColor(), p);
    EXPECT_EQ(history.count(), 3);

    // T repeats the colour of Q and still gets slot 4, so equal colours are not merged. The insert
    // also brings the selection back from row 2 to row 0.
    history.insert("T", q);
    EXPECT_EQ(history.SelectedEntry(), 0);
    EXPECT_EQ(history.HistoryColors(4), q);
    EXPECT_EQ(history.rowText(3), "P");
}

TEST(ColorHistory, CaptureKeepsOnlyTheLowBitsOfTheColour)
{
    ColorHistory history;
    // The top byte 0xAB is dropped before storing, and the text colour follows from what is left:
    // 0xFFFFFF - 0x123456 = 0xEDCBA9.
    history.insert("x", 0xAB123456u);
    EXPECT_EQ(history.colorOfRow(0), 0x123456u);
    EXPECT_EQ(history.textColorOfRow(0), 0xEDCBA9u);
}

TEST(ColorHistory, RecallOutsideTheListChangesNothing)
{
    ColorHistory history;
    EXPECT_FALSE(history.recall(0));
    history.insert("A", MakeColor(1, 1, 1));
    history.insert("B", MakeColor(2, 2, 2));
    // Row 1 is selected first so that a refused recall resetting the selection to 0 would show. Of
    // the refused rows, 2 is the first one past the end.
    ASSERT_TRUE(history.recall(1));
    for (const int row : { -1, 2, 100 }) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(history.recall(row));
        EXPECT_EQ(history.SelectedEntry(), 1);
    }
}

TEST(ColorHistory, ClearEmptiesTheRowsOnly)
{
    ColorHistory history;
    history.insert("A", MakeColor(1, 1, 1));
    history.insert("B", MakeColor(2, 2, 2));
    history.insert("C", MakeColor(3, 3, 3));
    ASSERT_TRUE(history.recall(2));

    // Clearing keeps both the selected index and the slot colours, so SelectedEntry() may point at
    // no row; selectedEntryNamesEntry() and selectedColor() tell whether it does.
    history.clear();
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.SelectedEntry(), 2);
    EXPECT_FALSE(history.selectedEntryNamesEntry());
    EXPECT_EQ(history.selectedColor(), std::nullopt);
    EXPECT_EQ(history.HistoryColors(3), MakeColor(3, 3, 3));

    // The count restarts from zero, so D overwrites slot 1, while slot 2 still holds the colour of
    // B. A slot above count() can therefore be stale.
    history.insert("D", MakeColor(4, 4, 4));
    EXPECT_EQ(history.HistoryColors(1), MakeColor(4, 4, 4));
    EXPECT_EQ(history.HistoryColors(2), MakeColor(2, 2, 2));
    EXPECT_EQ(history.SelectedEntry(), 0);
    EXPECT_EQ(history.selectedColor(), MakeColor(4, 4, 4));
}

TEST(ColorHistory, FullListDropsTheOldestEntry)
{
    ColorHistory history;
    // Five captures too many push out c0 to c4. The newest is captures - 1, so with a capacity of
    // 100, row 0 shows c104 and row 99 shows c5.
    const int captures = HistoryCapacity + 5;
    for (int i = 0; i < captures; ++i)
        history.insert("c" + std::to_string(i), MakeColor(i, 255 - i, i / 2));

    ASSERT_EQ(history.count(), HistoryCapacity);
    for (int row = 0; row < HistoryCapacity; ++row) {
        SCOPED_TRACE(row);
        const int capture = captures - 1 - row;
        EXPECT_EQ(history.rowText(row), "c" + std::to_string(capture));
        EXPECT_EQ(history.colorOfRow(row), MakeColor(capture, 255 - capture, capture / 2));
    }
    expectRowsInStep(history);
    // Dropping the oldest entry shifts the slots down, so slot 1 now belongs to c5; its blue is 5
    // / 2 = 2.
    EXPECT_EQ(history.HistoryColors(1), MakeColor(5, 250, 2));
}

TEST(ColorHistory, LoadReplacesTheRowsInFileOrder)
{
    ColorHistory history;
    history.insert("old", MakeColor(9, 9, 9));
    history.insert("old", MakeColor(8, 8, 8));
    ASSERT_TRUE(history.recall(1));

    // The first colour of the file becomes the top row and thus the highest slot. The third one
    // loses its top byte and ends up equal to the second, yet both rows stay.
    const std::vector<TColor> file = { MakeColor(255, 255, 255), MakeColor(255, 0, 0), 0xFF0000FFu };
    history.load(file, decimalText);
    EXPECT_EQ(history.rowTexts(), (std::vector<std::string> { "#16777215", "#255", "#255" }));
    EXPECT_EQ(history.rowColors(), (std::vector<TColor> { 0xFFFFFFu, 0xFFu, 0xFFu }));
    EXPECT_EQ(history.HistoryColors(3), 0xFFFFFFu);
    EXPECT_EQ(history.HistoryColors(1), 0xFFu);
    expectRowsInStep(history);
    // Load leaves the selected index alone, so 1 now means the new row 1. After the one-row load
    // below, the same index names nothing.
    EXPECT_EQ(history.SelectedEntry(), 1);
    EXPECT_EQ(history.selectedColor(), 0xFFu);

    history.load(std::vector<TColor> { MakeColor(0, 0, 1) }, decimalText);
    EXPECT_EQ(history.count(), 1);
    EXPECT_FALSE(history.selectedEntryNamesEntry());
    EXPECT_EQ(history.selectedColor(), std::nullopt);

    history.load({}, decimalText);
    EXPECT_TRUE(history.isEmpty());
}

TEST(ColorHistory, LoadTakesAtMostTheCapacity)
{
    std::vector<TColor> file;
    for (int i = 0; i < HistoryCapacity + 20; ++i)
        file.push_back(MakeColor(i, 0, 0));
    ColorHistory history;
    history.load(file, decimalText);
    ASSERT_EQ(history.count(), HistoryCapacity);
    EXPECT_EQ(history.colorOfRow(0), MakeColor(0, 0, 0));
    EXPECT_EQ(history.colorOfRow(HistoryCapacity - 1), MakeColor(HistoryCapacity - 1, 0, 0));
    expectRowsInStep(history);
}

TEST(ColorHistory, RewriteTextsChangesOnlyTheTexts)
{
    ColorHistory history;
    history.insert("255,128,0", MakeColor(255, 128, 0));
    history.insert("0,0,255", MakeColor(0, 0, 255));
    ASSERT_TRUE(history.recall(1));

    history.rewriteTexts(decimalText);
    // Red sits in the lowest byte: (0, 0, 255) is 255 * 65536 = 16711680, and (255, 128, 0) is 255
    // + 128 * 256 = 33023.
    EXPECT_EQ(history.rowTexts(), (std::vector<std::string> { "#16711680", "#33023" }));
    EXPECT_EQ(history.rowColors(), (std::vector<TColor> { MakeColor(0, 0, 255), MakeColor(255, 128, 0) }));
    EXPECT_EQ(history.SelectedEntry(), 1);
    expectRowsInStep(history);
}

TEST(ColorHistory, AFailingFormatterLeavesTheListAsItWas)
{
    ColorHistory history;
    history.insert("A", MakeColor(1, 2, 3));
    history.insert("B", MakeColor(4, 5, 6));

    // All new texts must exist before any row is replaced; otherwise a formatter that throws
    // midway would leave a half-changed or empty list.
    EXPECT_THROW(history.rewriteTexts(throwingText), std::runtime_error);
    EXPECT_THROW(history.load(std::vector<TColor> { 7 }, throwingText), std::runtime_error);
    EXPECT_EQ(history.rowTexts(), (std::vector<std::string> { "B", "A" }));
    EXPECT_EQ(history.rowColors(), (std::vector<TColor> { MakeColor(4, 5, 6), MakeColor(1, 2, 3) }));
}
