#pragma once

#include "core/history/PaletteContents.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// GIMP palettes (.gpl): a "GIMP Palette" line, then "R G B<tab>name" lines.
namespace PaletteFile::GplPalette {

// The exact bytes of the file for the entries.
std::string encode(std::span<const Entry> entries);
// Adds the file's entries to `contents`; throws FormatRules::BadFile at the first fault.
void parse(std::string_view bytes, std::size_t capacity, Contents& contents);

} // namespace PaletteFile::GplPalette
