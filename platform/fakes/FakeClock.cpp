/*
 * Timers put a raw pointer to themselves in their clock's list and take it out when destroyed; the
 * caller owns them. Starting one only records a due time counted from the clock's current time.
 * Handlers run only inside advance(), which steps the time from one due time to the next.
 */
#include "platform/fakes/FakeClock.h"

#include <algorithm>

namespace Platform {

class FakeClock::FakeTimer : public Timer {
public:
    FakeTimer(FakeClock& clock, const QString& name)
        : m_clock(&clock)
        , m_name(name)
    {
    }
    ~FakeTimer() override
    {
        if (m_clock)
            std::erase(m_clock->m_timers, this);
    }
    void setHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    void start(Duration interval, bool singleShot) override
    {
        m_interval = interval;
        m_singleShot = singleShot;
        m_due = (m_clock ? m_clock->m_now : Duration {}) + interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    Duration interval() const override { return m_interval; }

    FakeClock* m_clock;
    QString m_name;
    std::function<void()> m_handler;
    Duration m_interval {};
    Duration m_due {};
    bool m_singleShot = false;
    bool m_active = false;
};

FakeClock::~FakeClock()
{
    // Timers may outlive the clock (a window deleted after the test's clock); they then never fire.
    for (FakeTimer* timer : m_timers)
        timer->m_clock = nullptr;
}

std::unique_ptr<Timer> FakeClock::createTimer(const QString& name)
{
    auto timer = std::make_unique<FakeTimer>(*this, name);
    m_timers.push_back(timer.get());
    return timer;
}

void FakeClock::advance(Timer::Duration by)
{
    const Timer::Duration until = m_now + by;
    for (;;) {
        // Searched afresh on each turn, because a handler may start, stop, create or delete
        // timers. With equal due times the timer created first wins. A repeating timer of 40
        // started at 0 runs at 40 and 80 during advance(100), and stays due at 120.
        FakeTimer* next = nullptr;
        for (FakeTimer* timer : m_timers)
            if (timer->m_active && timer->m_due <= until && (!next || timer->m_due < next->m_due))
                next = timer;
        if (!next)
            break;
        m_now = next->m_due;
        // Settled before the handler runs, so a start() or stop() made there stands. Without the
        // minimum step of 1, a repeating timer of interval 0 would stay due and the loop would
        // never end.
        if (next->m_singleShot)
            next->m_active = false;
        else
            next->m_due += std::max(next->m_interval, Timer::Duration(1));
        if (next->m_handler)
            next->m_handler();
    }
    m_now = until;
}

Timer* FakeClock::timer(const QString& name) const
{
    for (auto it = m_timers.rbegin(); it != m_timers.rend(); ++it)
        if ((*it)->m_name == name)
            return *it;
    return nullptr;
}

} // namespace Platform
