// An Adobe swatch exchange reader of its own, written from the format's public description and sharing
// no code with the program: prints each RGB swatch as "R,G,B<TAB>name" (names as UTF-8). Exits 1 with a
// message on anything it does not understand.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The whole input file, with `at` as the index of the next unread byte. The read functions below
// move `at` forward, and die() prints it as the place of the error.
std::string data;
std::size_t at = 0;

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "ase_reader: %s at byte %zu\n", what, at);
    std::exit(1);
}

// The bounds check for the integer and float readers sits here. The cast keeps bytes from 0x80 up
// from becoming negative where char is signed.
unsigned byte()
{
    if (at >= data.size())
        die("unexpected end");
    return static_cast<unsigned char>(data[at++]);
}

// The high byte is read in a statement of its own because C++ does not fix the order in which the
// operands of | are evaluated; in one expression the bytes could be swapped.
std::uint32_t be16()
{
    const unsigned high = byte();
    return high << 8 | byte();
}

std::uint32_t be32()
{
    const std::uint32_t high = be16();
    return high << 16 | be16();
}

// Copies the bit pattern instead of converting the number: the bytes 3F 80 00 00 give 1.0.
float beFloat()
{
    const std::uint32_t bits = be32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Appends one code point in one to four bytes. U+00E9 takes the second branch: 0xC0 | 3 is C3 and
// 0x80 | 0x29 is A9.
void putUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        die("usage: ase_reader FILE");
    std::ifstream file(argv[1], std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(file), {});
    // A file that could not be opened leaves `data` empty and ends here too.
    if (data.compare(0, 4, "ASEF") != 0)
        die("no ASEF signature");
    at = 4;
    if (be16() != 1 || be16() != 0)
        die("not version 1.0");
    const std::uint32_t blocks = be32();
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::uint32_t type = be16();
        const std::uint32_t length = be32();
        // Taken after the length field has been read, since the length counts from the byte behind
        // it.
        const std::size_t end = at + length;
        if (type != 1) {
            at = end;
            continue;
        }
        const std::uint32_t units = be16();
        std::string name;
        // `units` includes the closing zero, which is read after the loop: "red" has 4 units, 3 of
        // them read here. Written as k + 1 < units, so that 0 units do not wrap around.
        for (std::uint32_t k = 0; k + 1 < units; ++k) {
            std::uint32_t unit = be16();
            // A surrogate pair uses two units, hence the extra ++k. D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            if (unit >= 0xD800 && unit < 0xDC00) {
                const std::uint32_t low = be16();
                ++k;
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            putUtf8(name, unit);
        }
        if (be16() != 0)
            die("name without its zero");
        const std::string model = data.substr(at, 4);
        at += 4;
        if (model != "RGB ")
            die("not an RGB swatch");
        long rgb[3];
        // Rounds to the nearest integer, because a fraction such as 128/255 may come back slightly
        // below 128 and truncation would lose one.
        for (long& channel : rgb)
            channel = std::lround(beFloat() * 255.0f);
        const std::uint32_t kind = be16();
        if (kind > 2)
            die("unknown colour type");
        if (at != end)
            die("block length does not match its contents");
        std::printf("%ld,%ld,%ld\t%s\n", rgb[0], rgb[1], rgb[2], name.c_str());
    }
    // Also catches a skipped last block whose length reaches beyond the end of the file.
    if (at != data.size())
        die("bytes after the last block");
    return 0;
}
