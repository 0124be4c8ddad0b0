/*
 * Checks the arithmetic of a software floating-point number with a 64-bit significand, first on
 * hand-worked cases and then against the processor's long double. Small helpers build operands
 * from sign, exponent and significand, so a case can sit exactly on a rounding boundary. The tests
 * go through exact conversion, rounded arithmetic, signed zeros, the second rounding to double and
 * rounding to integers. The random comparison comes last and is skipped where long double has
 * another format.
 */
#include "core/color/Extended.h"
#include "core/color/HardwareColorMath.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using ExColor::Extended;

namespace {

// 1 + fraction × 2^-63: fraction counts units in the last place of a 64-bit significand.
Extended onePlusUnits(std::uint64_t units)
{
    // Bit 63 is the explicit leading one, so the significand 2^63 with exponent 0 is exactly 1.
    // units must stay below 2^63, or the sum wraps and the leading one is lost.
    return Extended::fromParts(false, 0, (std::uint64_t { 1 } << 63) + units);
}

Extended powerOfTwo(int exponent)
{
    return Extended::fromParts(false, exponent, std::uint64_t { 1 } << 63);
}

std::uint64_t bitsOf(double value)
{
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    return std::bit_cast<std::uint64_t>(value);
}

} // namespace

TEST(Extended, HoldsDoublesAndIntegersExactly)
{
    // The subnormal doubles have no implicit leading one, so they must be normalised on the way in
    // and denormalised again on the way out. 0.1 and 1/255 fill the whole 53-bit significand.
    const double doubles[] = { 0.0, -0.0, 1.0, -1.0, 0.1, 1 / 255.0, 359.75, 1e300, -1e-300,
        std::numeric_limits<double>::denorm_min(), 3 * std::numeric_limits<double>::denorm_min(), DBL_MAX };
    for (const double value : doubles) {
        SCOPED_TRACE(value);
        EXPECT_EQ(bitsOf(Extended(value).toDouble()), bitsOf(value));
    }
    // The lowest 32-bit integer is written as a difference because 2147483648 does not fit an int.
    // Its magnitude does not fit one either, so a conversion that negates within 32 bits would
    // fail here.
    for (const std::int32_t value : { 0, 1, -1, 255, 2147483647, -2147483647 - 1 }) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Extended(value).toDouble(), static_cast<double>(value));
        EXPECT_EQ(Extended(value).roundToInteger(), value);
    }
}

