/*
 * Carries out addition, subtraction, multiplication and division on sign, exponent and 64-bit
 * significand with integer operations alone. Zero operands are settled first. Otherwise, apart
 * from division by a power of two, an operation builds a 128-bit window hi:lo of its result, with
 * a sticky flag for anything below it, and roundWide normalizes and rounds that window once. Sums
 * and differences share addSigned; products come from 32-bit partial products and quotients from
 * long division. A nonzero significand keeps its top bit set, and comparison, alignment and
 * division all rely on that.
 */
#include "core/color/Extended.h"

#include <bit>
#include <cassert>
#include <limits>
#include <utility>

namespace ExColor {

static_assert(std::numeric_limits<double>::is_iec559, "doubles must be IEEE binary64");

namespace {

constexpr std::uint64_t TopBit = std::uint64_t { 1 } << 63;
constexpr std::uint64_t Low32 = 0xFFFFFFFFu;

struct Wide {
    std::uint64_t hi;
    std::uint64_t lo;
};

Wide multiply64(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & Low32, a1 = a >> 32;
    const std::uint64_t b0 = b & Low32, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Three values below 2^32 are added, so the sum cannot overflow; its upper half is the carry
    // into the high word.
    const std::uint64_t middle = (p00 >> 32) + (p01 & Low32) + (p10 & Low32);
    return { p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & Low32) };
}

// Divides hi:lo by divisor (top bit set, hi below divisor): schoolbook division in two 32-bit digits,
// each estimated from the divisor's top digit and corrected at most twice.
std::uint64_t divide128(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder)
{
    constexpr std::uint64_t base = std::uint64_t { 1 } << 32;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & Low32;
    const std::uint64_t n1 = lo >> 32, n0 = lo & Low32;

    std::uint64_t q1 = hi / d1;
    std::uint64_t rest = hi - q1 * d1;
    // The estimate leaves out d0, so it can only be too large. Once rest reaches 2^32 the digit is
    // low enough, and stopping there also keeps rest << 32 from losing its top bits.
    while (q1 >= base || q1 * d0 > (rest << 32 | n1)) {
        --q1;
        rest += d1;
        if (rest >= base)
            break;
    }
    // Exact modulo 2^64 because the true partial remainder is below the divisor.
    const std::uint64_t partial = (hi << 32 | n1) - q1 * divisor;

    std::uint64_t q0 = partial / d1;
    rest = partial - q0 * d1;
    while (q0 >= base || q0 * d0 > (rest << 32 | n0)) {
        --q0;
        rest += d1;
        if (rest >= base)
            break;
    }
    remainder = (partial << 32 | n0) - q0 * divisor;
    return q1 << 32 | q0;
}

// Rounds hi:lo (value = hi:lo × 2^(exponent − 127)) to 64 bits; sticky marks nonzero bits below lo.
Extended roundWide(bool negative, int exponent, std::uint64_t hi, std::uint64_t lo, bool sticky)
{
    // Subtracting nearly equal numbers can cancel the whole upper word; the lower one then moves
    // up and the exponent drops by 64. Both words being zero is not allowed here, so addSigned
    // returns earlier for that case.
    if (hi == 0) {
        assert(!sticky && lo != 0);
        hi = lo;
        lo = 0;
        exponent -= 64;
    }
    if (const int shift = std::countl_zero(hi); shift > 0) {
        // Only exact results shift by more than one place, so a sticky fraction stays below lo.
        assert(!sticky || shift == 1);
        hi = hi << shift | lo >> (64 - shift);
        lo <<= shift;
        exponent -= shift;
    }
    // lo holds what lies below the kept bits, so TopBit there is exactly one half. A sticky bit
    // turns an apparent tie into more than half.
    const bool aboveHalf = lo > TopBit || (lo == TopBit && sticky);
    const bool half = lo == TopBit && !sticky;
    if (aboveHalf || (half && (hi & 1) != 0)) {
        // Rounding up a significand of all ones wraps to 0: the value is then 2^64, stored as
        // TopBit with the exponent one higher.
        if (++hi == 0) {
            hi = TopBit;
            ++exponent;
        }
    }
    return Extended::fromParts(negative, exponent, hi);
}

// significand × 2^-shift as a 128-bit window below bit 127, with the bits shifted out as a sticky flag.
Wide shiftRight(std::uint64_t significand, int shift, bool& sticky)
{
    sticky = false;
    if (shift == 0)
        return { significand, 0 };
    // Shifting a 64-bit value by 64 is undefined in C++, so shifts of 0 and 64 have their own
    // cases around this one.
    if (shift < 64)
        return { significand >> shift, significand << (64 - shift) };
    if (shift == 64)
        return { 0, significand };
    if (shift < 128) {
        sticky = (significand << (128 - shift)) != 0;
        return { 0, significand >> (shift - 64) };
    }
    // The significand is nonzero, as addSigned handles zeros before calling, so something is
    // certainly lost below the window.
    sticky = true;
    return { 0, 0 };
}

// Comparing exponents first is valid only for nonzero, normalized operands; a zero carries
// exponent 0 and would rank above 0.5.
bool magnitudeBelow(const Extended& a, const Extended& b)
{
    if (a.exponent() != b.exponent())
        return a.exponent() < b.exponent();
    return a.significand() < b.significand();
}

// Adds b under the sign bNegative instead of its own, which lets subtraction pass the flipped
// sign. A sum of two zeros is negative only when both signs are.
Extended addSigned(Extended a, bool bNegative, Extended b)
{
    if (b.isZero()) {
        if (a.isZero())
            return Extended::fromParts(a.isNegative() && bNegative, 0, 0);
        return a;
    }
    if (a.isZero())
        return Extended::fromParts(bNegative, b.exponent(), b.significand());

    const bool subtract = a.isNegative() != bNegative;
    bool resultNegative = a.isNegative();
    // The larger magnitude must come first: the alignment shift is then never negative, the
    // subtraction cannot go below zero, and the result takes that operand's sign.
    if (magnitudeBelow(a, b)) {
        std::swap(a, b);
        resultNegative = bNegative;
    }
    bool sticky = false;
    const Wide small = shiftRight(b.significand(), a.exponent() - b.exponent(), sticky);

    if (!subtract) {
        std::uint64_t hi = a.significand() + small.hi;
        std::uint64_t lo = small.lo;
        int exponent = a.exponent();
        // A wrapped sum is smaller than either addend, which reveals the carry. The window moves
        // right one place with the carry as its new top bit, and the bit pushed out of lo joins
        // the sticky flag.
        if (hi < small.hi) {
            sticky = sticky || (lo & 1) != 0;
            lo = lo >> 1 | hi << 63;
            hi = hi >> 1 | TopBit;
            ++exponent;
        }
        return roundWide(resultNegative, exponent, hi, lo, sticky);
    }

    std::uint64_t lo = 0 - small.lo;
    // The larger operand has nothing in its low word, so any nonzero small.lo borrows one from the
    // high word.
    std::uint64_t hi = a.significand() - small.hi - (small.lo != 0 ? 1 : 0);
    if (sticky) {
        // The true subtrahend is a fraction of a unit larger: take one more unit, the rest stays sticky.
        if (lo-- == 0)
            --hi;
    }
    // Equal magnitudes cancel to positive zero, whichever operand was negative.
    if (hi == 0 && lo == 0 && !sticky)
        return Extended {};
    return roundWide(resultNegative, a.exponent(), hi, lo, sticky);
}

} // namespace

