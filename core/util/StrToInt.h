#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Chromapick {

// The standard integer syntax: optional leading blanks, an optional "+" or "-", then decimal digits
// (the value within the signed 32-bit range) or a hexadecimal number after "$", "x", "X", "0x" or "0X"
// (up to eight digits, taken as 32 bits, so "$FFFFFFFF" is -1). Nothing may follow the digits.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// TryStrToInt, or ConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

} // namespace Chromapick