TEST(Extended, RoundsEachOperationToNearestEven)
{
    struct Case {
        const char* name;
        Extended result;
        Extended expected;
    };
    // One unit above 1 is 2^-63, so adding 2^-64 is a tie. Below 1 the spacing halves: 1 - 2^-65
    // lies midway between 1 and the all-ones significand, and the tie goes to the even 1. In the
    // product tie, (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64, which is 2^32 units and a half, so the even
    // 2^32 stays. For 1/3 the endless pattern AAAA... is cut just above a half, so the last digit
    // becomes B.
    const Case cases[] = {
        { "half a unit up from even stays", Extended(1) + powerOfTwo(-64), Extended(1) },
        { "half a unit up from odd goes up", onePlusUnits(1) + powerOfTwo(-64), onePlusUnits(2) },
        { "just over half goes up", Extended(1) + Extended(0x1p-64 + 0x1p-100), onePlusUnits(1) },
        { "far below is absorbed", Extended(1) + powerOfTwo(-200), Extended(1) },
        { "carry into a new binade", onePlusUnits(~std::uint64_t { 0 } >> 1) + powerOfTwo(-63), Extended(2) },
        { "half a unit down ties to even", Extended(1) - powerOfTwo(-65), Extended(1) },
        { "just over half down", Extended(1) - Extended::fromParts(false, -65, std::uint64_t { 1 } << 63 | 1),
            Extended::fromParts(false, -1, ~std::uint64_t { 0 }) },
        { "exact cancellation", Extended(0.75) - Extended(0.75), Extended(0.0) },
        { "negative difference", Extended(0.25) - Extended(1), Extended(-0.75) },
        { "product tie to even", onePlusUnits(1u << 31) * onePlusUnits(1u << 31),
            onePlusUnits(std::uint64_t { 1 } << 32) },
        { "product over half", onePlusUnits(1u << 31) * onePlusUnits((1u << 31) + 1),
            onePlusUnits((std::uint64_t { 1 } << 32) + 2) },
        { "quotient", Extended(1) / Extended(3), Extended::fromParts(false, -2, 0xAAAAAAAAAAAAAAABu) },
        { "quotient below one", Extended(2) / Extended(3), Extended::fromParts(false, -1, 0xAAAAAAAAAAAAAAABu) },
        { "quotient rounded up", Extended(1) / Extended(255), Extended::fromParts(false, -8, 0x8080808080808081u) },
        { "quotient rounded down", Extended(1) / Extended(7), Extended::fromParts(false, -3, 0x9249249249249249u) },
        { "signed quotient", Extended(-6) / Extended(0.75), Extended(-8) },
        { "power of two divisor", Extended(-1.5) / Extended(-0.25), Extended(6) },
        { "odd significand by a power of two", onePlusUnits(3) / Extended(1024),
            Extended::fromParts(false, -10, (std::uint64_t { 1 } << 63) + 3) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message gives exponent and significand, since a one-unit error would vanish when
        // printed as a double.
        EXPECT_EQ(c.result, c.expected) << c.result.exponent() << " " << std::hex << c.result.significand();
    }
}

TEST(Extended, ZeroKeepsItsSign)
{
    EXPECT_TRUE((Extended(-0.0) * Extended(5)).isNegative());
    EXPECT_FALSE((Extended(-0.0) * Extended(-5)).isNegative());
    EXPECT_TRUE((Extended(-0.0) + Extended(-0.0)).isNegative());
    // Zeros of opposite sign, and an exact cancellation as on the next line, give +0 under round
    // to nearest. Two negative zeros keep their sign.
    EXPECT_FALSE((Extended(-0.0) + Extended(0.0)).isNegative());
    EXPECT_FALSE((Extended(-0.5) + Extended(0.5)).isNegative());
    EXPECT_EQ(Extended(-0.0) + Extended(2), Extended(2));
}

TEST(Extended, StoresToDoubleRoundingAgain)
{
    struct Case {
        const char* name;
        Extended value;
        double expected;
    };
    // The smallest subnormal is the spacing of doubles near zero. Half of it ties to the even 0,
    // and one and a half of it ties to the even 2 * tiny.
    const double tiny = std::numeric_limits<double>::denorm_min();
    // A double has 11 significand bits fewer, so its unit above 1 is 2048 extended units and a
    // half is 1024. 1025 units therefore round up, while 3072 units lie midway between one and two
    // double units and go to the even two.
    const Case cases[] = {
        // 1 + 2^-53 + 2^-65 rounds to 1 + 2^-53 first, then ties to the even double 1.
        { "double rounding", Extended(1) + Extended(0x1p-53) + Extended(0x1p-65), 1.0 },
        { "above half", onePlusUnits(std::uint64_t { 1 } << 10 | 1), 1 + 0x1p-52 },
        { "tie to odd neighbour goes up", onePlusUnits(std::uint64_t { 3 } << 10), 1 + 0x1p-51 },
        { "carry to the next power", Extended::fromParts(false, 0, ~std::uint64_t { 0 }), 2.0 },
        { "negative", Extended(-1) - Extended(0x1p-60), -1.0 },
        { "half the smallest subnormal", Extended(tiny) / Extended(2), 0.0 },
        { "one and a half subnormals", Extended(tiny) * Extended(1.5), 2 * tiny },
        { "subnormal into normal", Extended(DBL_MIN) - Extended(tiny) / Extended(4), DBL_MIN },
        { "overflow", Extended(DBL_MAX) * Extended(2), std::numeric_limits<double>::infinity() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bitsOf(c.value.toDouble()), bitsOf(c.expected)) << c.value.toDouble();
    }
}

TEST(Extended, RoundsToIntegersHalfToEven)
{
    struct Case {
        double value;
        std::int64_t expected;
    };
    // 0.49999999999999994 is the largest double below a half: adding 0.5 in double precision and
    // cutting off the fraction would give 1. 4503599627370497 is 2^52 + 1, where the same trick
    // would give the next even number.
    const Case cases[] = { { 0.0, 0 }, { 0.49999999999999994, 0 }, { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 },
        { 2.5000000000000004, 3 }, { 159.5, 160 }, { 158.5, 158 }, { 359.5, 360 }, { -2.5, -2 }, { -3.5, -4 },
        { -0.3, 0 }, { 1e-300, 0 }, { 4503599627370497.0, 4503599627370497 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Extended(c.value).roundToInteger(), c.expected);
    }
    // 159.5 less one unit of a 64-bit significand is not a half any more.
    const Extended justBelow = Extended(159.5) - Extended(0x1p-56);
    // 159.5 lies between 2^7 and 2^8, so its unit is 2^(7-63) = 2^-56. Going through double first
    // would restore 159.5 and then round to 160.
    EXPECT_EQ(justBelow.roundToInteger(), 159);
    EXPECT_EQ(justBelow.toDouble(), 159.5);
}

TEST(Extended, MatchesX87OnRandomOperands)
{
    if (!ExColor::HardwareColorMath::isX87Extended())
        GTEST_SKIP() << "long double is not the x87 80-bit format with a 64-bit significand here";

    // A fixed seed makes a failing index i repeatable.
    std::mt19937_64 random(20240611);
    const auto randomPair = [&](Extended& soft, long double& hard) {
        // Forcing bit 63 on keeps the significand normalised, as fromParts is given it elsewhere
        // here.
        const std::uint64_t significand = random() | std::uint64_t { 1 } << 63;
        // Exponents run from -70 to 69, so operands may overlap fully, partly or not at all.
        const int exponent = static_cast<int>(random() % 140) - 70;
        const bool negative = (random() & 1) != 0;
        soft = Extended::fromParts(negative, exponent, significand);
        // The significand taken as an integer is 2^63 times the value it stands for, hence the
        // -63. The cast is exact because long double holds 64 significand bits here.
        hard = std::ldexp(static_cast<long double>(significand), exponent - 63);
        if (negative)
            hard = -hard;
    };
    const auto same = [](const Extended& soft, long double hard) {
        int exponent = 0;
        // frexp returns a fraction from 0.5 up to 1, so its exponent is one above that of
        // Extended, and scaling by 2^64 recovers the integer significand.
        const long double fraction = std::frexp(std::fabs(hard), &exponent);
        const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        if (soft.isNegative() != std::signbit(hard) || soft.significand() != significand)
            return false;
        // Zero has no meaningful exponent, so sign and significand settle it.
        return hard == 0 || soft.exponent() == exponent - 1;
    };

    for (int i = 0; i < 200000; ++i) {
        Extended a, b;
        long double x = 0, y = 0;
        randomPair(a, x);
        randomPair(b, y);
        // b gets the opposite sign, an exponent at most two lower and other low 16 bits, so a + b
        // loses many leading bits. The xor leaves bit 63 alone and b stays normalised.
        if (i % 4 == 0) {
            // Nearly equal operands stress cancellation.
            b = Extended::fromParts(
                !a.isNegative(), a.exponent() - static_cast<int>(random() % 3), a.significand() ^ (random() & 0xFFFF));
            y = std::ldexp(static_cast<long double>(b.significand()), b.exponent() - 63);
            if (b.isNegative())
                y = -y;
        }
        ASSERT_TRUE(same(a + b, x + y)) << i;
        ASSERT_TRUE(same(a - b, x - y)) << i;
        ASSERT_TRUE(same(a * b, x * y)) << i;
        ASSERT_TRUE(same(a / b, x / y)) << i;
        ASSERT_EQ(bitsOf(a.toDouble()), bitsOf(static_cast<double>(x))) << i;
        // Dividing by a power of two is exact and moves the exponent to 10, so the magnitude is
        // from 1024 up to 2048 and has a fraction to round. llrint rounds half to even in the
        // default rounding mode.
        const Extended small = a / powerOfTwo(a.exponent() - 10);
        ASSERT_EQ(small.roundToInteger(), std::llrint(x / std::ldexp(1.0L, a.exponent() - 10))) << i;
    }
}
