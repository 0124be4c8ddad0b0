#pragma once

#include "core/color/ExColor.h"

#include <string>

// The WCAG 2.x contrast of two colours: relative luminance, the ratio and the AA/AAA verdicts.
namespace Contrast {

// Within this of a threshold a ratio counts as reaching it, so that rounding noise never turns an exact
// 4.5 or 21 into a failure or a lower figure.
inline constexpr double RatioTolerance = 1e-9;

inline constexpr double AaNormalMinimum = 4.5;
inline constexpr double AaLargeMinimum = 3.0;
inline constexpr double AaaNormalMinimum = 7.0;
inline constexpr double AaaLargeMinimum = 4.5;

// 0 for black to 1 for white.
double relativeLuminance(ExColor::TColor color);

// (lighter + 0.05) / (darker + 0.05), 1 to 21; the order of the two colours does not matter.
double contrastRatio(ExColor::TColor first, ExColor::TColor second);

struct Verdicts {
    bool aaNormal = false;
    bool aaLarge = false;
    bool aaaNormal = false;
    bool aaaLarge = false;

    friend bool operator==(const Verdicts&, const Verdicts&) = default;
};

Verdicts verdictsOf(double ratio);

// The ratio with two decimals, cut rather than rounded so that a failing ratio never reads as its
// threshold ("4.49", never "4.50" for 4.4999).
std::string ratioText(double ratio);

} // namespace Contrast
