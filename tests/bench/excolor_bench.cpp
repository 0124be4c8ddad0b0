// Nanoseconds per conversion for each notation, and heap allocations per conversion.
#include "core/color/ColorMath.h"
#include "core/color/ExColor.h"
#include "core/color/Extended.h"

#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// The replaced operator new further down raises this for the whole process, so library code and
// other threads count too. It is never reset, so a benchmark takes the difference between two
// readings.
std::atomic<std::size_t> allocationCount { 0 };

constexpr std::size_t SampleCount = 4096;

// Random colours, so that no branch or cache pattern repeats from one call to the next.
const std::vector<ExColor::TColor>& sampleColors()
{
    // Built once, on the first call. The fixed seed gives the same colours in each run, which
    // keeps results comparable between runs.
    static const std::vector<ExColor::TColor> colors = [] {
        std::mt19937 random(7);
        std::vector<ExColor::TColor> result(SampleCount);
        for (auto& color : result)
            color = random() & 0xFFFFFFu;
        return result;
    }();
    return colors;
}

const std::vector<std::string>& sampleRgbTexts()
{
    // Text i is colour i of sampleColors(), so the text benchmarks convert the same colours in the
    // same order as the colour benchmarks.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result;
        for (const ExColor::TColor color : sampleColors())
            result.push_back(ExColor::ColorToRgbText(color));
        return result;
    }();
    return texts;
}

void reportAllocations(benchmark::State& state, std::size_t before)
{
    // kAvgIterations divides the difference by the number of iterations: 4096 allocations over
    // 4096 conversions show as 1.
    state.counters["allocs/conv"]
        = benchmark::Counter(static_cast<double>(allocationCount.load() - before), benchmark::Counter::kAvgIterations);
}

// Convert is a template argument, so no function pointer is loaded in the timed loop. The returned
// string dies within the iteration, so its release is timed as well.
template <std::string (*Convert)(ExColor::TColor)> void fromColor(benchmark::State& state)
{
    const auto& colors = sampleColors();
    std::size_t i = 0;
    // Read after sampleColors(), whose first call allocates the samples; the other order would
    // charge them to whichever benchmark runs first.
    const std::size_t before = allocationCount.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Convert(colors[i]));
        i = (i + 1) % SampleCount;
    }
    reportAllocations(state, before);
}

template <std::string (*Convert)(std::string_view)> void fromRgbText(benchmark::State& state)
{
    const auto& texts = sampleRgbTexts();
    std::size_t i = 0;
    // The texts must exist before this reading too, because building them allocates.
    const std::size_t before = allocationCount.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Convert(texts[i]));
        i = (i + 1) % SampleCount;
    }
    reportAllocations(state, before);
}

// The HSV and HSL arithmetic alone, on the integer-only path or on the x87 unit (what the converters use
// where long double is x87), to show what the choice is worth.
template <typename Ext> void hsvAndHslArithmetic(benchmark::State& state)
{
    // The split into components and fractions below is inside the timed loop and is the same for
    // both types, so the difference between the two results comes from Ext.
    const auto& colors = sampleColors();
    std::size_t i = 0;
    for (auto _ : state) {
        const ExColor::TColor color = colors[i];
        const double r = ExColor::ComponentFraction(ExColor::RedOf(color));
        const double g = ExColor::ComponentFraction(ExColor::GreenOf(color));
        const double b = ExColor::ComponentFraction(ExColor::BlueOf(color));
        benchmark::DoNotOptimize(ExColor::ColorMath::hsvNumbersOf<Ext>(ExColor::ColorMath::hsvOf<Ext>(r, g, b)));
        benchmark::DoNotOptimize(ExColor::ColorMath::winHslOf<Ext>(ExColor::ColorMath::hslOf<Ext>(r, g, b)));
        i = (i + 1) % SampleCount;
    }
}

} // namespace

// Out of line, so that GCC does not pair an inlined free() with a new expression and warn.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    // The default operator new[] calls this function, so arrays are counted as well.
    ++allocationCount;
    // malloc(0) may return null, which would be taken for lack of memory here, while new must
    // return a real pointer even for size 0.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both forms of delete have to end in
// free.
[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

BENCHMARK_TEMPLATE(fromColor, ExColor::ColorToRgbText)->Name("ColorToRgbText");
BENCHMARK_TEMPLATE(fromColor, ExColor::ColorToHTML)->Name("ColorToHTML");
BENCHMARK_TEMPLATE(fromColor, ExColor::ColorToHSLWin)->Name("ColorToHSLWin");
BENCHMARK_TEMPLATE(fromColor, ExColor::ColorToHEX)->Name("ColorToHEX");
BENCHMARK_TEMPLATE(fromColor, ExColor::ColorToDelphi)->Name("ColorToDelphi");
BENCHMARK_TEMPLATE(fromColor, ExColor::ColorToHSV)->Name("ColorToHSV");
BENCHMARK_TEMPLATE(fromRgbText, ExColor::RgbTextToHTML)->Name("RgbTextToHTML");
BENCHMARK_TEMPLATE(fromRgbText, ExColor::RgbTextToHSLWin)->Name("RgbTextToHSLWin");
BENCHMARK_TEMPLATE(fromRgbText, ExColor::RgbTextToHEX)->Name("RgbTextToHEX");
BENCHMARK_TEMPLATE(fromRgbText, ExColor::RgbTextToDelphi)->Name("RgbTextToDelphi");
BENCHMARK_TEMPLATE(fromRgbText, ExColor::RgbTextToHSV)->Name("RgbTextToHSV");

// Both names share the part before the slash, so one benchmark filter selects the pair for
// comparison.
BENCHMARK_TEMPLATE(hsvAndHslArithmetic, ExColor::Extended)->Name("HsvAndHslArithmetic/IntegerPath");
BENCHMARK_TEMPLATE(hsvAndHslArithmetic, long double)->Name("HsvAndHslArithmetic/X87");

BENCHMARK_MAIN();
