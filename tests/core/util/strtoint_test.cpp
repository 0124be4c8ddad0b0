/*
 * Pins down which texts convert to a 32-bit integer: leading spaces, one optional sign, then
 * decimal digits or hexadecimal ones after $, x or 0x. TryStrToInt answers a bad text with an
 * empty optional, StrToInt with a ConvertError that quotes it.
 */
#include "core/util/ConvertError.h"
#include "core/util/StrToInt.h"

#include <gtest/gtest.h>
#include <optional>

using Chromapick::StrToInt;
using Chromapick::TryStrToInt;

TEST(StrToInt, AcceptsTheStandardSyntax)
{
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Eight hexadecimal digits are taken as a bit pattern, so $FFFFFFFF gives -1. The smallest
    // value is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        { "0", 0 },
        { "255", 255 },
        { "  255", 255 },
        { "+7", 7 },
        { "-1", -1 },
        { "007", 7 },
        { "$FF", 255 },
        { "xff", 255 },
        { "X1a", 26 },
        { "0xFF", 255 },
        { "0X10", 16 },
        { "-$10", -16 },
        { "$FFFFFFFF", -1 },
        { "$80000000", -2147483647 - 1 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TryStrToInt(c.text), std::optional<std::int32_t>(c.value));
    }
}

TEST(StrToInt, RejectsEverythingElse)
{
    // Spaces may lead but not trail, and a tab is no space. Nine significant hexadecimal digits
    // exceed 32 bits.
    const char* const cases[] = {
        "",
        " ",
        "+",
        "-",
        "$",
        "0x",
        "x",
        "255 ",
        "1a",
        "- 1",
        "\t1",
        "2147483648",
        "-2147483649",
        "$123456789",
        "0x123456789",
        "1,2",
        "99999999999999999999",
        "++1",
        "$G",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TryStrToInt(text), std::nullopt);
    }
}

TEST(StrToInt, RaisesTheConversionErrorWithTheText)
{
    try {
        StrToInt("12a");
        FAIL() << "no error";
    } catch (const Chromapick::ConvertError& error) {
        EXPECT_STREQ(error.what(), "'12a' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt("-42"), -42);
}
