/*
 * Converts palettes between a list of coloured, named entries and the bytes of four file formats.
 * Each format has its own encoder and parser; Encode and Parse pick one by Format, and Read and
 * Write add the file access around them. Parsers turn file bytes into colours, hand every swatch
 * to addEntry, which applies the capacity and fills in absent names, and signal any fault by
 * throwing BadFile. Parse catches that and returns an error text without entries, so a file is
 * taken whole or refused. Encoders clean each name first and fall back to the nearest CSS name
 * when nothing is left of it.
 */
#include "core/history/PaletteFile.h"

#include "core/color/CssSpaces.h"
#include "core/color/NotationEngine.h"
#include "core/history/ColorFile.h"
#include "core/palettes/CssNames.h"
#include "core/util/AsciiText.h"
#include "core/util/ConvertError.h"
#include "core/util/FileDescriptor.h"
#include "core/util/Utf8Text.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace PaletteFile {

using Chromapick::appendUtf8;
using ExColor::TColor;

namespace {

// A fault in a file: reading stops and nothing is loaded.
struct BadFile {
    // Ends up after "not a good <format>: " in the error text that Parse builds, so it is worded
    // as the tail of a sentence.
    std::string what;
};

// Written into the GIMP and JSON files as the name of the palette itself. The parsers do not keep
// it: parseGpl skips "Name:" lines and parseJson looks up only the colours.
constexpr std::string_view PaletteName = "Chromapick";

// Keeps the first `capacity` entries in file order. Being full does not stop the parser, so a
// fault further down still rejects the whole file.
void addEntry(Contents& contents, std::size_t capacity, TColor color, std::string name)
{
    // Checked before the name is filled in, so no nearest-name search is spent on an entry that
    // will be dropped. With capacity 0 nothing is stored, and the first swatch sets entriesLeft.
    if (contents.entries.size() == capacity) {
        contents.entriesLeft = true;
        return;
    }
    if (name.empty())
        name = CssNames::nearestName(color);
    contents.entries.push_back({ color, std::move(name) });
}

// Lines count from 1, as parseGpl increments its counter before it looks at the line.
std::string lineWhere(std::size_t line)
{
    return "line " + std::to_string(line) + ": ";
}

// A name on one line: control characters become blanks, blanks around it go.
std::string oneLineName(std::string_view name)
{
    // Works bytewise on UTF-8: the bytes of multi-byte characters are 0x80 and above, so neither
    // test touches them. The cast matters where char is signed, since those bytes would otherwise
    // compare as negative and turn into blanks. A tab or newline inside a name becomes a blank,
    // which keeps a GIMP entry on one line.
    std::string text(name);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return std::string(Chromapick::trimmedBlanks(text));
}

// Takes the name already cleaned by the caller, because a name made only of blanks or control
// characters becomes empty in the cleaning and has to get the fallback too.
std::string nameOrNearest(const Entry& entry, std::string name)
{
    return name.empty() ? CssNames::nearestName(entry.color) : name;
}

// GIMP palette ---------------------------------------------------------------------------------------

std::string encodeGpl(std::span<const Entry> entries)
{
    std::string out = "GIMP Palette\nName: " + std::string(PaletteName) + "\nColumns: 0\n#\n";
    for (const Entry& entry : entries) {
        // Three fields of width 3, two blanks and a tab make 12 characters, 13 with the
        // terminating zero.
        char line[16];
        std::snprintf(line, sizeof line, "%3d %3d %3d\t", ExColor::RedOf(entry.color), ExColor::GreenOf(entry.color),
            ExColor::BlueOf(entry.color));
        out += line;
        out += nameOrNearest(entry, oneLineName(entry.name));
        out += '\n';
    }
    return out;
}

std::optional<int> component(std::string_view& rest)
{
    rest = Chromapick::trimmedBlanks(rest);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
        ++end;
    int value = -1;
    // No digits at all (as with "-1"), more than three digits, or a value such as 256 is refused.
    // Limiting the length first means from_chars never meets a number too large for int.
    if (end == 0 || end > 3 || std::from_chars(rest.data(), rest.data() + end, value).ec != std::errc() || value > 255)
        return std::nullopt;
    rest.remove_prefix(end);
    // A number has to be followed by a blank or the end of the line, so "12a" is refused instead
    // of being read as 12 with a name "a".
    if (!rest.empty() && !Chromapick::isBlank(rest.front()))
        return std::nullopt;
    return value;
}

// Walks the file line by line by shrinking the view. The first line must be the signature; after
// it, each line is skipped as blank, comment or header field, or must hold a colour. A file with
// the signature alone is good and gives no entries.
void parseGpl(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        std::string_view line = bytes.substr(0, newline);
        // A last line without a newline takes all that is left, which ends the loop. Otherwise the
        // newline is dropped together with its line.
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
        ++lineNumber;
        // Accepts files with CRLF line ends. This has to come before the signature test, which
        // compares the whole line exactly.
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
        // Starts from the untrimmed line because component trims blanks itself. After the loop
        // `rest` holds the name with its leading separator, which oneLineName removes; an empty
        // name is left for addEntry to fill.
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
    // An empty input never enters the loop, so the signature test inside it cannot catch this
    // case.
    if (lineNumber == 0)
        throw BadFile { "the file is empty; a GIMP palette begins with \"GIMP Palette\"" };
}

// Adobe swatch exchange --------------------------------------------------------------------------------

constexpr std::uint16_t ColorBlock = 0x0001;
// Group blocks only bracket swatches. parseAse steps over them, so the entries of all groups land
// in one flat list, and encodeAse writes no groups.
constexpr std::uint16_t GroupStart = 0xC001;
constexpr std::uint16_t GroupEnd = 0xC002;

// High byte first, whatever the byte order of the machine: 0x1234 is written as 12 34. Bits above
// the low 16 are dropped, so callers must pass a value that fits.
void putU16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void putU32(std::string& out, std::uint32_t value)
{
    putU16(out, value >> 16);
    putU16(out, value & 0xFFFF);
}

// Decodes UTF-8 and encodes the result as UTF-16 units in one pass. A malformed sequence does not
// fail; it puts U+FFFD in its place.
std::u16string utf16Of(std::string_view text)
{
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot begin one,
        // such as a stray continuation byte. The next line keeps the payload bits. For C3 A9 the
        // length is 2 and the payload 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
        const int length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // The length is checked against the end of the text before the loop reads any continuation
        // byte, so a sequence cut off at the end is not read past it.
        bool valid = length != 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {
            code = 0xFFFD;
            // Only one byte is skipped, so a good character that starts right after a broken lead
            // byte is still decoded.
            i += 1;
        } else {
            i += static_cast<std::size_t>(length);
        }
        // Characters above U+FFFF take a surrogate pair. For U+1F600 the remainder is 0xF600,
        // whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (code >> 10));
            result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            result += static_cast<char16_t>(code);
        }
    }
    return result;
}

