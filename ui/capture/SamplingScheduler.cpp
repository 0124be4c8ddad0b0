#include "ui/capture/SamplingScheduler.h"

#include "platform/ScreenSampler.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using Duration = TickClock::Duration;

Duration framePeriodOf(double refreshRate)
{
    const double rate = std::isfinite(refreshRate) && refreshRate >= 1 ? refreshRate : 60.0;
    return Duration(std::llround(1e9 / rate));
}

} // namespace

FrameTickClock::FrameTickClock(QObject* owner, const QString& name)
    : m_timer(new QTimer(owner))
{
    m_timer->setObjectName(name);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { timeout(); });
}

FrameTickClock::~FrameTickClock()
{
    delete m_timer;
}

void FrameTickClock::setTickHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

void FrameTickClock::start(Duration period, Duration firstDelay)
{
    m_period = period;
    armFor(now() + std::max(firstDelay, Duration::zero()));
}

void FrameTickClock::stop()
{
    if (m_timer)
        m_timer->stop();
}

bool FrameTickClock::isActive() const
{
    return m_timer && m_timer->isActive();
}

Duration FrameTickClock::now() const
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

void FrameTickClock::armFor(Duration deadline)
{
    if (!m_timer)
        return;
    m_deadline = deadline;
    // Whole milliseconds, rounded up: a tick never comes before its deadline.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(deadline - now(), Duration::zero()));
    m_timer->start(static_cast<int>(wait.count()));
}

void FrameTickClock::timeout()
{
    const Duration current = now();
    Duration next = m_deadline + m_period;
    if (next <= current)
        next = current + m_period;
    // Armed before the handler runs, so that the handler may stop the clock.
    armFor(next);
    if (m_handler)
        m_handler();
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
    , m_framePeriod(framePeriodOf(60.0))
{
    connect(m_restingPoll, &QTimer::timeout, this, &SamplingScheduler::restingPollTimer);
    m_clock->setTickHandler([this] { tick(); });
}

SamplingScheduler::~SamplingScheduler()
{
    if (!m_started)
        return;
    m_screen.listenForChanges(false);
    m_screen.setChangeListener({});
}

void SamplingScheduler::start()
{
    m_sampleDue = true;
    m_started = true;
    m_canRest = m_screen.setChangeListener([this] { changeHeard(); });
    startTicks(Duration::zero());
}

void SamplingScheduler::markSampleDue()
{
    m_sampleDue = true;
    resume();
}

void SamplingScheduler::sampleNow()
{
    m_sampleDue = false;
    m_idleTicks = 0;
    takeSample();
}

void SamplingScheduler::tick()
{
    if (!m_isLive()) {
        // A tick does nothing then, so the ticks may rest even when the screen cannot report changes.
        if (++m_idleTicks >= m_policy.idleTicksBeforeRest)
            rest(false);
        return;
    }
    // The tick that rests leaves its look to the screen's start of listening, which looks once more at what
    // changed before it listens: two looks in one frame otherwise. A change found then wakes the ticks a frame
    // later. At least one idle look comes first, so that the screen knows the area the last sample read.
    if (!m_sampleDue && m_canRest && m_idleTicks >= 1 && m_idleTicks + 1 >= m_policy.idleTicksBeforeRest) {
        if (m_idleRedraw)
            m_idleRedraw(true);
        rest(true);
        return;
    }
    if (!m_sampleDue && !lookForChanges()) {
        if (m_idleRedraw)
            m_idleRedraw(false);
        if (m_canRest)
            ++m_idleTicks;
        return;
    }
    m_idleTicks = 0;
    m_sampleDue = false;
    takeSample();
    // The pointer may have gone to a screen with another refresh rate.
    const Duration period = framePeriodOf(m_screen.refreshRate());
    if (period != m_framePeriod && m_clock->isActive()) {
        m_framePeriod = period;
        m_clock->start(period, period);
    }
}

bool SamplingScheduler::lookForChanges()
{
    m_lastReadTime = m_clock->now();
    return m_screen.takeChanges(m_watched);
}

void SamplingScheduler::takeSample()
{
    m_lastReadTime = m_clock->now();
    if (const std::optional<QRect> area = m_sample())
        m_watched = *area;
}

bool SamplingScheduler::isResting() const
{
    return m_started && !m_clock->isActive();
}

void SamplingScheduler::rest(bool live)
{
    m_clock->stop();
    // The poll reads the screen too: never more often than once a frame.
    if (live)
        m_restingPoll->start(std::max(m_policy.restingPollMilliseconds,
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(m_framePeriod).count())));
    // The screen may look once more before it listens.
    m_lastReadTime = m_clock->now();
    m_screen.listenForChanges(true);
}

void SamplingScheduler::resume()
{
    m_idleTicks = 0;
    if (!m_started || m_clock->isActive())
        return;
    m_restingPoll->stop();
    m_screen.listenForChanges(false);
    // A change after a rest starts a frame at once, unless the screen was read less than a frame ago: the
    // frame then starts when that read's frame ends.
    const Duration sinceRead = m_lastReadTime ? m_clock->now() - *m_lastReadTime : m_framePeriod;
    startTicks(m_framePeriod - sinceRead);
}

void SamplingScheduler::startTicks(Duration firstDelay)
{
    m_framePeriod = framePeriodOf(m_screen.refreshRate());
    m_clock->start(m_framePeriod, std::max(firstDelay, Duration::zero()));
}

void SamplingScheduler::changeHeard()
{
    if (m_isLive()) {
        resume();
        return;
    }
    // Nothing to show while not live: the change is dropped, and listening goes on so that the screen's
    // events do not pile up unread.
    lookForChanges();
    m_screen.listenForChanges(true);
}

void SamplingScheduler::restingPollTimer()
{
    if (m_isLive() && lookForChanges())
        markSampleDue();
}
