/*
 * Reads an HTTP response from pieces of any size. feed() loops over the bytes it is given:
 * takeLine gathers header lines, whose parsing moves m_state on, and startBody picks the framing
 * by which bodyBytes consumes the rest. What a piece leaves unfinished is kept in m_line,
 * m_remaining and m_chunkPart until the next call. endOfInput() has to be called when the
 * connection closes, because a body with neither a length nor chunks is complete only then.
 */
#include "core/online/HttpResponse.h"

#include "core/util/AsciiText.h"

#include <algorithm>
#include <charconv>

namespace {

using Chromapick::equalsIgnoringAsciiCase;

// A chunk-size line is a few hex digits and perhaps an extension; anything longer is no answer of ours.
constexpr std::size_t maxChunkLineBytes = 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Every digit, and no more than fit: "0012" is 12, "" and "1x" are none.
std::optional<std::size_t> parseSize(std::string_view text, int base)
{
    std::size_t value = 0;
    if (text.empty())
        return std::nullopt;
    // from_chars reads no sign, leading blank or "0x" prefix here, and reports a number too big
    // for size_t; each of these ends in no value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Compares whole items between commas, so "gzip, Chunked" holds "chunked" and "xchunked" does not.
bool containsToken(std::string_view list, std::string_view token)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        std::string_view trimmed = item;
        while (!trimmed.empty() && Chromapick::isBlank(trimmed.front()))
            trimmed.remove_prefix(1);
        while (!trimmed.empty() && Chromapick::isBlank(trimmed.back()))
            trimmed.remove_suffix(1);
        if (equalsIgnoringAsciiCase(trimmed, token))
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

HttpResponse::HttpResponse(std::size_t maxHeaderBytes, std::size_t maxBodyBytes)
    : m_maxHeaderBytes(maxHeaderBytes)
    , m_maxBodyBytes(maxBodyBytes)
{
}

std::optional<std::string> HttpResponse::field(std::string_view name) const
{
    for (const auto& [fieldName, value] : m_fields) {
        if (equalsIgnoringAsciiCase(fieldName, name))
            return value;
    }
    return std::nullopt;
}

void HttpResponse::feed(std::string_view bytes)
{
    std::string line;
    while (!bytes.empty() && (m_state == State::StatusLine || m_state == State::Header || m_state == State::Body)) {
        if (m_state == State::Body) {
            bodyBytes(bytes);
            continue;
        }
        if (!takeHeaderLine(bytes, line))
            continue;
        if (m_state == State::StatusLine)
            statusLine(line);
        else
            headerLine(line);
    }
}

void HttpResponse::endOfInput()
{
    if (m_state == State::Body && m_framing == BodyFraming::UntilClose)
        complete();
    else if (m_state != State::Complete && m_state != State::Failed)
        fail(Error::EndedEarly);
}

// Takes bytes up to and with the next LF, at most `maxLength` of them; true with `line` set, without its
// CR LF or LF, when the line is whole.
bool HttpResponse::takeLine(std::string_view& bytes, std::size_t maxLength, std::string& line)
{
    // The LF counts towards `maxLength`, and one beyond that room is not seen. A CR that ends one
    // piece waits in m_line and is stripped when the LF arrives with the next.
    const std::size_t room = maxLength > m_line.size() ? maxLength - m_line.size() : 0;
    const std::size_t feed = bytes.substr(0, room).find('\n');
    if (feed == std::string_view::npos) {
        const std::size_t taken = std::min(room, bytes.size());
        m_line.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        return false;
    }
    m_line.append(bytes.substr(0, feed));
    bytes.remove_prefix(feed + 1);
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    line = std::move(m_line);
    // A moved-from string holds unspecified text, so it is emptied before the next line.
    m_line.clear();
    return true;
}

// A line of the header, within what is left of its cap.
bool HttpResponse::takeHeaderLine(std::string_view& bytes, std::string& line)
{
    // The unfinished line's bytes are counted already.
    const std::size_t before = bytes.size();
    // takeLine subtracts m_line.size() again, which leaves the rest of the cap: with a cap of 100,
    // 60 bytes counted and 10 of them in m_line, it is passed 50 and takes at most 40.
    const bool whole = takeLine(bytes, m_maxHeaderBytes - m_headerBytes + m_line.size(), line);
    m_headerBytes += before - bytes.size();
    if (!whole && m_headerBytes >= m_maxHeaderBytes)
        fail(Error::HeaderTooBig);
    return whole;
}

// "HTTP/1.1 200 OK": the version, three digits, an optional reason.
void HttpResponse::statusLine(const std::string& line)
{
    // The shortest line that passes is "HTTP/1.1 200", 12 characters, and the length is tested
    // before the indexes up to 11 are used.
    const std::string_view text(line);
    if (!text.starts_with("HTTP/1.") || text.size() < 12 || text[8] != ' ' || !isDigit(text[9]) || !isDigit(text[10])
        || !isDigit(text[11]) || (text.size() > 12 && text[12] != ' '))
        return fail(Error::Malformed);
    m_status = (text[9] - '0') * 100 + (text[10] - '0') * 10 + (text[11] - '0');
    // Drops the fields of an interim answer, so that field() finds only those of the answer now
    // starting.
    m_fields.clear();
    m_state = State::Header;
}

void HttpResponse::headerLine(const std::string& line)
{
    if (line.empty())
        return startBody();
    // A folded line continues the field before it.
    if (Chromapick::isBlank(line.front())) {
        if (m_fields.empty())
            return fail(Error::Malformed);
        m_fields.back().second.append(" ").append(Chromapick::trimmedBlanks(line));
        return;
    }
    // Only the first colon splits, so a value may hold more of them; an empty value is accepted.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return fail(Error::Malformed);
    m_fields.emplace_back(
        line.substr(0, colon), std::string(Chromapick::trimmedBlanks(std::string_view(line).substr(colon + 1))));
}

void HttpResponse::startBody()
{
    // An interim answer (100 Continue) is followed by the real one.
    if (m_status >= 100 && m_status < 200) {
        // m_headerBytes is not reset, so endless interim answers run into the header cap.
        m_state = State::StatusLine;
        return;
    }
    m_headerComplete = true;
    // These two have no body whatever their fields say, so the framing fields below must not be
    // looked at.
    if (m_status == 204 || m_status == 304)
        return complete();
    // Chunked is tested first and so wins over a Content-Length beside it.
    if (const auto coding = field("Transfer-Encoding"); coding && containsToken(*coding, "chunked")) {
        m_framing = BodyFraming::Chunked;
        m_chunkPart = ChunkPart::Size;
        m_state = State::Body;
        return;
    }
    if (const auto length = field("Content-Length")) {
        const auto size = parseSize(*length, 10);
        if (!size)
            return fail(Error::Malformed);
        if (*size > m_maxBodyBytes)
            return fail(Error::BodyTooBig);
        m_framing = BodyFraming::Length;
        m_remaining = *size;
        m_state = State::Body;
        // feed() calls bodyBytes only while bytes are left, so an empty body has to be completed
        // here.
        if (m_remaining == 0)
            complete();
        return;
    }
    m_framing = BodyFraming::UntilClose;
    m_state = State::Body;
}

void HttpResponse::bodyBytes(std::string_view& bytes)
{
    if (m_framing == BodyFraming::Chunked)
        return chunkedBytes(bytes);
    std::string_view taken = bytes;
    if (m_framing == BodyFraming::Length)
        taken = bytes.substr(0, m_remaining);
    bytes.remove_prefix(taken.size());
    appendBody(taken);
    // After a failure complete() must not overwrite the state, and a body that runs to the close
    // has no count to lower.
    if (m_state != State::Body || m_framing != BodyFraming::Length)
        return;
    m_remaining -= taken.size();
    if (m_remaining == 0)
        complete();
}

void HttpResponse::chunkedBytes(std::string_view& bytes)
{
    std::string line;
    switch (m_chunkPart) {
    case ChunkPart::Size: {
        if (!takeLine(bytes, maxChunkLineBytes, line)) {
            if (m_line.size() >= maxChunkLineBytes)
                fail(Error::Malformed);
            return;
        }
        // An extension is cut off: "1A;x=1" leaves "1A", which is 26.
        const std::string_view size = Chromapick::trimmedBlanks(std::string_view(line).substr(0, line.find(';')));
        const auto parsed = parseSize(size, 16);
        if (!parsed)
            return fail(Error::Malformed);
        // The subtraction cannot wrap, as appendBody keeps m_body within the cap, while adding the
        // two sizes could. With a cap of 100 and 90 bytes held, a size of "B" (11) fails before
        // its data is read.
        if (*parsed > m_maxBodyBytes - m_body.size())
            return fail(Error::BodyTooBig);
        m_remaining = *parsed;
        m_chunkPart = m_remaining == 0 ? ChunkPart::Trailer : ChunkPart::Data;
        return;
    }
    case ChunkPart::Data: {
        const std::string_view taken = bytes.substr(0, m_remaining);
        bytes.remove_prefix(taken.size());
        appendBody(taken);
        m_remaining -= taken.size();
        if (m_remaining == 0)
            m_chunkPart = ChunkPart::DataEnd;
        return;
    }
    case ChunkPart::DataEnd:
        if (!takeLine(bytes, maxChunkLineBytes, line)) {
            if (m_line.size() >= maxChunkLineBytes)
                fail(Error::Malformed);
            return;
        }
        if (!line.empty())
            fail(Error::Malformed);
        else
            m_chunkPart = ChunkPart::Size;
        return;
    // The chunk of size zero leads here; lines are then read until an empty one completes the
    // response.
    case ChunkPart::Trailer:
        // Trailer fields count against the header's cap; they are not kept.
        if (takeHeaderLine(bytes, line) && line.empty())
            complete();
        return;
    }
}

void HttpResponse::appendBody(std::string_view bytes)
{
    // A piece that does not fit is refused whole, so m_body never passes its cap.
    if (bytes.size() > m_maxBodyBytes - m_body.size())
        return fail(Error::BodyTooBig);
    m_body.append(bytes);
}

void HttpResponse::complete()
{
    m_state = State::Complete;
}

void HttpResponse::fail(Error error)
{
    m_state = State::Failed;
    m_error = error;
}
