#pragma once

#include <cstdint>

namespace ExColor {

// A binary floating-point value with a 64-bit significand, the precision of x87 extended arithmetic:
// every operation rounds its exact result to 64 significant bits, to nearest with ties to even.
// Computed with integers only, so every CPU gives the same bits. The exponent range is unbounded
// (nothing overflows or underflows); values are finite, and zero keeps its sign as in IEEE arithmetic.
class Extended {
public:
    constexpr Extended() = default;
    // Exact. The value must be finite.
    explicit Extended(double value);
    explicit Extended(std::int32_t value);

    // value = (-1)^negative × significand × 2^(exponent − 63); significand has its top bit set, or is 0 for zero.
    static Extended fromParts(bool negative, int exponent, std::uint64_t significand);

    bool isNegative() const { return m_negative; }
    bool isZero() const { return m_significand == 0; }
    int exponent() const { return m_exponent; }
    std::uint64_t significand() const { return m_significand; }

    // Rounded to nearest-even as a store to a double does (subnormal results included; ±infinity above the range).
    double toDouble() const;
    // Rounded to the nearest integer, an exact half to the even one. |value| must be below 2^62.
    std::int64_t roundToInteger() const;

    friend Extended operator+(const Extended& a, const Extended& b);
    friend Extended operator-(const Extended& a, const Extended& b);
    friend Extended operator*(const Extended& a, const Extended& b);
    // The divisor must not be zero.
    friend Extended operator/(const Extended& a, const Extended& b);
    friend bool operator==(const Extended& a, const Extended& b) = default;

private:
    bool m_negative = false;
    int m_exponent = 0;
    std::uint64_t m_significand = 0;
};

inline double toDouble(const Extended& value)
{
    return value.toDouble();
}
inline std::int64_t roundToInteger(const Extended& value)
{
    return value.roundToInteger();
}

} // namespace ExColor
