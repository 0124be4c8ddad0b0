#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An HTTP/1.1 response read as its bytes arrive, within fixed limits: the status line and header fields
// together, and the body after any chunked framing, each have a cap in bytes, so an endless or oversized
// answer fails as soon as it passes one, whatever it sends.
class HttpResponse {
public:
    enum class State { StatusLine, Header, Body, Complete, Failed };
    enum class Error { None, Malformed, HeaderTooBig, BodyTooBig, EndedEarly };

    HttpResponse(std::size_t maxHeaderBytes, std::size_t maxBodyBytes);

    // Takes the next bytes of the connection. Bytes after the end of the response, or after a failure,
    // are ignored.
    void feed(std::string_view bytes);
    // The connection has closed: a body that runs to the close is complete, anything else ended early.
    void endOfInput();

    State state() const { return m_state; }
    Error error() const { return m_error; }
    // True once the status line and the header fields of the final (non-1xx) answer are in.
    bool headerComplete() const { return m_headerComplete; }
    int status() const { return m_status; } // 0 until a status line has been read
    // The value of the first header field of that name (any case), blanks trimmed.
    std::optional<std::string> field(std::string_view name) const;
    const std::string& body() const { return m_body; }

private:
    enum class BodyFraming { None, Length, Chunked, UntilClose };
    enum class ChunkPart { Size, Data, DataEnd, Trailer };

    bool takeLine(std::string_view& bytes, std::size_t maxLength, std::string& line);
    bool takeHeaderLine(std::string_view& bytes, std::string& line);
    void statusLine(const std::string& line);
    void headerLine(const std::string& line);
    void startBody();
    void bodyBytes(std::string_view& bytes);
    void chunkedBytes(std::string_view& bytes);
    void appendBody(std::string_view bytes);
    void complete();
    void fail(Error error);

    std::size_t m_maxHeaderBytes;
    std::size_t m_maxBodyBytes;
    State m_state = State::StatusLine;
    Error m_error = Error::None;
    std::size_t m_headerBytes = 0; // of the status line and header fields read so far, 1xx answers too
    std::string m_line; // the unfinished line
    int m_status = 0;
    bool m_headerComplete = false;
    std::vector<std::pair<std::string, std::string>> m_fields;
    BodyFraming m_framing = BodyFraming::None;
    std::size_t m_remaining = 0; // of the body or the current chunk
    ChunkPart m_chunkPart = ChunkPart::Size;
    std::string m_body;
};
