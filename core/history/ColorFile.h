#pragma once

#include "core/color/ExColor.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The colour file: one decimal TColor per line, newest entry first, CR LF after every line.
namespace ColorFile {

// The one file type the open and save dialogs offer, with its pattern.
inline constexpr std::string_view Filter = "Zelvane颜色文件(*.zvc)";
inline constexpr std::string_view Extension = "zvc";

// A name whose last path part holds no "." gets ".zvc", as the dialogs' default extension does; any
// other name, an empty one or one ending in "/" comes back as it is.
std::string WithDefaultExtension(std::string fileName);

// The question before a save replaces a file: the name exactly as given, then "已存在。要替换它吗？".
std::string ReplaceQuestionText(std::string_view fileName);
inline constexpr std::string_view ReplaceQuestionCaption = "另存为";

// What the user is told when a file held more lines than the list can.
std::string LinesLeftText();

// The longest line the reader keeps; a longer line is rejected as not an integer.
inline constexpr std::size_t MaxLineLength = 256;

// What a read gives. A failure keeps the colours read before it, so the caller loads `colors`
// into the list first, tells about `linesLeft`, then calls throwIfFailed() to show the error.
struct Contents {
    enum class Failure {
        None,
        // A line is not an integer: errorText "'<line>' is not a valid integer value", with every zero
        // byte shown as "?"; a line longer than MaxLineLength shows its first part and "...".
        InvalidLine,
        // The file cannot be opened or read: errorText "Cannot open file "<name>". <system reason>".
        CannotOpen,
    };

    // File order (the top row first), low 24 bits of each value, at most HistoryCapacity.
    std::vector<ExColor::TColor> colors;
    // The file holds more lines than the list can; they were not read.
    bool linesLeft = false;
    Failure failure = Failure::None;
    std::string errorText;

    // Chromapick::ConvertError for InvalidLine, Chromapick::FileError for CannotOpen; nothing when the read succeeded.
    void throwIfFailed() const;
};

// Reading rules: a line ends at LF; every CR is dropped (so CR LF ends a line too); a byte 0x1A ends
// the file; a last line without LF counts when it holds anything. Each line is an integer in the
// StrToInt syntax. Reading stops at the first bad line, or once a line beyond HistoryCapacity is
// known to exist, so an endless source is never read to its end.
Contents Parse(std::string_view bytes);
// The same from a file, read in pieces of 4 KiB; reading ends as soon as the rules above allow.
// Without `timeLimit` a FIFO or device is waited for without limit, its writer included, as a script's
// pipe may need. With it the open does not wait for a FIFO's writer (none: an empty file) and the whole
// read gives up once that time has passed (CannotOpen, "Connection timed out"), so that a window never
// freezes on a source that sends nothing or only a byte now and then.
Contents Read(const std::string& fileName, std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

// The exact bytes of a colour file for the colours in file order: zero bytes for none.
std::string Format(std::span<const ExColor::TColor> colors);
// Writes Format() through a temporary file in the same folder renamed over the target, so a
// failed write leaves any old file as it was. Throws Chromapick::FileError with the runtime's text ("File access
// denied", "Disk full", "File not found", "Invalid filename", "Too many open files", "I/O error <n>").
void Write(const std::string& fileName, std::span<const ExColor::TColor> colors);
// Any bytes written the same way, with the same errors (the palette files use it).
void WriteBytes(const std::string& fileName, std::string_view bytes);

} // namespace ColorFile
