#include "core/history/PaletteFile.h"

#include "core/history/AsePalette.h"
#include "core/history/ColorFile.h"
#include "core/history/CssPalette.h"
#include "core/history/GplPalette.h"
#include "core/history/JsonPalette.h"
#include "core/history/PaletteFormatRules.h"
#include "core/palettes/CssNames.h"
#include "core/util/AsciiText.h"
#include "core/util/FileDescriptor.h"

#include <array>
#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace PaletteFile {

using ExColor::TColor;

namespace {

// Each format's unit, in the order of Format; the label names the format in a read's error text.
struct FormatUnit {
    Format format;
    std::string_view label;
    void (*parse)(std::string_view bytes, std::size_t capacity, Contents& contents);
    std::string (*encode)(std::span<const Entry> entries);
};

constexpr std::array<FormatUnit, Formats.size()> Units { {
    { Format::Gpl, "GIMP palette", GplPalette::parse, GplPalette::encode },
    { Format::Ase, "swatch exchange file", AsePalette::parse, AsePalette::encode },
    { Format::Css, "CSS file", CssPalette::parse, CssPalette::encode },
    { Format::Json, "JSON palette", JsonPalette::parse, JsonPalette::encode },
} };
static_assert([] {
    for (std::size_t n = 0; n < Units.size(); ++n) {
        if (Units[n].format != Formats[n].format)
            return false;
    }
    return true;
}());

const FormatUnit& unitOf(Format format)
{
    const auto index = static_cast<std::size_t>(format);
    assert(index < Units.size());
    return Units[index];
}

std::string tooLargeText()
{
    return "it is larger than " + std::to_string(MaxFileSize >> 20) + " MiB";
}

} // namespace

std::optional<Format> formatOfFileName(std::string_view fileName)
{
    // A dot before the last slash belongs to a directory: "my.gpl/list" has no extension and gives
    // nullopt, while "list.GPL" gives Gpl.
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    for (const FormatInfo& info : Formats)
        if (Chromapick::equalsIgnoringAsciiCase(fileName.substr(dot + 1), info.name))
            return info.format;
    return std::nullopt;
}

const FormatInfo& formatInfo(Format format)
{
    // Indexes by the enum value, so the rows of Formats must stay in the order of the Format
    // enumerators.
    return Formats[static_cast<std::size_t>(format)];
}

std::vector<Entry> namedByNearestCss(std::span<const TColor> colors)
{
    std::vector<Entry> entries;
    for (const TColor color : colors)
        entries.push_back({ color, CssNames::nearestName(color) });
    return entries;
}

Contents Parse(Format format, std::string_view bytes, std::size_t capacity)
{
    Contents contents;
    try {
        if (bytes.size() > MaxFileSize)
            throw FormatRules::BadFile { tooLargeText() };
        unitOf(format).parse(bytes, capacity, contents);
    } catch (const FormatRules::BadFile& bad) {
        return { {}, false, "not a good " + std::string(unitOf(format).label) + ": " + bad.what };
    }
    return contents;
}

Contents Read(const std::string& fileName, Format format, std::size_t capacity)
{
    const auto failure = [&](const std::string& what) {
        return Contents { {}, false, "Cannot import \"" + fileName + "\": " + what };
    };
    Chromapick::FileDescriptor file = Chromapick::FileDescriptor::open(fileName, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (!file.isOpen())
        return failure(std::generic_category().message(file.openError()));
    struct stat info { };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return failure("not a regular file");
    std::string bytes;
    std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return failure(std::generic_category().message(errno));
        if (got == 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        if (bytes.size() > MaxFileSize)
            return failure(tooLargeText());
    }
    Contents contents = Parse(format, bytes, capacity);
    if (contents.failed())
        contents.errorText = "Cannot import \"" + fileName + "\": " + contents.errorText;
    return contents;
}

std::string Encode(Format format, std::span<const Entry> entries)
{
    return unitOf(format).encode(entries);
}

void Write(const std::string& fileName, Format format, std::span<const Entry> entries)
{
    // All bytes are encoded before WriteBytes is called, so an exception from the encoding leaves
    // the target file untouched.
    ColorFile::WriteBytes(fileName, Encode(format, entries));
}

} // namespace PaletteFile
