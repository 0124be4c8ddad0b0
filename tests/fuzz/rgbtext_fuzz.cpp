// Arbitrary text through every RgbText converter: the result is a text or the integer conversion
// error naming the first bad piece, and for three in-range components it equals the TColor converter's.
#include "core/color/ExColor.h"
#include "core/util/ConvertError.h"
#include "core/util/StrToInt.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace ExColor;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Pieces {
    std::string_view first, middle, last;
};

// The pieces as a reader of the notation sees them: before the first ",", between the first and
// the last ",", after the last ",".
Pieces piecesOf(std::string_view text)
{
    const std::size_t first = text.find(',');
    if (first == std::string_view::npos)
        return { {}, {}, text };
    const std::size_t last = text.rfind(',');
    return { text.substr(0, first), last > first ? text.substr(first + 1, last - first - 1) : std::string_view(),
        text.substr(last + 1) };
}

bool inByteRange(std::int32_t component)
{
    return component >= 0 && component <= 255;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Pieces pieces = piecesOf(text);
    const auto red = Chromapick::TryStrToInt(pieces.first);
    const auto green = Chromapick::TryStrToInt(pieces.middle);
    const auto blue = Chromapick::TryStrToInt(pieces.last);

    std::optional<std::string> expectedError;
    if (!text.empty()) {
        const std::string_view bad = !red ? pieces.first : !green ? pieces.middle : pieces.last;
        if (!red || !green || !blue)
            expectedError = "'" + std::string(bad) + "' is not a valid integer value";
    }
    const bool bytes = red && green && blue && inByteRange(*red) && inByteRange(*green) && inByteRange(*blue);

    for (const NotationInfo& converter : Notations) {
        if (converter.notation == NotationRGB)
            continue; // the text itself, checked below
        std::string result;
        try {
            result = converter.fromRgbText(text);
        } catch (const Chromapick::ConvertError& error) {
            // what() is a C string: a piece with a NUL byte shows up to that byte.
            check(
                expectedError && std::string_view(error.what()) == expectedError->substr(0, expectedError->find('\0')));
            continue;
        }
        check(!expectedError);
        check(text.empty() == result.empty());
        check(RgbTextToNotation(text, converter.notation) == result);
        check(RgbTextToNotation(text, NotationRGB) == text);
        if (bytes)
            check(result == converter.fromColor(MakeColor(*red, *green, *blue)));
    }
    return 0;
}
