#pragma once

#include "core/color/ExColor.h"
#include "core/history/ColorHistory.h"
#include "core/history/PaletteContents.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Palette files that other programs read and write: GIMP palettes (.gpl), Adobe swatch exchange
// (.ase), CSS custom properties (.css) and JSON (.json). Entries are in list order, newest first.
namespace PaletteFile {

enum class Format { Gpl, Ase, Css, Json };

struct FormatInfo {
    Format format;
    std::string_view name; // what chromapick-cli takes and the file extension
    std::string_view filter; // the file dialog's type text
};

inline constexpr std::array<FormatInfo, 4> Formats { {
    { Format::Gpl, "gpl", "GIMP 调色板(*.gpl)" },
    { Format::Ase, "ase", "Adobe 色板交换文件(*.ase)" },
    { Format::Css, "css", "CSS 自定义属性(*.css)" },
    { Format::Json, "json", "JSON 调色板(*.json)" },
} };

// The format that a file name's extension names, in any case; nullopt for any other name.
std::optional<Format> formatOfFileName(std::string_view fileName);
const FormatInfo& formatInfo(Format format);

// Names the colours by the nearest CSS name, for lists that have none.
std::vector<Entry> namedByNearestCss(std::span<const ExColor::TColor> colors);

// The largest file a reader takes.
inline constexpr std::size_t MaxFileSize = 4 << 20;

// An entry without a name in the file takes the nearest CSS name.
Contents Parse(Format format, std::string_view bytes, std::size_t capacity = Chromapick::HistoryCapacity);
// errorText "Cannot import "<name>": <what is wrong>" for a file that cannot be read or is bad.
Contents Read(const std::string& fileName, Format format, std::size_t capacity = Chromapick::HistoryCapacity);

// The exact bytes of the file for the entries. Names are made fit for the format (a CSS name is a
// custom property name, unique in the file), so what a reader gives back writes the same bytes again.
std::string Encode(Format format, std::span<const Entry> entries);
// Through a temporary file renamed over the target; throws Chromapick::FileError as ColorFile::Write does.
void Write(const std::string& fileName, Format format, std::span<const Entry> entries);

} // namespace PaletteFile
