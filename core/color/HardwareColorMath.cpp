/*
 * Runs the shared ColorMath templates with long double and hands the results back in the ordinary
 * colour types.
 */
#include "core/color/HardwareColorMath.h"

#include <cfloat>

namespace ExColor::HardwareColorMath {

bool isX87Extended()
{
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    // The precision control may be set to 53 bits (some systems do so): then 1 + 2^-63 is 1.
    volatile long double one = 1.0L;
    // volatile makes the addition happen at run time, under the precision control then in force,
    // instead of being folded by the compiler.
    volatile long double smallest = 0x1p-63L;
    return one + smallest != one;
#else
    return false;
#endif
}

double fractionOf(std::int32_t component)
{
    return ColorMath::fractionOf<long double>(component);
}

HSV RGBToHSV(double red, double green, double blue)
{
    return ColorMath::hsvOf<long double>(red, green, blue);
}

ColorMath::HSVNumbers hsvNumbersOf(const HSV& hsv)
{
    return ColorMath::hsvNumbersOf<long double>(hsv);
}

HSL RGBToHSL(TColor color)
{
    // The components pass through double first, since fractionOf returns double.
    return ColorMath::hslOf<long double>(
        fractionOf(RedOf(color)), fractionOf(GreenOf(color)), fractionOf(BlueOf(color)));
}

WinHSL winHslOf(const HSL& hsl)
{
    return ColorMath::winHslOf<long double>(hsl);
}

} // namespace ExColor::HardwareColorMath