Extended::Extended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t { 1 } << 52) - 1);
    assert(biased != 0x7FF);
    m_negative = (bits >> 63) != 0;
    if (biased == 0) {
        if (fraction == 0)
            return;
        // A subnormal is fraction × 2^-1074 without an implicit bit. Shifting its highest set bit
        // to bit 63 normalizes it: fraction 1 gives shift 63 and exponent -1074.
        const int shift = std::countl_zero(fraction);
        m_significand = fraction << shift;
        m_exponent = 63 - shift - 1074;
        return;
    }
    m_significand = (fraction | std::uint64_t { 1 } << 52) << 11;
    m_exponent = biased - 1023;
}

Extended::Extended(std::int32_t value)
{
    if (value == 0)
        return;
    m_negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest int32, whose magnitude 2^31 does
    // not fit the signed type.
    const std::uint64_t magnitude
        = m_negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    m_significand = magnitude << shift;
    m_exponent = 63 - shift;
}

Extended Extended::fromParts(bool negative, int exponent, std::uint64_t significand)
{
    assert(significand == 0 || (significand & TopBit) != 0);
    Extended result;
    result.m_negative = negative;
    // Zero keeps exponent 0 whatever was passed, so the memberwise equality sees zeros of the same
    // sign as equal.
    if (significand != 0) {
        result.m_exponent = exponent;
        result.m_significand = significand;
    }
    return result;
}

