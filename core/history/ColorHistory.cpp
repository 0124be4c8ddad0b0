/*
 * Keeps row texts newest first and colours oldest first, with slotOfRow translating between the
 * two orders. Colour lookups depend on the current number of rows, so a change to the row count
 * must go together with matching slot contents. The selected row is separate state that clearing
 * and loading leave alone, so selectedColor checks it against the list before using it.
 */
#include "core/history/ColorHistory.h"

#include <algorithm>
#include <cassert>

namespace Chromapick {

using ExColor::TColor;

namespace {

constexpr TColor lowBits(TColor color)
{
    return color & 0xFFFFFFu;
}

} // namespace

const std::string& ColorHistory::rowText(int row) const
{
    assert(row >= 0 && row < count());
    return m_rows[static_cast<std::size_t>(row)];
}

int ColorHistory::slotOfRow(int row) const
{
    assert(row >= 0 && row < count());
    // With 3 rows, row 0 is in slot 3 and row 2 in slot 1. An insert raises both the count and an
    // entry's row by one, so its slot stays the same.
    return count() - row;
}

TColor ColorHistory::colorOfRow(int row) const
{
    return HistoryColors(slotOfRow(row));
}

TColor ColorHistory::textColorOfRow(int row) const
{
    return HistoryTextColors(slotOfRow(row));
}

std::vector<TColor> ColorHistory::rowColors() const
{
    std::vector<TColor> colors;
    colors.reserve(m_rows.size());
    for (int row = 0; row < count(); ++row)
        colors.push_back(colorOfRow(row));
    return colors;
}

TColor ColorHistory::HistoryColors(int slot) const
{
    assert(slot >= 1 && slot <= HistoryCapacity);
    return m_colors[static_cast<std::size_t>(slot - 1)];
}

TColor ColorHistory::HistoryTextColors(int slot) const
{
    assert(slot >= 1 && slot <= HistoryCapacity);
    return m_textColors[static_cast<std::size_t>(slot - 1)];
}

bool ColorHistory::selectedEntryNamesEntry() const
{
    return m_selectedEntry >= 0 && m_selectedEntry < count();
}

std::optional<TColor> ColorHistory::selectedColor() const
{
    // After clear() the selection can still be 0 with no rows, which would fail the assertion in
    // slotOfRow.
    if (!selectedEntryNamesEntry())
        return std::nullopt;
    return colorOfRow(m_selectedEntry);
}

void ColorHistory::insert(std::string text, TColor color)
{
    m_selectedEntry = 0;
    if (count() == HistoryCapacity) {
        // The oldest entry lives in slot 1; moving the others down keeps row r in slot count() - r.
        m_rows.pop_back();
        std::shift_left(m_colors.begin(), m_colors.end(), 1);
        std::shift_left(m_textColors.begin(), m_textColors.end(), 1);
    }
    m_rows.insert(m_rows.begin(), std::move(text));
    // Taken after the text is inserted: going from 3 rows to 4 gives index 3, slot 4, where row 0
    // is looked up. A full list was cut to 99 rows first, so the index never passes 99.
    const auto slotIndex = m_rows.size() - 1;
    m_colors[slotIndex] = lowBits(color);
    m_textColors[slotIndex] = InverseColor(color);
}

std::optional<ColorHistory::Recalled> ColorHistory::recall(int row)
{
    if (row < 0 || row >= count())
        return std::nullopt;
    m_selectedEntry = row;
    // The text is copied, so the result outlives later changes to the list.
    return Recalled { rowText(row), colorOfRow(row) };
}

void ColorHistory::clear()
{
    m_rows.clear();
}

void ColorHistory::load(std::span<const TColor> colors, const ColorFormatter& formatter)
{
    const auto taken = colors.first(std::min(colors.size(), static_cast<std::size_t>(HistoryCapacity)));
    std::vector<std::string> rows;
    rows.reserve(taken.size());
    for (const TColor color : taken)
        rows.push_back(formatter(lowBits(color)));

    // All formatter calls are done by now, so a throw cannot leave new texts beside old colours.
    m_rows = std::move(rows);
    const std::size_t n = taken.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Row k goes to slot n - k, index n - k - 1.
        m_colors[n - k - 1] = lowBits(taken[k]);
        m_textColors[n - k - 1] = InverseColor(taken[k]);
    }
}

void ColorHistory::rewriteTexts(const ColorFormatter& formatter)
{
    // Built aside because colorOfRow needs count() to stay fixed during the loop.
    std::vector<std::string> rows;
    rows.reserve(m_rows.size());
    for (int row = 0; row < count(); ++row)
        rows.push_back(formatter(colorOfRow(row)));
    m_rows = std::move(rows);
}

} // namespace Chromapick