// An .ase name holds at most this many UTF-16 units with its terminating zero.
constexpr std::size_t MaxAseNameUnits = 0xFFFF;

// Writes the signature, version 1.0 and the block count, then one colour block per entry. The
// count must equal the number of blocks written, because parseAse refuses bytes left over after
// them.
std::string encodeAse(std::span<const Entry> entries)
{
    std::string out = "ASEF";
    putU16(out, 1);
    putU16(out, 0);
    putU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        std::u16string name = utf16Of(nameOrNearest(entry, oneLineName(entry.name)));
        // The stored count includes the terminating zero and is 16 bits wide, so at most 0xFFFE
        // units of the name are kept and the count stays within 0xFFFF.
        if (name.size() >= MaxAseNameUnits)
            name.resize(MaxAseNameUnits - 1);
        // The block is built apart from `out` because its length goes in front of it. An RGB
        // swatch named "Red" takes 2 + 8 + 4 + 12 + 2 = 28 bytes: count, units with zero, model,
        // three floats, colour type.
        std::string block;
        putU16(block, static_cast<std::uint32_t>(name.size() + 1));
        for (const char16_t unit : name)
            putU16(block, unit);
        putU16(block, 0);
        block += "RGB ";
        // Components are stored as big-endian 32-bit floats from 0 to 1, so 255 becomes 1.0, the
        // bytes 3F 80 00 00. aseComponent rounds them back to the same integer.
        for (const int value :
            { ExColor::RedOf(entry.color), ExColor::GreenOf(entry.color), ExColor::BlueOf(entry.color) })
            putU32(block, std::bit_cast<std::uint32_t>(static_cast<float>(value / 255.0)));
        putU16(block, 2); // a normal (not global, not spot) colour
        putU16(out, ColorBlock);
        putU32(out, static_cast<std::uint32_t>(block.size()));
        out += block;
    }
    return out;
}

