#pragma once

#include "core/color/ExColor.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Chromapick {

// The number of entries the captured list holds, and the size of each slot array.
inline constexpr int HistoryCapacity = 100;

// Each of the three components c replaced by 255 - c; the top byte of the result is 0.
constexpr ExColor::TColor InverseColor(ExColor::TColor color)
{
    return ~color & 0xFFFFFFu;
}

// Writes a colour in the notation currently chosen; its text is used as it comes.
using ColorFormatter = std::function<std::string(ExColor::TColor)>;

// The captured colour list: one text per row (row 0 the newest) and, for every entry, its colour and
// text colour in slots 1..HistoryCapacity. The entry at row r keeps its colours in slot count() - r, so
// slot 1 holds the oldest entry and inserting at the top moves texts only. Colours keep their low 24 bits.
class ColorHistory {
public:
    struct Recalled {
        std::string text;
        ExColor::TColor color;
    };

    int count() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const std::vector<std::string>& rowTexts() const { return m_rows; }
    // row in 0..count() - 1.
    const std::string& rowText(int row) const;
    ExColor::TColor colorOfRow(int row) const;
    ExColor::TColor textColorOfRow(int row) const;
    // The colours of every row, top row first (the order of a colour file).
    std::vector<ExColor::TColor> rowColors() const;

    // slot in 1..HistoryCapacity. Slots above count() keep whatever an earlier list left there.
    ExColor::TColor HistoryColors(int slot) const;
    ExColor::TColor HistoryTextColors(int slot) const;

    // The row whose text the value box shows; it may name no entry after a clear or a load.
    int SelectedEntry() const { return m_selectedEntry; }
    // True while SelectedEntry is a row of the list (0 <= SelectedEntry < count()).
    bool selectedEntryNamesEntry() const;
    // The colour of row SelectedEntry, or nullopt when it names no entry.
    std::optional<ExColor::TColor> selectedColor() const;

    // A capture: SelectedEntry := 0, the text on top, the colours into slot count(). When the list
    // is full the oldest entry is dropped first and the remaining slots move down by one.
    void insert(std::string text, ExColor::TColor color);
    // Recall of a list row: sets SelectedEntry and gives the row's text and colour; a row outside the
    // list (the list empty, nothing selected) changes nothing and gives nullopt.
    std::optional<Recalled> recall(int row);
    // Removes every row; the slot arrays and SelectedEntry stay as they are.
    void clear();
    // Replaces the rows by the given colours, newest first (a colour file in file order): row k shows
    // colors[k] with text formatter(colors[k]). At most HistoryCapacity colours are taken; SelectedEntry
    // stays. If the formatter throws, the list is unchanged.
    void load(std::span<const ExColor::TColor> colors, const ColorFormatter& formatter);
    // Rewrites the text of every row from its colour (a change of notation); colours, order and
    // SelectedEntry stay. If the formatter throws, the texts are unchanged.
    void rewriteTexts(const ColorFormatter& formatter);

private:
    int slotOfRow(int row) const;

    std::vector<std::string> m_rows;
    // Index slot - 1.
    std::array<ExColor::TColor, HistoryCapacity> m_colors {};
    std::array<ExColor::TColor, HistoryCapacity> m_textColors {};
    int m_selectedEntry = 0;
};

} // namespace Chromapick
