#pragma once

#include "core/color/ExColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The hue, saturation, value and lightness arithmetic, written once for any type Ext with a 64-bit
// significand (ExColor::Extended everywhere, x87 long double as a cross-check). The named quantities
// are held as doubles; each expression between them is evaluated in Ext and rounded to double when held.
namespace ExColor::ColorMath {

struct HSVNumbers {
    std::int64_t hue; // degrees 0..360
    std::int64_t saturation; // percent
    std::int64_t value; // percent
};

inline double toDouble(long double value)
{
    return static_cast<double>(value);
}
inline std::int64_t roundToInteger(long double value)
{
    return std::llrint(value); // the default rounding mode: nearest, ties to even
}

// component / 255, held.
template <typename Ext> double fractionOf(std::int32_t component)
{
    return toDouble(Ext(component) / Ext(255));
}

template <typename Ext> HSV hsvOf(double r, double g, double b)
{
    const double max = std::max(r, std::max(g, b));
    const double min = std::min(r, std::min(g, b));
    const double diff = toDouble(Ext(max) - Ext(min));
    const double saturation = max == 0 ? 0.0 : toDouble(Ext(diff) / Ext(max));
    if (saturation == 0)
        return { std::numeric_limits<double>::quiet_NaN(), saturation, max };

    // Where channels share the maximum, red goes before green and green before blue.
    double hue = 0;
    if (r == max)
        hue = toDouble((Ext(g) - Ext(b)) * Ext(60) / Ext(diff));
    else if (g == max)
        hue = toDouble((Ext(b) - Ext(r)) * Ext(60) / Ext(diff) + Ext(120));
    else
        hue = toDouble((Ext(r) - Ext(g)) * Ext(60) / Ext(diff) + Ext(240));
    if (hue < 0)
        hue = toDouble(Ext(hue) + Ext(360));
    return { hue, saturation, max };
}

// The numbers of the HSV/HSB text; the products are rounded straight from Ext.
template <typename Ext> HSVNumbers hsvNumbersOf(const HSV& hsv)
{
    const double hue = std::isnan(hsv.hue) ? 0.0 : hsv.hue;
    return { roundToInteger(Ext(hue)), roundToInteger(Ext(hsv.saturation) * Ext(100)),
        roundToInteger(Ext(hsv.value) * Ext(100)) };
}

template <typename Ext> HSL hslOf(double r, double g, double b)
{
    const double max = std::max(r, std::max(g, b));
    const double min = std::min(r, std::min(g, b));
    const double lightness = toDouble((Ext(max) + Ext(min)) / Ext(2));
    if (max == min)
        return { 0.0, 0.0, lightness };

    const double diff = toDouble(Ext(max) - Ext(min));
    const double saturation = lightness < 0.5 ? toDouble(Ext(diff) / (Ext(max) + Ext(min)))
                                              : toDouble(Ext(diff) / ((Ext(2) - Ext(max)) - Ext(min)));
    double hue = 0;
    if (r == max)
        hue = toDouble((Ext(g) - Ext(b)) / Ext(diff));
    else if (g == max)
        hue = toDouble((Ext(b) - Ext(r)) / Ext(diff) + Ext(2));
    else
        hue = toDouble((Ext(r) - Ext(g)) / Ext(diff) + Ext(4));
    hue = toDouble(Ext(hue) / Ext(6));
    if (hue < 0)
        hue = toDouble(Ext(hue) + Ext(1));
    return { hue, saturation, lightness };
}

template <typename Ext> WinHSL winHslOf(const HSL& hsl)
{
    const auto scaled
        = [](double quantity) { return static_cast<int>(roundToInteger(Ext(quantity) * Ext(HSLWinScale))); };
    return { scaled(hsl.hue), scaled(hsl.saturation), scaled(hsl.lightness) };
}

} // namespace ExColor::ColorMath
