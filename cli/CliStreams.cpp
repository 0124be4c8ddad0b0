#include "cli/CliStreams.h"

#include "core/util/FileNameText.h"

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
    const Chromapick::Utf8Character character = Chromapick::decodeUtf8(text);
    const bool c1Control = character.code >= 0x80 && character.code <= 0x9F;
    if (character.length < 2 || c1Control || isFormatControl(character.code))
        return 0;
    return character.length;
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
