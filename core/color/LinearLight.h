#pragma once

#include <algorithm>
#include <array>
#include <cmath>

// The sRGB transfer curve: 8-bit components to linear light and back, in double precision.
namespace LinearLight {

// 0..255 to linear light 0..1, from a table: the simulations decode every pixel of the magnifier.
inline double linearOfComponent(int component)
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> linear {};
        for (std::size_t n = 0; n < linear.size(); ++n) {
            const double encoded = static_cast<double>(n) / 255.0;
            linear[n] = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        }
        return linear;
    }();
    return table[static_cast<std::size_t>(component & 0xFF)];
}

// Linear light (clamped to 0..1) to the nearest 8-bit component.
inline int componentOfLinear(double linear)
{
    const double clamped = std::clamp(linear, 0.0, 1.0);
    const double encoded = clamped <= 0.0031308 ? clamped * 12.92 : 1.055 * std::pow(clamped, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(encoded * 255.0));
}

} // namespace LinearLight
