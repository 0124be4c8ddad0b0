/*
 * Runs through all 2^24 colours and demands that the software arithmetic and the processor's long
 * double give identical results. For each colour both paths compute HSV and HSL, which must match
 * bit for bit, and then the whole-number forms derived from them. Several threads share the work
 * and report a mismatch count and the lowest differing colour. It is skipped where long double is
 * not the 80-bit format.
 */
#include "core/color/ColorMath.h"
#include "core/color/ExColor.h"
#include "core/color/Extended.h"
#include "core/color/HardwareColorMath.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace ExColor;

namespace {

// One past the largest colour, which also lets it mark a thread that found no mismatch.
constexpr TColor ColorCount = 1u << 24;

// Equality of bits is stricter than ==: it separates -0.0 from 0.0.
bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameHSV(const HSV& a, const HSV& b)
{
    return sameBits(a.hue, b.hue) && sameBits(a.saturation, b.saturation) && sameBits(a.value, b.value);
}

bool sameHSL(const HSL& a, const HSL& b)
{
    return sameBits(a.hue, b.hue) && sameBits(a.saturation, b.saturation) && sameBits(a.lightness, b.lightness);
}

// Whether the integer path and the CPU agree on one colour, in both notations that compute.
bool agree(TColor color)
{
    const HSV soft = ColorMath::hsvOf<Extended>(
        ComponentFraction(RedOf(color)), ComponentFraction(GreenOf(color)), ComponentFraction(BlueOf(color)));
    const HSV hard = HardwareColorMath::RGBToHSV(HardwareColorMath::fractionOf(RedOf(color)),
        HardwareColorMath::fractionOf(GreenOf(color)), HardwareColorMath::fractionOf(BlueOf(color)));
    // Leaving here means the number conversions below start from identical HSV values, so a
    // difference found there belongs to that step. The HSL half works the same way.
    if (!sameHSV(soft, hard))
        return false;
    const ColorMath::HSVNumbers softNumbers = ColorMath::hsvNumbersOf<Extended>(soft);
    const ColorMath::HSVNumbers hardNumbers = HardwareColorMath::hsvNumbersOf(hard);
    if (softNumbers.hue != hardNumbers.hue || softNumbers.saturation != hardNumbers.saturation
        || softNumbers.value != hardNumbers.value)
        return false;

    const HSL softHsl = ColorMath::hslOf<Extended>(
        ComponentFraction(RedOf(color)), ComponentFraction(GreenOf(color)), ComponentFraction(BlueOf(color)));
    const HSL hardHsl = HardwareColorMath::RGBToHSL(color);
    if (!sameHSL(softHsl, hardHsl))
        return false;
    const WinHSL softWin = ColorMath::winHslOf<Extended>(softHsl);
    const WinHSL hardWin = HardwareColorMath::winHslOf(hardHsl);
    return softWin.hue == hardWin.hue && softWin.saturation == hardWin.saturation
        && softWin.lightness == hardWin.lightness;
}

} // namespace

TEST(HardwareColorMath, IntegerPathMatchesX87ForEveryColour)
{
    if (!HardwareColorMath::isX87Extended())
        GTEST_SKIP() << "long double is not the x87 80-bit format with a 64-bit significand here";

    // Spread the colours over threads; each keeps the first colour where the paths differ.
    const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::atomic<std::uint64_t> mismatches { 0 };
    // Each thread writes its own element, so no lock is needed. The start value is above any real
    // colour and so loses in the minimum taken at the end.
    std::vector<TColor> firstMismatch(threadCount, ColorCount);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) {
        // t is copied because the loop changes it while the threads run. The other variables can
        // be references, as the threads are joined before they go out of scope.
        threads.emplace_back([&, t] {
            std::uint64_t count = 0;
            // Starting at t and stepping by the thread count gives each colour to exactly one
            // thread: with 8 threads, thread 3 takes 3, 11, 19 and so on.
            for (TColor color = t; color < ColorCount; color += threadCount) {
                if (!agree(color)) {
                    // Colours rise within a thread, so the first mismatch is also its lowest.
                    if (count++ == 0)
                        firstMismatch[t] = color;
                }
            }
            // Adding the local count once at the end keeps the threads from contending for the
            // atomic.
            mismatches += count;
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Valid only after the joins, when no thread can still write its element.
    const TColor first = *std::min_element(firstMismatch.begin(), firstMismatch.end());
    EXPECT_EQ(mismatches.load(), 0u) << "first at " << ColorToRgbText(first);
}
