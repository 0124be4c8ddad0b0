#include "core/history/GplPalette.h"

#include "core/history/PaletteFormatRules.h"
#include "core/util/AsciiText.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>

namespace PaletteFile::GplPalette {

using namespace FormatRules;

namespace {

std::string lineWhere(std::size_t line)
{
    return "line " + std::to_string(line) + ": ";
}

std::optional<int> component(std::string_view& rest)
{
    rest = Chromapick::trimmedBlanks(rest);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
        ++end;
    int value = -1;
    if (end == 0 || end > 3 || std::from_chars(rest.data(), rest.data() + end, value).ec != std::errc() || value > 255)
        return std::nullopt;
    rest.remove_prefix(end);
    if (!rest.empty() && !Chromapick::isBlank(rest.front()))
        return std::nullopt;
    return value;
}

} // namespace

std::string encode(std::span<const Entry> entries)
{
    std::string out = "GIMP Palette\nName: " + std::string(PaletteName) + "\nColumns: 0\n#\n";
    for (const Entry& entry : entries) {
        char line[16];
        std::snprintf(line, sizeof line, "%3d %3d %3d\t", ExColor::RedOf(entry.color), ExColor::GreenOf(entry.color),
            ExColor::BlueOf(entry.color));
        out += line;
        out += nameOrNearest(entry, oneLineName(entry.name));
        out += '\n';
    }
    return out;
}

void parse(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        std::string_view line = bytes.substr(0, newline);
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (lineNumber == 1) {
            if (line != "GIMP Palette")
                throw BadFile { "the first line is not \"GIMP Palette\"" };
            continue;
        }
        const std::string_view trimmed = Chromapick::trimmedBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.starts_with("Name:")
            || trimmed.starts_with("Columns:"))
            continue;
        std::string_view rest = line;
        std::array<int, 3> rgb {};
        for (int& value : rgb) {
            const auto read = component(rest);
            if (!read)
                throw BadFile { lineWhere(lineNumber) + "'" + std::string(line)
                    + "' is not three components 0..255 and a name" };
            value = *read;
        }
        addEntry(contents, capacity, ExColor::MakeColor(rgb[0], rgb[1], rgb[2]), oneLineName(rest));
    }
    if (lineNumber == 0)
        throw BadFile { "the file is empty; a GIMP palette begins with \"GIMP Palette\"" };
}

} // namespace PaletteFile::GplPalette