// A cursor over the bytes that only moves forward. All reads go through take, so its one bounds
// check covers them all. It keeps a view, so the bytes must outlive the reader and the pieces it
// hands out.
class BigEndianReader {
public:
    explicit BigEndianReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    std::size_t left() const { return m_bytes.size() - m_at; }
    std::size_t at() const { return m_at; }
    // The position moves only on success, so the byte number in the message is where the piece
    // that could not be read begins. `what` names that piece for the message.
    std::string_view take(std::size_t count, std::string_view what)
    {
        if (left() < count)
            throw BadFile { "the file ends inside " + std::string(what) + " at byte " + std::to_string(m_at) };
        const std::string_view piece = m_bytes.substr(m_at, count);
        m_at += count;
        return piece;
    }
    std::uint32_t u16(std::string_view what)
    {
        const std::string_view piece = take(2, what);
        return static_cast<std::uint32_t>(static_cast<unsigned char>(piece[0])) << 8
            | static_cast<unsigned char>(piece[1]);
    }
    std::uint32_t u32(std::string_view what)
    {
        // Read in a statement of its own, since the operands of | may be evaluated in either order
        // and the two halves would then be swapped.
        const std::uint32_t high = u16(what);
        return high << 16 | u16(what);
    }
    double f32(std::string_view what) { return std::bit_cast<float>(u32(what)); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

int aseComponent(double value, std::string_view what)
{
    // Allows half a step of 1/255 beyond either end for rounding in other programs: 1.001 is taken
    // and gives 255, 1.01 is refused. The test is written as a negation so that NaN, for which
    // both comparisons are false, is refused as well.
    if (!(value >= -0.5 / 255 && value <= 1 + 0.5 / 255))
        throw BadFile { std::string(what) + " " + NotationEngine::shortNumber(value, 4) + " lies outside 0..1" };
    return static_cast<int>(std::lround(value * 255));
}

// Reads as many floats as the model has, leaving the reader at the colour type that follows.
// parseAse relies on this when it compares the position with the block's end. Model names are four
// bytes, so "RGB " and "LAB " carry a trailing blank.
TColor aseColor(BigEndianReader& reader, std::string_view model)
{
    // The conversions from CMYK and LAB may give a result that is no colour here; the reader's
    // explanation then becomes the fault of the file.
    const auto fractions = [](const CssSpaces::Components& srgb) {
        const ColorText::ReadResult read = NotationEngine::colorOfFractions(srgb);
        if (!read.color)
            throw BadFile { "a swatch " + read.problem };
        return *read.color;
    };
    if (model == "RGB ") {
        // Each component is read in its own statement because the reads move the cursor; as
        // arguments of one call they could run in any order.
        const int red = aseComponent(reader.f32("a colour"), "a red component");
        const int green = aseComponent(reader.f32("a colour"), "a green component");
        const int blue = aseComponent(reader.f32("a colour"), "a blue component");
        return ExColor::MakeColor(red, green, blue);
    }
    if (model == "Gray") {
        const int grey = aseComponent(reader.f32("a colour"), "a grey component");
        return ExColor::MakeColor(grey, grey, grey);
    }
    if (model == "CMYK") {
        std::array<double, 4> cmyk {};
        // Goes through aseComponent for the range check, which also rounds to steps of 1/255: 0.5
        // becomes 128 and then 128 / 255, about 0.502.
        for (double& value : cmyk)
            value = aseComponent(reader.f32("a colour"), "a CMYK component") / 255.0;
        return fractions(CssSpaces::srgbFromCmyk(cmyk));
    }
    if (model == "LAB ") {
        // Lightness is stored as a fraction and scaled to 0..100, so 0.5 becomes 50; a and b are
        // passed on as stored.
        const double lightness = reader.f32("a colour") * 100;
        const double a = reader.f32("a colour");
        const double b = reader.f32("a colour");
        return fractions(CssSpaces::srgbFromLab({ lightness, a, b }));
    }
    throw BadFile { "unknown colour model '" + std::string(model) + "'; RGB, Gray, CMYK or LAB expected" };
}

// Reads a unit count and then that many UTF-16 units, the last of which must be zero. "Red" is
// stored with the count 4. A count of 0, or of 1 with just the zero, gives an empty name, which
// addEntry replaces.
std::string aseName(BigEndianReader& reader)
{
    const std::uint32_t units = reader.u16("a swatch name");
    std::string name;
    char16_t pendingHigh = 0;
    for (std::uint32_t i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(reader.u16("a swatch name"));
        if (i + 1 == units) {
            if (unit != 0)
                throw BadFile { "a swatch name does not end in a zero" };
            break;
        }
        if (unit >= 0xD800 && unit < 0xDC00) {
            pendingHigh = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && pendingHigh != 0) {
            // Joins the two halves, the reverse of utf16Of: D83D and DE00 give 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            appendUtf8(name, 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (char32_t(unit) - 0xDC00));
            pendingHigh = 0;
            continue;
        }
        // A zero before the last unit, or a low surrogate with no high one before it, becomes
        // U+FFFD, so neither a zero byte nor half a pair gets into the UTF-8 name.
        appendUtf8(name, unit == 0 || (unit >= 0xD800 && unit < 0xE000) ? char32_t { 0xFFFD } : char32_t { unit });
        pendingHigh = 0;
    }
    return oneLineName(name);
}

// Checks the header, then walks the counted blocks. The sizes must agree exactly: each swatch
// fills its block, and the last block ends the file.
void parseAse(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    BigEndianReader reader(bytes);
    if (reader.left() < 4 || reader.take(4, "the header") != "ASEF")
        throw BadFile { "it does not begin with \"ASEF\"" };
    const std::uint32_t major = reader.u16("the header");
    // The minor version is read only to move past it; any value is accepted.
    reader.u16("the header");
    if (major != 1)
        throw BadFile { "version " + std::to_string(major) + " is not 1" };
    const std::uint32_t blocks = reader.u32("the header");
    // Every block takes at least six bytes, so a count beyond that is a lie told before any allocation.
    if (blocks > reader.left() / 6)
        throw BadFile { "the header counts " + std::to_string(blocks) + " blocks, more than the file can hold" };
    for (std::uint32_t block = 0; block < blocks; ++block) {
        const std::uint32_t type = reader.u16("a block");
        const std::uint32_t length = reader.u32("a block");
        // Checked before `end` is computed, so `end` always lies within the file.
        if (length > reader.left())
            throw BadFile { "block " + std::to_string(block + 1) + " is longer than the rest of the file" };
        const std::size_t end = reader.at() + length;
        if (type == GroupStart || type == GroupEnd) {
            reader.take(length, "a group");
            continue;
        }
        if (type != ColorBlock)
            throw BadFile { "block " + std::to_string(block + 1) + " has the unknown type " + std::to_string(type) };
        std::string name = aseName(reader);
        const std::string_view model = reader.take(4, "a colour model");
        const TColor color = aseColor(reader, model);
        reader.u16("a colour type");
        // Catches a block length that disagrees with its content in either direction; going on
        // would read the next block from the wrong place. The block begins at end - length, so the
        // number reported is how many bytes the swatch really took.
        if (reader.at() != end)
            throw BadFile { "block " + std::to_string(block + 1) + " is " + std::to_string(length)
                + " bytes long but its swatch takes " + std::to_string(reader.at() + length - end) };
        addEntry(contents, capacity, color, std::move(name));
    }
    if (reader.left() != 0)
        throw BadFile { std::to_string(reader.left()) + " bytes follow the " + std::to_string(blocks)
            + " blocks that the header counts" };
}

// CSS custom properties ---------------------------------------------------------------------------------

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || static_cast<unsigned char>(c) >= 0x80;
}

// Each unfit byte becomes one '-', so "Sky blue" gives "Sky-blue". The fallback name is used as it
// comes, without this replacement.
std::string propertyName(const Entry& entry)
{
    std::string name = oneLineName(entry.name);
    for (char& c : name)
        if (!isNameByte(c))
            c = '-';
    return nameOrNearest(entry, name);
}

std::string encodeCss(std::span<const Entry> entries)
{
    std::string out = ":root {\n";
    // Later declarations of one property override earlier ones in CSS, so repeated names get a
    // number. "a b" and "a-b" both give the base "a-b"; the second is written as "a-b-2", and if
    // that is taken too, the count goes on to 3.
    std::vector<std::string> used;
    for (const Entry& entry : entries) {
        const std::string base = propertyName(entry);
        std::string name = base;
        for (int n = 2; std::find(used.begin(), used.end(), name) != used.end(); ++n)
            name = base + "-" + std::to_string(n);
        used.push_back(name);
        out += "  --" + name + ": " + ExColor::ColorToHTML(entry.color) + ";\n";
    }
    out += "}\n";
    return out;
}

// Not a full CSS parser: it scans for "--name:" anywhere outside comments and ignores selectors,
// braces and ordinary properties. Each custom property found must hold a colour, or the file is
// refused. A file without any is good and gives no entries.
void parseCss(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Comments are skipped first, so a declaration that is commented out is not imported.
        if (bytes.compare(i, 2, "/*") == 0) {
            const std::size_t close = bytes.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw BadFile { "a comment that begins at byte " + std::to_string(i) + " never ends" };
            i = close + 2;
            continue;
        }
        if (bytes.compare(i, 2, "--") != 0) {
            ++i;
            continue;
        }
        std::size_t end = i + 2;
        while (end < bytes.size() && isNameByte(bytes[end]))
            ++end;
        const std::string name(bytes.substr(i + 2, end - i - 2));
        std::size_t colon = end;
        while (colon < bytes.size() && (Chromapick::isBlank(bytes[colon]) || bytes[colon] == '\n'))
            ++colon;
        // A use such as var(--accent) has no colon after the name and is passed over. Since `end`
        // is at least i + 2, the scan moves on even when the name is empty.
        if (name.empty() || colon == bytes.size() || bytes[colon] != ':') {
            i = end;
            continue;
        }
        // The last declaration of a rule may leave out its ';', so a closing brace ends the value
        // as well.
        const std::size_t valueEnd = bytes.find_first_of(";}", colon + 1);
        if (valueEnd == std::string_view::npos)
            throw BadFile { "the value of --" + name + " does not end in ';'" };
        std::string_view value = bytes.substr(colon + 1, valueEnd - colon - 1);
        // Line ends before the closing brace are cut off here, so that readColor is not handed
        // them as part of the value.
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.remove_suffix(1);
        const ColorText::ReadResult read = NotationEngine::readColor(value);
        if (!read.color)
            throw BadFile { "--" + name + ": '" + std::string(Chromapick::trimmedBlanks(value))
                + "' is not a colour: " + read.problem };
        addEntry(contents, capacity, *read.color, name);
        i = valueEnd + 1;
    }
}

