/*
 * Feeds byte streams to an HttpResponse built with small header and body limits and checks the
 * state, error, status and body it ends with. Both tables go through expectOutcome, which plays
 * each case twice, once as a whole and once cut into single bytes, and signals the end of input
 * only where the case asks for it. The last test reads fields by name after an interim answer.
 */
#include "core/online/HttpResponse.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using State = HttpResponse::State;
using Error = HttpResponse::Error;

// Small limits keep the oversized inputs short. Both are passed to every parser here, and the
// tables build their long inputs from them or count against them, as in the Content-Length of 65
// that is one more than maxBody.
constexpr std::size_t maxHeader = 256;
constexpr std::size_t maxBody = 64;

// One input and the outcome expected of it. The bytes are a std::string because several rows are
// put together at run time.
struct Case {
    const char* name;
    std::string bytes;
    bool closed; // the connection closes after the bytes
    State state;
    Error error;
    // Stays 0 where no status line was accepted. A failure after that line keeps its number, so a
    // bad field still expects 200.
    int status;
    // Compared only for Complete; the failing rows leave it empty without claiming anything about
    // a partly read body.
    std::string body;
};

// Fed whole, and again one byte at a time: the outcome must not depend on how the bytes arrive.
void expectOutcome(const Case& c)
{
    for (const bool byteByByte : { false, true }) {
        SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", byte by byte" : ", whole"));
        // A new parser for each pass, so nothing read in the first pass can carry over into the
        // second.
        HttpResponse response(maxHeader, maxBody);
        if (byteByByte) {
            // The loop goes on after the outcome is settled, so a finished or failed parser must
            // ignore further bytes. The view covers only the loop variable and is valid just for
            // the duration of that call.
            for (const char byte : c.bytes)
                response.feed(std::string_view(&byte, 1));
        } else {
            response.feed(c.bytes);
        }
        // Signalling the end completes a body that has no length or chunk framing, but turns an
        // answer that is still missing bytes into EndedEarly.
        if (c.closed)
            response.endOfInput();
        EXPECT_EQ(response.state(), c.state);
        EXPECT_EQ(response.error(), c.error);
        EXPECT_EQ(response.status(), c.status);
        if (c.state == State::Complete) {
            EXPECT_EQ(response.body(), c.body);
        }
    }
}

} // namespace

