#pragma once

#include "core/history/PaletteContents.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// JSON palettes (.json): an array of colours, or an object with one under "colors"; a colour is a
// string or an object with "color" (or "hex") and "name".
namespace PaletteFile::JsonPalette {

// The exact bytes of the file for the entries.
std::string encode(std::span<const Entry> entries);
// Adds the file's entries to `contents`; throws FormatRules::BadFile at the first fault.
void parse(std::string_view bytes, std::size_t capacity, Contents& contents);

} // namespace PaletteFile::JsonPalette
