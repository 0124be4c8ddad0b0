#pragma once

#include "platform/Clock.h"

#include <QString>

#include <vector>

namespace Platform {

// A clock that stands still until the test turns it: advance() runs every timer that falls due on the way,
// in the order of their due times, each at its own time.
class FakeClock : public Clock {
public:
    FakeClock() = default;
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::unique_ptr<Timer> createTimer(const QString& name) override;

    // The time since the clock was made.
    Timer::Duration now() const { return m_now; }
    void advance(Timer::Duration by);
    // The live timer of that name made last; null when there is none.
    Timer* timer(const QString& name) const;

private:
    class FakeTimer;
    friend class FakeTimer;

    Timer::Duration m_now {};
    std::vector<FakeTimer*> m_timers;
};

} // namespace Platform
