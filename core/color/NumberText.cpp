/*
 * Formats doubles as plain decimal text; shortNumber trims what fixedNumber returns.
 */
#include "core/color/NumberText.h"

#include <array>
#include <charconv>

namespace NumberText {

std::string fixedNumber(double value, int decimals)
{
    std::array<char, 64> buffer {};
    const auto end
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals).ptr;
    std::string text(buffer.data(), end);
    // A negative that rounds to zero loses its sign: -0.004 with two decimals gives "-0.00", then
    // "0.00".
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string shortNumber(double value, int decimals)
{
    std::string text = fixedNumber(value, decimals);
    // Without a point the zeros belong to the number: "100" must stay.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

} // namespace NumberText
