#pragma once

#include "core/history/PaletteContents.h"

#include <cstddef>
#include <string>
#include <string_view>

// What the readers and writers of the palette formats share: how a fault stops a read, how entries fill
// the list, and how names are made fit for a file.
namespace PaletteFile::FormatRules {

// A fault in a file: reading stops and nothing is loaded. Parse turns it into the error text.
struct BadFile {
    std::string what;
};

// The palette name that the formats with one carry.
inline constexpr std::string_view PaletteName = "Chromapick";

// Adds an entry while the list has room, else marks that the file held more; an empty name takes the
// nearest CSS name.
void addEntry(Contents& contents, std::size_t capacity, ExColor::TColor color, std::string name);

// A name on one line: control characters become blanks, blanks around it go.
std::string oneLineName(std::string_view name);

// `name`, or the nearest CSS name of the entry's colour when it is empty.
std::string nameOrNearest(const Entry& entry, std::string name);

} // namespace PaletteFile::FormatRules
