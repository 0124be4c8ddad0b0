#pragma once

#include "core/color/ExColor.h"
#include "core/util/ConvertError.h"

#include <string>
#include <vector>

// The entries of a palette file, as its readers give them and its writers take them.
namespace PaletteFile {

struct Entry {
    ExColor::TColor color;
    std::string name; // UTF-8, never empty in what a reader gives

    friend bool operator==(const Entry&, const Entry&) = default;
};

// What a read gives: either entries (at most the capacity; `entriesLeft` when the file held more), or an
// error text and no entries at all.
struct Contents {
    std::vector<Entry> entries;
    bool entriesLeft = false;
    std::string errorText;

    bool failed() const { return !errorText.empty(); }
    // Chromapick::FileError with the error text; nothing after a good read.
    void throwIfFailed() const
    {
        if (failed())
            throw Chromapick::FileError(errorText);
    }
};

} // namespace PaletteFile