// JSON --------------------------------------------------------------------------------------------------

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string encodeJson(std::span<const Entry> entries)
{
    std::string out = "{\n  \"name\": ";
    appendJsonString(out, PaletteName);
    out += ",\n  \"colors\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The separator goes in front of each item but the first, so no comma follows the last
        // one. An empty list is closed on the same line as "[]".
        out += i == 0 ? "\n    { \"name\": " : ",\n    { \"name\": ";
        appendJsonString(out, nameOrNearest(entries[i], oneLineName(entries[i].name)));
        out += ", \"color\": ";
        appendJsonString(out, ExColor::ColorToHTML(entries[i].color));
        out += " }";
    }
    out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// A JSON value as far as a palette needs it: strings kept, objects and arrays walked, the rest skipped.
struct JsonValue {
    // Numbers, true, false and null all end up as Other; parseJson only needs to see that they are
    // not strings.
    enum class Kind { Other, String, Array, Object } kind = Kind::Other;
    std::string text;
    std::vector<JsonValue> items; // array items, or object values
    // Runs parallel to `items`: keys[i] belongs to items[i]. parseValue adds both in turn, and
    // member depends on it.
    std::vector<std::string> keys; // object keys, one per value
};

// Recursive descent over a view of the text with one shared position. Any fault throws through
// fail, which reports that position. The values copy their strings and do not refer to the text.
// The position is never reset, so a parser serves for one document call.
class JsonParser {
public:
    explicit JsonParser(std::string_view text)
        : m_text(text)
    {
    }

