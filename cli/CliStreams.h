#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The streams of chromapick-cli: output that stops at the first failed write, and messages on
// standard error that cannot change the terminal and cannot flood it.
namespace CliStreams {

// The text with every control byte (C0, DEL and the C1 range), each byte of a bidirectional control or a
// line or paragraph separator (U+061C, U+200E, U+200F, U+2028-U+202E, U+2066-U+2069), every byte that is
// not part of valid UTF-8 and every backslash written as \xHH (\\ for the backslash), so that no input
// reaches a terminal raw.
std::string escaped(std::string_view text);

// Standard output. The first failed write is kept and no later write is tried, so a command can stop
// reading at once (a closed pipe with SIGPIPE ignored, a full disk).
class Output {
public:
    explicit Output(std::FILE* stream);

    // False once any write or flush has failed.
    bool write(std::string_view text);
    bool flush();
    bool failed() const { return m_error != 0; }
    // The errno of the first failure.
    int error() const { return m_error; }

private:
    void fail();

    std::FILE* m_stream;
    int m_error = 0;
};

// Standard error: each message is one line "chromapick-cli: <text>", escaped.
class Diagnostics {
public:
    // Input errors shown before the rest are only counted.
    static constexpr std::size_t MaxShownInputErrors = 100;

    explicit Diagnostics(std::FILE* stream);

    void report(std::string_view text);
    // An input that did not convert or read: shown for the first MaxShownInputErrors, counted after.
    void reportInputError(std::string_view text);
    std::size_t inputErrors() const { return m_inputErrors; }
    // Says how many input errors were counted without being shown, if any.
    void finish();
    // Text of our own, as it stands (help and usage hints).
    void writeRaw(std::string_view text);

private:
    std::FILE* m_stream;
    std::size_t m_inputErrors = 0;
};

} // namespace CliStreams
