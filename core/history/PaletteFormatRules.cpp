/*
 * Fills an entry list up to its capacity and makes names fit for one line, with the nearest CSS
 * name standing in for an empty one.
 */
#include "core/history/PaletteFormatRules.h"

#include "core/palettes/CssNames.h"
#include "core/util/AsciiText.h"

namespace PaletteFile::FormatRules {

void addEntry(Contents& contents, std::size_t capacity, ExColor::TColor color, std::string name)
{
    if (contents.entries.size() == capacity) {
        contents.entriesLeft = true;
        return;
    }
    if (name.empty())
        name = CssNames::nearestName(color);
    contents.entries.push_back({ color, std::move(name) });
}

std::string oneLineName(std::string_view name)
{
    std::string text(name);
    // Bytes from 0x80 up stay as they are, so UTF-8 names survive; the cast keeps them from
    // comparing as negative.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return std::string(Chromapick::trimmedBlanks(text));
}

std::string nameOrNearest(const Entry& entry, std::string name)
{
    return name.empty() ? CssNames::nearestName(entry.color) : name;
}

} // namespace PaletteFile::FormatRules