    JsonValue document()
    {
        JsonValue value = parseValue(0);
        skipBlanks();
        if (m_at != m_text.size())
            fail("more text follows the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw BadFile { "JSON at byte " + std::to_string(m_at) + ": " + what };
    }

    void skipBlanks()
    {
        while (m_at < m_text.size()
            && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    // Consumes `c` only if it is the next character after blanks, which lets the callers try one
    // punctuation mark after another. The blanks stay skipped either way.
    bool take(char c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    unsigned hex4()
    {
        if (m_text.size() - m_at < 4)
            fail("a \\u escape needs four hexadecimal digits");
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = Chromapick::hexDigitValue(m_text[m_at++]);
            if (digit < 0)
                fail("a \\u escape needs four hexadecimal digits");
            value = value << 4 | static_cast<unsigned>(digit);
        }
        return value;
    }

    // Expects the opening quote to be consumed already and consumes the closing one. Blanks are
    // not skipped, as they belong to the string.
    std::string parseString()
    {
        std::string out;
        for (;;) {
            if (m_at == m_text.size())
                fail("a string does not end");
            const char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at == m_text.size())
                fail("a string does not end");
            const char escape = m_text[m_at++];
            static constexpr std::string_view plain = "\"\\/bfnrt";
            static constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
            // The two tables match by position: 'n' is found at index 5, and meant[5] is the
            // newline.
            if (const std::size_t k = plain.find(escape); k != std::string_view::npos) {
                out += meant[k];
            } else if (escape == 'u') {
                char32_t code = hex4();
                if (code >= 0xD800 && code < 0xDC00 && m_text.compare(m_at, 2, "\\u") == 0) {
                    m_at += 2;
                    const unsigned low = hex4();
                    code = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
                } else if (code >= 0xD800 && code < 0xE000) {
                    code = 0xFFFD;
                }
                appendUtf8(out, code);
            } else {
                fail(std::string("unknown escape '\\") + escape + "'");
            }
        }
    }

    JsonValue parseValue(int depth)
    {
        // Bounds the recursion, so a file of nothing but opening brackets ends in an error and not
        // in an exhausted stack. The outermost value has depth 0.
        if (depth > 32)
            fail("nested too deeply");
        skipBlanks();
        if (m_at == m_text.size())
            fail("a value is missing");
        JsonValue value;
        const char c = m_text[m_at];
        if (c == '"') {
            ++m_at;
            value.kind = JsonValue::Kind::String;
            value.text = parseString();
        } else if (c == '[') {
            ++m_at;
            value.kind = JsonValue::Kind::Array;
            // An empty array is settled here, as the loop demands a value each time. That also
            // refuses a trailing comma: in "[1,]" the second parseValue meets ']' and reports a
            // missing value.
            if (!take(']')) {
                do
                    value.items.push_back(parseValue(depth + 1));
                while (take(','));
                if (!take(']'))
                    fail("',' or ']' expected");
            }
        } else if (c == '{') {
            ++m_at;
            value.kind = JsonValue::Kind::Object;
            if (!take('}')) {
                do {
                    if (!take('"'))
                        fail("a key in quotes expected");
                    value.keys.push_back(parseString());
                    if (!take(':'))
                        fail("':' expected");
                    value.items.push_back(parseValue(depth + 1));
                } while (take(','));
                if (!take('}'))
                    fail("',' or '}' expected");
            }
        } else {
            // Whatever is no string, array or object is taken as one word up to the next delimiter
            // or the end of the text. Nothing is kept of it except that it was valid.
            const std::size_t end = m_text.find_first_of(",]} \t\r\n", m_at);
            const std::string_view word = m_text.substr(m_at, end - m_at);
            if (word.empty())
                fail("a value is missing");
            double number = 0;
            // from_chars must use up the whole word, so "12x" is refused.
            const bool isNumber = !word.empty()
                && std::from_chars(word.data(), word.data() + word.size(), number).ptr == word.data() + word.size();
            if (!isNumber && word != "true" && word != "false" && word != "null")
                fail("'" + std::string(word.substr(0, 20)) + "' is no JSON value");
            m_at += word.size();
        }
        return value;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// Returns the first match if a key occurs twice, and null if it is absent; an array or string has
// no keys and gives null too. The pointer refers into `object` and is good only as long as that
// lives.
const JsonValue* member(const JsonValue& object, std::string_view key)
{
    for (std::size_t i = 0; i < object.keys.size(); ++i)
        if (object.keys[i] == key)
            return &object.items[i];
    return nullptr;
}

void parseJson(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    // Held for the whole function because `colors`, `text` and `name` point into it.
    const JsonValue document = JsonParser(bytes).document();
    const JsonValue* colors = &document;
    if (document.kind == JsonValue::Kind::Object)
        colors = member(document, "colors");
    if (colors == nullptr || colors->kind != JsonValue::Kind::Array)
        throw BadFile { "neither an array of colours nor an object with one under \"colors\"" };
    for (std::size_t i = 0; i < colors->items.size(); ++i) {
        const JsonValue& item = colors->items[i];
        const std::string where = "colour " + std::to_string(i + 1) + ": ";
        // A colour may be a bare string or an object. Every other kind leaves `text` null and is
        // refused below. In an object "color" wins over "hex", and "name" may be absent.
        const JsonValue* text = item.kind == JsonValue::Kind::String ? &item : nullptr;
        const JsonValue* name = nullptr;
        if (item.kind == JsonValue::Kind::Object) {
            text = member(item, "color") ? member(item, "color") : member(item, "hex");
            name = member(item, "name");
        }
        if (text == nullptr || text->kind != JsonValue::Kind::String)
            throw BadFile { where + "a colour is a string, or an object with a string under \"color\"" };
        if (name != nullptr && name->kind != JsonValue::Kind::String)
            throw BadFile { where + "\"name\" must be a string" };
        const ColorText::ReadResult read = NotationEngine::readColor(text->text);
        if (!read.color)
            throw BadFile { where + "'" + text->text + "' is not a colour: " + read.problem };
        addEntry(contents, capacity, *read.color, name ? oneLineName(name->text) : std::string());
    }
}

std::string_view formatLabel(Format format)
{
    switch (format) {
    case Format::Gpl:
        return "GIMP palette";
    case Format::Ase:
        return "swatch exchange file";
    case Format::Css:
        return "CSS file";
    case Format::Json:
        return "JSON palette";
    }
    return "palette";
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

void Contents::throwIfFailed() const
{
    if (failed())
        throw Chromapick::FileError(errorText);
}

// Turns a BadFile into an error text; other exceptions, such as a failed allocation, pass through
// to the caller.
Contents Parse(Format format, std::string_view bytes, std::size_t capacity)
{
    Contents contents;
    try {
        // Read stops at the same limit earlier; this check covers callers that bring their own
        // bytes.
        if (bytes.size() > MaxFileSize)
            throw BadFile { "it is larger than " + std::to_string(MaxFileSize >> 20) + " MiB" };
        switch (format) {
        case Format::Gpl:
            parseGpl(bytes, capacity, contents);
            break;
        case Format::Ase:
            parseAse(bytes, capacity, contents);
            break;
        case Format::Css:
            parseCss(bytes, capacity, contents);
            break;
        case Format::Json:
            parseJson(bytes, capacity, contents);
            break;
        }
    } catch (const BadFile& bad) {
        // A new result is returned, so entries added before the fault are dropped with `contents`.
        return { {}, false, "not a good " + std::string(formatLabel(format)) + ": " + bad.what };
    }
    return contents;
}

Contents Read(const std::string& fileName, Format format, std::size_t capacity)
{
    const auto failure = [&](const std::string& what) {
        return Contents { {}, false, "Cannot import \"" + fileName + "\": " + what };
    };
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one. Both are then refused as not regular
    // files.
    Chromapick::FileDescriptor file = Chromapick::FileDescriptor::open(fileName, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (!file.isOpen())
        return failure(std::generic_category().message(file.openError()));
    struct stat info { };
    // Asks about the open descriptor and not the name, so the file checked is the file read even
    // if the name is replaced meanwhile.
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
        // Counted while reading, so a file that grows meanwhile is still cut off. At most one
        // buffer beyond the limit is held.
        if (bytes.size() > MaxFileSize)
            return failure("it is larger than " + std::to_string(MaxFileSize >> 20) + " MiB");
    }
    Contents contents = Parse(format, bytes, capacity);
    if (contents.failed())
        contents.errorText = "Cannot import \"" + fileName + "\": " + contents.errorText;
    return contents;
}

std::string Encode(Format format, std::span<const Entry> entries)
{
    switch (format) {
    case Format::Gpl:
        return encodeGpl(entries);
    case Format::Ase:
        return encodeAse(entries);
    case Format::Css:
        return encodeCss(entries);
    case Format::Json:
        return encodeJson(entries);
    }
    return {};
}

void Write(const std::string& fileName, Format format, std::span<const Entry> entries)
{
    // All bytes are encoded before WriteBytes is called, so an exception from the encoding leaves
    // the target file untouched.
    ColorFile::WriteBytes(fileName, Encode(format, entries));
}

} // namespace PaletteFile
