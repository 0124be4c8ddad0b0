/*
 * Parses integer text from left to right: blanks, sign, prefix, digits. TryStrToInt does the work
 * and reports bad input as nullopt; StrToInt wraps it and throws the error that
 * invalidIntegerError builds.
 */
#include "core/util/StrToInt.h"

#include "core/util/AsciiText.h"
#include "core/util/ConvertError.h"

#include <string>

namespace Chromapick {

ConvertError invalidIntegerError(std::string_view text)
{
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string(text).
    constexpr std::string_view suffix = "' is not a valid integer value";
    std::string message;
    message.reserve(text.size() + suffix.size() + 1);
    message.append(1, '\'').append(text).append(suffix);
    return ConvertError(message);
}

namespace {

} // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches empty text as well as a sign or prefix without digits, such as "-" or "$".
    if (i == text.size())
        return std::nullopt;

    if (hex) {
        // Leading zeros count towards the eight digits, so "$000000001" is refused. The limit also
        // keeps the shifts below from losing bits.
        if (text.size() - i > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // Negates modulo 2^32, where a signed negation could overflow: "-$1" becomes 0xFFFFFFFF
        // and returns as -1, and "-$80000000" stays -2147483648.
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    // Accumulate the magnitude in 64 bits so that -2147483648 is accepted and 2147483648 is not.
    std::int64_t magnitude = 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after every digit, so the 64-bit magnitude cannot overflow however long the text
        // is: it stops at the first value past the limit.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StrToInt(std::string_view text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw invalidIntegerError(text);
}

} // namespace Chromapick
