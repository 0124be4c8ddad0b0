/*
 * Samples the screen only while there may be something new to show. The clock calls tick, which
 * samples or counts an idle tick; after enough idle ticks restWhenIdle swaps the clock for the
 * resting poll, and resume swaps them back. They share plain members without locks, so the calls
 * belong on one thread.
 */
#include "capture/SamplingScheduler.h"

#include "platform/ScreenSampler.h"

#include <QTimer>

IntervalTickClock::IntervalTickClock(QObject* owner, const QString& name, int intervalMilliseconds)
    : m_timer(new QTimer(owner))
{
    m_timer->setObjectName(name);
    m_timer->setInterval(intervalMilliseconds);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
        if (m_handler)
            m_handler();
    });
}

IntervalTickClock::~IntervalTickClock()
{
    // The timer is also the context of the connection, so deleting it ends the calls that use this
    // object; if the owner deleted it first, the pointer is null.
    delete m_timer;
}

void IntervalTickClock::setTickHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

void IntervalTickClock::start()
{
    if (m_timer)
        m_timer->start();
}

void IntervalTickClock::stop()
{
    if (m_timer)
        m_timer->stop();
}

bool IntervalTickClock::isActive() const
{
    return m_timer && m_timer->isActive();
}

SamplingScheduler::SamplingScheduler(Platform::ScreenSampler& screen, std::unique_ptr<TickClock> clock,
    SampleStep sample, LiveTest isLive, QObject* parent)
    : SamplingScheduler(screen, std::move(clock), std::move(sample), std::move(isLive), Policy(), parent)
{
}

SamplingScheduler::SamplingScheduler(Platform::ScreenSampler& screen, std::unique_ptr<TickClock> clock,
    SampleStep sample, LiveTest isLive, Policy policy, QObject* parent)
    : QObject(parent)
    , m_screen(screen)
    , m_clock(std::move(clock))
    , m_sample(std::move(sample))
    , m_isLive(std::move(isLive))
    , m_policy(policy)
    , m_restingPoll(new QTimer(this))
{
    m_restingPoll->setInterval(m_policy.restingPollMilliseconds);
    connect(m_restingPoll, &QTimer::timeout, this, &SamplingScheduler::restingPollTimer);
    m_clock->setTickHandler([this] { tick(); });
}

SamplingScheduler::~SamplingScheduler()
{
    if (m_started)
        m_screen.setChangeListener({});
}

void SamplingScheduler::start()
{
    // m_started is still false here, so resume does not start the clock; the next line does.
    markSampleDue();
    m_clock->start();
    m_started = true;
    m_canRest = m_screen.setChangeListener([this] { resume(); });
}

void SamplingScheduler::markSampleDue()
{
    m_sampleDue = true;
    resume();
}

void SamplingScheduler::tick()
{
    if (!m_isLive() || (!m_sampleDue && !m_screen.takeChanges(m_watched))) {
        restWhenIdle();
        return;
    }
    m_idleTicks = 0;
    // Cleared before sampling, so a markSampleDue made during the sample still counts for the next
    // tick.
    m_sampleDue = false;
    if (const std::optional<QRect> area = m_sample())
        m_watched = *area;
}

bool SamplingScheduler::isResting() const
{
    return m_started && !m_clock->isActive();
}

// A 1 ms timer wakes the process a thousand times a second, which costs more than all the sampling
// itself; so while nothing can change what a tick draws, the ticks rest.
void SamplingScheduler::restWhenIdle()
{
    // When not live a tick does nothing, so it may rest even when the screen cannot report changes.
    if ((!m_canRest && m_isLive()) || ++m_idleTicks < m_policy.idleTicksBeforeRest)
        return;
    // With the default of 50, idle ticks 1 to 49 return above and the 50th gets here.
    m_clock->stop();
    m_restingPoll->start();
}

void SamplingScheduler::resume()
{
    // Reset even while the clock runs, so the count of idle ticks begins anew.
    m_idleTicks = 0;
    if (!m_started || m_clock->isActive())
        return;
    m_restingPoll->stop();
    m_clock->start();
}

void SamplingScheduler::restingPollTimer()
{
    // The change has been taken here, so the sample is marked due and the next tick samples
    // without asking again.
    if (m_isLive() && m_screen.takeChanges(m_watched))
        markSampleDue();
}
