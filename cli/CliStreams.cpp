#include "cli/CliStreams.h"

#include <cerrno>

namespace CliStreams {

namespace {

constexpr std::string_view MessagePrefix = "chromapick-cli: ";

// Characters that reorder or break the text around them on a terminal without being visible: the
// bidirectional controls and the line and paragraph separators. They could make a message read as
// something it does not say.
bool isFormatControl(std::uint32_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x2028 && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

// The length of the valid UTF-8 sequence at the start of `text` that encodes a character outside the
// control ranges, or 0.
std::size_t printableSequenceLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1Control || code > 0x10FFFF || isFormatControl(code))
        return 0;
    return length;
}

void appendHexByte(std::string& out, unsigned char byte)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte == '\\') {
            out += "\\\\";
            text.remove_prefix(1);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            text.remove_prefix(1);
        } else if (const std::size_t length = byte >= 0x80 ? printableSequenceLength(text) : 0) {
            out += text.substr(0, length);
            text.remove_prefix(length);
        } else {
            appendHexByte(out, byte);
            text.remove_prefix(1);
        }
    }
    return out;
}

Output::Output(std::FILE* stream)
    : m_stream(stream)
{
}

void Output::fail()
{
    // A stream that was never opened fails without an errno.
    m_error = errno != 0 ? errno : EIO;
}

bool Output::write(std::string_view text)
{
    if (failed())
        return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), m_stream) != text.size())
        fail();
    return !failed();
}

bool Output::flush()
{
    if (failed())
        return false;
    errno = 0;
    if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
        fail();
    return !failed();
}

Diagnostics::Diagnostics(std::FILE* stream)
    : m_stream(stream)
{
}

void Diagnostics::report(std::string_view text)
{
    std::string line(MessagePrefix);
    line += escaped(text);
    line += '\n';
    writeRaw(line);
}

void Diagnostics::reportInputError(std::string_view text)
{
    if (++m_inputErrors <= MaxShownInputErrors)
        report(text);
}

void Diagnostics::finish()
{
    if (m_inputErrors > MaxShownInputErrors)
        report(std::to_string(m_inputErrors - MaxShownInputErrors) + " more inputs did not convert or read");
}

void Diagnostics::writeRaw(std::string_view text)
{
    // Nothing useful is left to do when standard error itself cannot be written; the status still tells.
    std::fwrite(text.data(), 1, text.size(), m_stream);
}

} // namespace CliStreams
