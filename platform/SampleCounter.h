#pragma once

#include <cstdint>

namespace Platform {

// Counts what the live sampler does, for the benchmark that measures the running program: when the
// environment names a file in CHROMAPICK_SAMPLE_COUNTER, the counts live in that file (native 64-bit
// numbers in the order of Count), mapped into memory so that counting costs no system call and the
// benchmark reads them while the program runs. Without the variable, or when the file cannot be mapped,
// counting does nothing.
class SampleCounter {
public:
    enum class Count {
        Samples, // pointer samples taken (one per sampleAtPointer or fresh sample)
        BlockReads, // block reads sent to the server (a sample whose guess missed reads twice)
        Wakeups, // change notifications given to the listener
    };
    static constexpr int CountKinds = 3;

    SampleCounter();
    ~SampleCounter();
    SampleCounter(const SampleCounter&) = delete;
    SampleCounter& operator=(const SampleCounter&) = delete;

    void add(Count kind)
    {
        if (m_counts != nullptr)
            ++m_counts[static_cast<int>(kind)];
    }

private:
    uint64_t* m_counts = nullptr;
};

} // namespace Platform
