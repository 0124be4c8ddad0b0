/*
 * Converts palette entries to the bytes of an .ase file and back. Writing builds a header and then
 * one RGB block per entry, with the name turned from UTF-8 into UTF-16. Reading walks the blocks
 * with a single BigEndianReader that parse, aseName and aseColor share, so their calls must follow
 * the order of the fields in the file. Colours in the other models are converted to sRGB before
 * they reach addEntry, and anything malformed ends the reading with a BadFile.
 */
#include "core/history/AsePalette.h"

#include "core/color/CssSpaces.h"
#include "core/color/NotationReaders.h"
#include "core/color/NumberText.h"
#include "core/history/PaletteFormatRules.h"
#include "core/util/Utf8Text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace PaletteFile::AsePalette {

using Chromapick::appendUtf8;
using ExColor::TColor;
using namespace FormatRules;

namespace {

constexpr std::uint16_t ColorBlock = 0x0001;
constexpr std::uint16_t GroupStart = 0xC001;
constexpr std::uint16_t GroupEnd = 0xC002;

// High byte first, whatever the byte order of the machine; bits above the low 16 are dropped.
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

// Each byte that starts no complete sequence becomes one U+FFFD, and decoding resumes at the very
// next byte, so the text after a damaged spot survives.
std::u16string utf16Of(std::string_view text)
{
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The leading bits give the sequence length: 110 means two bytes, 1110 three, 11110 four.
        // A stray continuation byte gets 0 and is refused below.
        const int length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!valid) {
            code = 0xFFFD;
            i += 1;
        } else {
            i += static_cast<std::size_t>(length);
        }
        if (code >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, whose upper ten
            // bits 0x3D give 0xD83D and lower ten 0x200 give 0xDE00.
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

// A forward-only cursor over bytes it does not own. Every read goes through take, the one place
// that checks the bounds and moves the position; `what` names the field for the error message.
class BigEndianReader {
public:
    explicit BigEndianReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    std::size_t left() const { return m_bytes.size() - m_at; }
    std::size_t at() const { return m_at; }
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
        // Read in a statement of its own because the operands of | have no fixed order of
        // evaluation, and the high half comes first in the file.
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
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    // The half step of tolerance lets 1.001 through, which rounds to 255.
    if (!(value >= -0.5 / 255 && value <= 1 + 0.5 / 255))
        throw BadFile { std::string(what) + " " + NumberText::shortNumber(value, 4) + " lies outside 0..1" };
    return static_cast<int>(std::lround(value * 255));
}

// Reads as many floats as the model has components. The tag is always four bytes, so "RGB " and
// "LAB " are compared with their trailing blank.
TColor aseColor(BigEndianReader& reader, std::string_view model)
{
    const auto fractions = [](const CssSpaces::Components& srgb) {
        const ColorText::ReadResult read = NotationReaders::colorOfFractions(srgb);
        if (!read.color)
            throw BadFile { "a swatch " + read.problem };
        return *read.color;
    };
    if (model == "RGB ") {
        // One statement per component: as arguments of MakeColor the reads could run in any order
        // and swap the channels.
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
        // Rounds each ink to a step of 1/255 before the conversion: 0.5 becomes 128, then about
        // 0.50196.
        for (double& value : cmyk)
            value = aseComponent(reader.f32("a colour"), "a CMYK component") / 255.0;
        return fractions(CssSpaces::srgbFromCmyk(cmyk));
    }
    if (model == "LAB ") {
        // Lightness is stored as a fraction and scaled to 0..100 here, while a and b are used as
        // stored.
        const double lightness = reader.f32("a colour") * 100;
        const double a = reader.f32("a colour");
        const double b = reader.f32("a colour");
        return fractions(CssSpaces::srgbFromLab({ lightness, a, b }));
    }
    throw BadFile { "unknown colour model '" + std::string(model) + "'; RGB, Gray, CMYK or LAB expected" };
}

// The stored count includes the terminating zero, which must be the last unit. A count of 0 is
// accepted and reads as an empty text.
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
            // The reverse of the split in utf16Of: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            appendUtf8(name, 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (char32_t(unit) - 0xDC00));
            pendingHigh = 0;
            continue;
        }
        // A zero before the end or a low surrogate without its high one becomes U+FFFD.
        appendUtf8(name, unit == 0 || (unit >= 0xD800 && unit < 0xE000) ? char32_t { 0xFFFD } : char32_t { unit });
        pendingHigh = 0;
    }
    return oneLineName(name);
}

} // namespace

std::string encode(std::span<const Entry> entries)
{
    std::string out = "ASEF";
    putU16(out, 1);
    putU16(out, 0);
    putU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        std::u16string name = utf16Of(nameOrNearest(entry, oneLineName(entry.name)));
        // The 16-bit count must also cover the zero, so at most 65534 units of the name are kept.
        if (name.size() >= MaxAseNameUnits)
            name.resize(MaxAseNameUnits - 1);
        // Built apart from the output because its length has to be written before its content. For
        // the name "Red" that is 2 + 8 + 4 + 12 + 2 = 28 bytes.
        std::string block;
        putU16(block, static_cast<std::uint32_t>(name.size() + 1));
        for (const char16_t unit : name)
            putU16(block, unit);
        putU16(block, 0);
        block += "RGB ";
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

// Swatches are handed to addEntry as their blocks are read, so a BadFile from a later block comes
// after the earlier ones were passed on.
void parse(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    BigEndianReader reader(bytes);
    // The length is tested first so that a shorter file gets this message and not the one from
    // take.
    if (reader.left() < 4 || reader.take(4, "the header") != "ASEF")
        throw BadFile { "it does not begin with \"ASEF\"" };
    const std::uint32_t major = reader.u16("the header");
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
        if (length > reader.left())
            throw BadFile { "block " + std::to_string(block + 1) + " is longer than the rest of the file" };
        // Where the block must end. The reader itself is bounded only by the whole file, so the
        // position is compared with this once the swatch is read.
        const std::size_t end = reader.at() + length;
        if (type == GroupStart || type == GroupEnd) {
            // Group blocks are stepped over by their length: their names are dropped and the
            // swatches between them join one flat list.
            reader.take(length, "a group");
            continue;
        }
        if (type != ColorBlock)
            throw BadFile { "block " + std::to_string(block + 1) + " has the unknown type " + std::to_string(type) };
        std::string name = aseName(reader);
        const std::string_view model = reader.take(4, "a colour model");
        const TColor color = aseColor(reader, model);
        // Read only to move past it; its value has no effect.
        reader.u16("a colour type");
        // The end less the length is where the block began, so the message reports the bytes
        // really read: a block of 30 starting at 18 ends at 48, and stopping at 46 reports 28.
        if (reader.at() != end)
            throw BadFile { "block " + std::to_string(block + 1) + " is " + std::to_string(length)
                + " bytes long but its swatch takes " + std::to_string(reader.at() + length - end) };
        addEntry(contents, capacity, color, std::move(name));
    }
    if (reader.left() != 0)
        throw BadFile { std::to_string(reader.left()) + " bytes follow the " + std::to_string(blocks)
            + " blocks that the header counts" };
}

} // namespace PaletteFile::AsePalette