double Extended::toDouble() const
{
    const std::uint64_t sign = m_negative ? TopBit : 0;
    if (m_significand == 0)
        return std::bit_cast<double>(sign);
    if (m_exponent > 1023)
        return std::bit_cast<double>(sign | std::uint64_t { 0x7FF } << 52);

    // Bits of the 64-bit significand that a double cannot keep: 11, more for a subnormal result.
    const int dropped = m_exponent >= -1022 ? 11 : 11 + (-1022 - m_exponent);
    // With 65 or more bits dropped the value is below half the smallest subnormal and becomes
    // zero. At exactly 64 it can still round up to that subnormal, so that case goes on with kept
    // at 0.
    if (dropped > 64)
        return std::bit_cast<double>(sign);
    std::uint64_t kept = dropped == 64 ? 0 : m_significand >> dropped;
    const std::uint64_t rest = dropped == 64 ? m_significand : m_significand & ((std::uint64_t { 1 } << dropped) - 1);
    const std::uint64_t half = std::uint64_t { 1 } << (dropped - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    if (m_exponent < -1022)
        return std::bit_cast<double>(sign | kept); // a carry into bit 52 makes the smallest normal number
    // kept holds the implicit bit, so a carry to 2^53 moves into the exponent field (and on to infinity).
    return std::bit_cast<double>(sign | ((static_cast<std::uint64_t>(m_exponent + 1022) << 52) + kept));
}

std::int64_t Extended::roundToInteger() const
{
    // Below exponent -1 the magnitude is under one half. Exponent -1 covers 0.5 up to 1 and uses
    // shift 64: 0.5 ties to 0, while 0.75 gives 1.
    if (m_significand == 0 || m_exponent < -1)
        return 0;
    assert(m_exponent < 62);
    const int shift = 63 - m_exponent;
    std::uint64_t integer = shift == 64 ? 0 : m_significand >> shift;
    const std::uint64_t rest = shift == 64 ? m_significand : m_significand & ((std::uint64_t { 1 } << shift) - 1);
    const std::uint64_t half = std::uint64_t { 1 } << (shift - 1);
    if (rest > half || (rest == half && (integer & 1) != 0))
        ++integer;
    const auto magnitude = static_cast<std::int64_t>(integer);
    return m_negative ? -magnitude : magnitude;
}

Extended operator+(const Extended& a, const Extended& b)
{
    return addSigned(a, b.isNegative(), b);
}

Extended operator-(const Extended& a, const Extended& b)
{
    return addSigned(a, !b.isNegative(), b);
}

Extended operator*(const Extended& a, const Extended& b)
{
    const bool negative = a.isNegative() != b.isNegative();
    if (a.isZero() || b.isZero())
        return Extended::fromParts(negative, 0, 0);
    const Wide product = multiply64(a.significand(), b.significand());
    // The product of two normalized significands has its top bit at 126 or 127, hence the + 1. For
    // 1 × 1 it is 2^126, and roundWide shifts once and brings the exponent back to 0.
    return roundWide(negative, a.exponent() + b.exponent() + 1, product.hi, product.lo, false);
}

Extended operator/(const Extended& a, const Extended& b)
{
    assert(!b.isZero());
    const bool negative = a.isNegative() != b.isNegative();
    if (a.isZero())
        return Extended::fromParts(negative, 0, 0);
    if (b.significand() == TopBit) // a power of two: exact, and much cheaper than dividing
        return Extended::fromParts(negative, a.exponent() - b.exponent(), a.significand());

    std::uint64_t remainder = 0;
    std::uint64_t quotient = 0;
    int exponent = a.exponent() - b.exponent();
    // divide128 needs a high word below the divisor. Halving the dividend ensures that here;
    // otherwise it already holds, and the exponent drops by one instead. Either way the quotient
    // fills all 64 bits.
    if (a.significand() >= b.significand()) {
        quotient = divide128(a.significand() >> 1, a.significand() << 63, b.significand(), remainder);
    } else {
        quotient = divide128(a.significand(), 0, b.significand(), remainder);
        --exponent;
    }
    // Stand the remainder in for the bits below the quotient: zero, below, at or above one half.
    std::uint64_t lo = 0;
    bool sticky = false;
    if (remainder != 0) {
        // Comparing the remainder with the rest of the divisor tells its side of one half without
        // doubling it, which could overflow.
        const std::uint64_t other = b.significand() - remainder;
        lo = remainder < other ? 1 : TopBit;
        sticky = remainder > other;
    }
    return roundWide(negative, exponent, quotient, lo, sticky);
}

} // namespace ExColor
