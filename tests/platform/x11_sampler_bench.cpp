// Cost of the sampler's calls against an Xvfb of its own (1920 x 1080, depth 24).
#include "XvfbServer.h"
#include "platform/X11ScreenSampler.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

XvfbServer* server = nullptr;
Platform::X11ScreenSampler* sampler = nullptr; // through shared memory where the server offers it
Platform::X11ScreenSampler* plainSampler = nullptr; // never through shared memory

void BM_PointerPosition(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->pointerPosition());
}
BENCHMARK(BM_PointerPosition);

void BM_Grab(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const QRect area(900, 500, side, side);
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->grab(area));
}
BENCHMARK(BM_Grab)->Arg(1)->Arg(42)->Arg(74);

void BM_GrabPlain(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const QRect area(900, 500, side, side);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSampler->grab(area));
}
BENCHMARK(BM_GrabPlain)->Arg(42)->Arg(74);

// The live sampler's read: the pointer query and the 74 x 74 block around it in one round trip.
void BM_SampleAtPointer(benchmark::State& state)
{
    Platform::X11ScreenSampler* const reader = state.range(0) != 0 ? sampler : plainSampler;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->sampleAtPointer(21));
}
BENCHMARK(BM_SampleAtPointer)->ArgName("shared")->Arg(1)->Arg(0);

// With nothing happening. While ticks are due (not listening) each call looks: one round trip for the
// pointer and the block. While listening it drains no events and polls the pointer at most every 50 ms.
void BM_TakeChangesIdle(benchmark::State& state)
{
    const QRect watched(900, 500, 42, 42);
    sampler->listenForChanges(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->takeChanges(watched));
    sampler->listenForChanges(false);
}
BENCHMARK(BM_TakeChangesIdle)->ArgName("listening")->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    auto ownServer = std::make_unique<XvfbServer>(QSize(1920, 1080), 24);
    if (!ownServer->isRunning()) {
        std::fprintf(stderr, "x11_sampler_bench: Xvfb did not start\n");
        return 1;
    }
    auto ownSampler = std::make_unique<Platform::X11ScreenSampler>(ownServer->displayName());
    if (!ownSampler->isConnected()) {
        std::fprintf(stderr, "x11_sampler_bench: cannot connect to %s\n", ownServer->displayName().constData());
        return 1;
    }
    auto ownPlainSampler = std::make_unique<Platform::X11ScreenSampler>(ownServer->displayName());
    ownPlainSampler->stopSharingMemory();
    if (!ownSampler->usesSharedMemory())
        std::fprintf(stderr, "x11_sampler_bench: the server shares no memory; every read is plain\n");
    server = ownServer.get();
    sampler = ownSampler.get();
    plainSampler = ownPlainSampler.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