TEST(HttpResponse, ReadsEveryFraming)
{
    // Rows with a length, chunks or status 204 leave the connection open, so they must complete
    // from the bytes alone. In the chunked row the sizes are hexadecimal: 5 brings "hello", A
    // brings the ten bytes ", world!!!", and the 0 chunk with its trailer ends the body.
    const Case cases[] = {
        { "length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, State::Complete, Error::None, 200,
            "hello" },
        { "length, extra bytes ignored", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nhello", false, State::Complete,
            Error::None, 200, "he" },
        { "zero length", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, State::Complete, Error::None, 200, "" },
        { "chunked, extension and trailer",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n5;x=y\r\nhello\r\nA\r\n, world!!!\r\n0\r\n"
            "T: v\r\n\r\n",
            false, State::Complete, Error::None, 200, "hello, world!!!" },
        { "chunked outranks length",
            "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", false,
            State::Complete, Error::None, 200, "ab" },
        { "until the close", "HTTP/1.1 200 OK\nServer: x\n\nbody\r\nmore", true, State::Complete, Error::None, 200,
            "body\r\nmore" },
        { "no reason, folded field", "HTTP/1.1 404\r\nX: a\r\n  b\r\nContent-Length: 1\r\n\r\nz", false,
            State::Complete, Error::None, 404, "z" },
        { "interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", true,
            State::Complete, Error::None, 302, "" },
        { "no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Complete, Error::None, 204, "" },
        { "body at the cap", "HTTP/1.1 200 OK\r\n\r\n" + std::string(maxBody, 'x'), true, State::Complete, Error::None,
            200, std::string(maxBody, 'x') },
    };
    for (const Case& c : cases)
        expectOutcome(c);
}

TEST(HttpResponse, FailsAtTheFirstBadOrExcessByte)
{
    // 3 + 256 = 259 bytes with no line break, so this single line exceeds the header limit
    // whatever comes before it.
    const std::string longLine = "X: " + std::string(maxHeader, 'a');
    // Which error is expected depends on where reading stops. A length of 65 is a readable number
    // over the cap and gives BodyTooBig, while one of 23 digits gives Malformed. Chunk sizes add
    // up: hex 20 and 21 are 32 + 33 = 65, so the second size line fails before any of its data
    // arrives. An endless chunk size line is Malformed, but an endless trailer counts as
    // HeaderTooBig.
    const Case cases[] = {
        { "not HTTP", "SSH-2.0-x\r\n\r\n", false, State::Failed, Error::Malformed, 0, "" },
        { "HTTP/2 status line", "HTTP/2 200 OK\r\n\r\n", false, State::Failed, Error::Malformed, 0, "" },
        { "short status", "HTTP/1.1 20 OK\r\n\r\n", false, State::Failed, Error::Malformed, 0, "" },
        { "field without colon", "HTTP/1.1 200 OK\r\nbogus\r\n\r\n", false, State::Failed, Error::Malformed, 200, "" },
        { "fold before any field", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", false, State::Failed, Error::Malformed, 200,
            "" },
        { "bad length", "HTTP/1.1 200 OK\r\nContent-Length: 1e3\r\n\r\n", false, State::Failed, Error::Malformed, 200,
            "" },
        { "negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, State::Failed, Error::Malformed,
            200, "" },
        { "announced body over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n", false, State::Failed,
            Error::BodyTooBig, 200, "" },
        { "huge announced body", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", false,
            State::Failed, Error::Malformed, 200, "" },
        { "body over the cap", "HTTP/1.1 200 OK\r\n\r\n" + std::string(maxBody + 1, 'x'), false, State::Failed,
            Error::BodyTooBig, 200, "" },
        { "chunks over the cap",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n20\r\n" + std::string(32, 'x') + "\r\n21\r\n", false,
            State::Failed, Error::BodyTooBig, 200, "" },
        { "huge chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffffffff\r\n", false,
            State::Failed, Error::Malformed, 200, "" },
        { "bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::Failed,
            Error::Malformed, 200, "" },
        { "endless chunk size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(2000, '0'),
            false, State::Failed, Error::Malformed, 200, "" },
        { "chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", false,
            State::Failed, Error::Malformed, 200, "" },
        { "endless status line", "HTTP/1.1 200 " + std::string(maxHeader, 'O'), false, State::Failed,
            Error::HeaderTooBig, 0, "" },
        { "endless field line", "HTTP/1.1 200 OK\r\n" + longLine, false, State::Failed, Error::HeaderTooBig, 200, "" },
        { "too many fields",
            "HTTP/1.1 200 OK\r\n" +
                [] {
                    // 50 fields of 6 bytes make 300, over the limit of 256 although each line is
                    // short: the limit covers the header as a whole.
                    std::string fields;
                    for (int i = 0; i < 50; ++i)
                        fields += "X: y\r\n";
                    return fields;
                }(),
            false, State::Failed, Error::HeaderTooBig, 200, "" },
        { "endless interim answers",
            [] {
                // Each interim answer takes 25 bytes, so 20 of them make 500. None comes near 256
                // alone, which shows that the count runs on from one answer to the next. The
                // status stays at the last interim 100.
                std::string answers;
                for (int i = 0; i < 20; ++i)
                    answers += "HTTP/1.1 100 Continue\r\n\r\n";
                return answers;
            }(),
            false, State::Failed, Error::HeaderTooBig, 100, "" },
        { "endless trailer", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + longLine, false,
            State::Failed, Error::HeaderTooBig, 200, "" },
        { "closed before any byte", "", true, State::Failed, Error::EndedEarly, 0, "" },
        { "closed in the header", "HTTP/1.1 200 OK\r\nX: y\r\n", true, State::Failed, Error::EndedEarly, 200, "" },
        { "closed before the length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", true, State::Failed,
            Error::EndedEarly, 200, "" },
        { "closed between chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n", true,
            State::Failed, Error::EndedEarly, 200, "" },
    };
    for (const Case& c : cases)
        expectOutcome(c);
}

TEST(HttpResponse, KeepsTheFinalAnswersFields)
{
    HttpResponse response(maxHeader, maxBody);
    // The input mixes letter case in the field name, puts blanks around the value and repeats the
    // field.
    response.feed("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 301 Moved\r\nLOCATION:  /new \r\n"
                  "Location: /second\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(response.headerComplete());
    // The name matches without regard to case, the value loses its outer blanks, and the first of
    // two equal fields wins over "/second".
    EXPECT_EQ(response.field("location"), "/new");
    // Fields of the 100 answer are dropped when the final answer begins. A field that isn't there
    // gives nullopt, not an empty string.
    EXPECT_EQ(response.field("X-Interim"), std::nullopt);
    EXPECT_EQ(response.field("Content-Type"), std::nullopt);
}
