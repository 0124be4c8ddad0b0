/*
 * Weighs the linear light of two colours into luminances, forms their ratio, and grades or prints
 * it; grading and printing add the same tolerance, so figure and verdict agree at a threshold.
 */
#include "core/color/Contrast.h"

#include "core/color/LinearLight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Contrast {

double relativeLuminance(ExColor::TColor color)
{
    return 0.2126 * LinearLight::linearOfComponent(ExColor::RedOf(color))
        + 0.7152 * LinearLight::linearOfComponent(ExColor::GreenOf(color))
        + 0.0722 * LinearLight::linearOfComponent(ExColor::BlueOf(color));
}

double contrastRatio(ExColor::TColor first, ExColor::TColor second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The 0.05 keeps the divisor above zero for black; white against black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Verdicts verdictsOf(double ratio)
{
    const auto reaches = [ratio](double minimum) { return ratio + RatioTolerance >= minimum; };
    return { reaches(AaNormalMinimum), reaches(AaLargeMinimum), reaches(AaaNormalMinimum), reaches(AaaLargeMinimum) };
}

std::string ratioText(double ratio)
{
    // 4.4999 gives 449 hundredths, but 4.4999999999 is lifted over 4.5 by the tolerance and gives
    // 450.
    const long long hundredths = static_cast<long long>(std::floor((ratio + RatioTolerance) * 100.0));
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}

} // namespace Contrast
