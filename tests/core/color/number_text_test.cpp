/*
 * Tests writing a number with a fixed count of decimals and in a short form that drops trailing
 * zeros after rounding.
 */
#include "core/color/NumberText.h"

#include <gtest/gtest.h>

using NumberText::fixedNumber;
using NumberText::shortNumber;

TEST(NumberText, FixedAndShortForms)
{
    struct Case {
        const char* name;
        double value;
        int decimals;
        const char* fixed;
        const char* shortest;
    };
    // A value that rounds to zero loses its minus sign, so -0.00001 is not written as -0.0000.
    // Zeros are dropped only behind a decimal point; without that condition 250 would shrink to
    // 25.
    const Case cases[] = {
        { "trailing zeros", 62.8, 3, "62.800", "62.8" },
        { "a whole number", 100.0, 2, "100.00", "100" },
        { "zero", 0.0, 4, "0.0000", "0" },
        { "negative zero", -0.0, 2, "0.00", "0" },
        { "a negative rounding to zero", -0.00001, 4, "0.0000", "0" },
        { "a small negative", -0.0125, 4, "-0.0125", "-0.0125" },
        { "rounded to the decimals", 0.123456, 4, "0.1235", "0.1235" },
        { "no decimals", 254.6, 0, "255", "255" },
        { "a whole number without a point keeps its zeros", 250.0, 0, "250", "250" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixedNumber(c.value, c.decimals), c.fixed);
        EXPECT_EQ(shortNumber(c.value, c.decimals), c.shortest);
    }
}
