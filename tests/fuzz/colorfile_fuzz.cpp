/*
 * Feeds arbitrary bytes to the colour file parser and aborts when a promise about the result is
 * broken. The parsed contents are checked first for capacity, colour range and an error text that
 * fits the kind of failure. The colours are then formatted and parsed again, which must give the
 * same list without a failure, even when the first parse stopped at one.
 */
#include "core/history/ColorFile.h"
#include "core/history/ColorHistory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using ColorFile::Contents;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Contents contents = ColorFile::Parse(bytes);

    check(contents.colors.size() <= static_cast<std::size_t>(Chromapick::HistoryCapacity));
    for (const ExColor::TColor color : contents.colors)
        check(color <= 0xFFFFFFu);

    const std::string_view error = contents.errorText;
    check(error.find('\0') == std::string_view::npos);
    switch (contents.failure) {
    case Contents::Failure::None:
        check(error.empty());
        break;
    case Contents::Failure::InvalidLine:
        // The shortest message quotes an empty piece: the opening quote plus the 30 characters of
        // the tail make 31.
        check(error.size() >= 31 && error.front() == '\'' && endsWith(error, "' is not a valid integer value"));
        check(!contents.linesLeft);
        break;
    case Contents::Failure::CannotOpen:
        check(error.starts_with("Cannot open file \"") && !contents.linesLeft);
        break;
    }
    // Lines may be left over only because the list is full.
    if (contents.linesLeft)
        check(contents.colors.size() == static_cast<std::size_t>(Chromapick::HistoryCapacity));

    // What was read writes back to a file that reads the same.
    const Contents again = ColorFile::Parse(ColorFile::Format(contents.colors));
    check(again.colors == contents.colors && again.failure == Contents::Failure::None && !again.linesLeft);
    return 0;
}
