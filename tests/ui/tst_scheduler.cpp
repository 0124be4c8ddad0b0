// The sampling scheduler on its own: which ticks sample, when the ticks rest and what wakes them, with a
// clock that the test ticks by hand.
#include "platform/fakes/FakeScreenSampler.h"
#include "ui/capture/SamplingScheduler.h"

#include <QTest>

namespace {

class ManualClock : public TickClock {
public:
    void setTickHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    void start(Duration period, Duration firstDelay) override
    {
        m_active = true;
        m_period = period;
        m_firstDelay = firstDelay;
        ++m_starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    Duration now() const override { return m_now; }

    // One tick, whether or not the clock runs (a queued timer event may still arrive after a stop).
    void tick()
    {
        if (m_handler)
            m_handler();
    }
    void advance(std::chrono::milliseconds time) { m_now += time; }
    int starts() const { return m_starts; }
    Duration period() const { return m_period; }
    Duration firstDelay() const { return m_firstDelay; }

private:
    std::function<void()> m_handler;
    bool m_active = false;
    int m_starts = 0;
    Duration m_now { std::chrono::hours(1) };
    Duration m_period {};
    Duration m_firstDelay {};
};

constexpr int IdleTicks = 5;
constexpr int PollMilliseconds = 10;

} // namespace

class SchedulerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstTickSamplesAndWatchesItsArea();
    void idleTicksAskTheScreenOnly();
    void markedSampleIsTakenOnce();
    void restsAfterIdleTicksAndWakesOnChange();
    void restingPollFindsUnreportedChange();
    void neverRestsWhileLiveWithoutChangeEvents();
    void notLiveTicksDoNothingAndRest();
    void unreadPointerKeepsWatchedArea();
    void nothingStartsBeforeStart();
    void destroyedSchedulerStopsListening();
    void ticksOncePerFrameOfTheScreen();
    void listensOnlyWhileResting();
    void changeAfterRestStartsAFrameAtOnce();
    void sampleNowTakesAFreshSampleForTheFrame();
    void notLiveRestListensWithoutTicking();

private:
    void create(bool reportsChanges);
    // Starts, takes the first sample and idles until the ticks rest.
    void startAndRest()
    {
        create(true);
        m_scheduler->start();
        m_clock->tick();
        idle(IdleTicks);
        QVERIFY(m_scheduler->isResting());
    }
    // Idles until the ticks rest; a change `sinceSample` after the last sample then starts the next frame
    // when the sample's frame ends.
    void expectChangeStartsFrameAfter(std::chrono::milliseconds sinceSample)
    {
        idle(IdleTicks);
        QVERIFY(m_scheduler->isResting());
        m_clock->advance(sinceSample);
        m_screen.setPointer(m_screen.pointerPosition().value_or(QPoint()) + QPoint(1, 1));
        QCOMPARE(m_clock->firstDelay(), m_scheduler->framePeriod() - TickClock::Duration(sinceSample));
    }
    void idle(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            m_clock->tick();
    }

    Platform::FakeScreenSampler m_screen;
    ManualClock* m_clock = nullptr;
    std::unique_ptr<SamplingScheduler> m_scheduler;
    int m_samples = 0;
    bool m_live = true;
    std::optional<QRect> m_nextArea;
};

void SchedulerTest::init()
{
    m_screen.setScreen(QImage(100, 100, QImage::Format_RGB32));
    m_samples = 0;
    m_live = true;
    m_nextArea = QRect(10, 10, 42, 42);
}

void SchedulerTest::cleanup()
{
    m_scheduler.reset();
    m_screen.setReportsChanges(false);
}

void SchedulerTest::create(bool reportsChanges)
{
    m_screen.setReportsChanges(reportsChanges);
    auto clock = std::make_unique<ManualClock>();
    m_clock = clock.get();
    m_scheduler = std::make_unique<SamplingScheduler>(
        m_screen, std::move(clock),
        [this] {
            ++m_samples;
            return m_nextArea;
        },
        [this] { return m_live; }, SamplingScheduler::Policy { IdleTicks, PollMilliseconds });
    // Whatever the screen reported before the start is not a change the ticks have to see.
    m_screen.takeChanges(QRect());
}

void SchedulerTest::firstTickSamplesAndWatchesItsArea()
{
    create(true);
    m_scheduler->start();
    QVERIFY(m_clock->isActive());
    m_clock->tick();
    QCOMPARE(m_samples, 1);
    QCOMPARE(m_scheduler->watchedArea(), QRect(10, 10, 42, 42));
    const int queries = m_screen.takeChangesCount();
    m_clock->tick();
    QCOMPARE(m_samples, 1);
    QCOMPARE(m_screen.takeChangesCount(), queries + 1);
    QCOMPARE(m_screen.lastWatched(), QRect(10, 10, 42, 42));
}

void SchedulerTest::idleTicksAskTheScreenOnly()
{
    create(false);
    m_scheduler->start();
    m_clock->tick();
    idle(20);
    QCOMPARE(m_samples, 1);
    m_screen.setPointer(QPoint(3, 4));
    m_clock->tick();
    QCOMPARE(m_samples, 2);
}

void SchedulerTest::markedSampleIsTakenOnce()
{
    create(true);
    m_scheduler->start();
    m_clock->tick();
    m_scheduler->markSampleDue();
    const int queries = m_screen.takeChangesCount();
    m_clock->tick();
    QCOMPARE(m_samples, 2);
    // A due tick does not ask the screen.
    QCOMPARE(m_screen.takeChangesCount(), queries);
    m_clock->tick();
    QCOMPARE(m_samples, 2);
}

void SchedulerTest::restsAfterIdleTicksAndWakesOnChange()
{
    create(true);
    m_scheduler->start();
    m_clock->tick();
    idle(IdleTicks - 1);
    QVERIFY(!m_scheduler->isResting());
    m_clock->tick();
    QVERIFY(m_scheduler->isResting());

    // The screen's change event starts the clock again; the next tick samples.
    m_screen.setPointer(QPoint(50, 50));
    QVERIFY(m_clock->isActive());
    m_clock->tick();
    QCOMPARE(m_samples, 2);

    // The idle count starts afresh after a wake-up, and markSampleDue wakes as well.
    idle(IdleTicks);
    QVERIFY(m_scheduler->isResting());
    m_scheduler->markSampleDue();
    QVERIFY(!m_scheduler->isResting());
    m_clock->tick();
    QCOMPARE(m_samples, 3);
}

void SchedulerTest::restingPollFindsUnreportedChange()
{
    create(true);
    m_scheduler->start();
    m_clock->tick();
    idle(IdleTicks);
    QVERIFY(m_scheduler->isResting());
    // A change the screen does not report (the pointer over another client's window).
    m_screen.setReportsChanges(false);
    m_screen.setPointer(QPoint(60, 60));
    QVERIFY(m_scheduler->isResting());
    QTRY_VERIFY_WITH_TIMEOUT(!m_scheduler->isResting(), 2000);
    m_clock->tick();
    QCOMPARE(m_samples, 2);
}

void SchedulerTest::neverRestsWhileLiveWithoutChangeEvents()
{
    create(false);
    m_scheduler->start();
    idle(10 * IdleTicks);
    QVERIFY(!m_scheduler->isResting());
    QCOMPARE(m_samples, 1);
}

void SchedulerTest::notLiveTicksDoNothingAndRest()
{
    create(false);
    m_live = false;
    m_scheduler->start();
    const int queries = m_screen.takeChangesCount();
    idle(IdleTicks);
    QCOMPARE(m_samples, 0);
    QCOMPARE(m_screen.takeChangesCount(), queries);
    QVERIFY(m_scheduler->isResting());

    // The resting poll does not sample for a method that does not sample.
    m_screen.setPointer(QPoint(5, 5));
    QTest::qWait(5 * PollMilliseconds);
    QVERIFY(m_scheduler->isResting());

    // Back to live: whoever changes the method marks a sample due.
    m_live = true;
    m_scheduler->markSampleDue();
    m_clock->tick();
    QCOMPARE(m_samples, 1);
}

void SchedulerTest::unreadPointerKeepsWatchedArea()
{
    create(true);
    m_scheduler->start();
    m_clock->tick();
    m_nextArea = std::nullopt;
    m_scheduler->markSampleDue();
    m_clock->tick();
    QCOMPARE(m_samples, 2);
    QCOMPARE(m_scheduler->watchedArea(), QRect(10, 10, 42, 42));
}

void SchedulerTest::nothingStartsBeforeStart()
{
    create(true);
    m_scheduler->markSampleDue();
    m_screen.setPointer(QPoint(1, 1));
    QVERIFY(!m_clock->isActive());
    QCOMPARE(m_clock->starts(), 0);
    QVERIFY(!m_scheduler->isResting());
}

void SchedulerTest::destroyedSchedulerStopsListening()
{
    create(true);
    m_scheduler->start();
    m_scheduler.reset();
    // Would reach the destroyed scheduler if it still listened.
    m_screen.setPointer(QPoint(7, 7));
    QCOMPARE(m_samples, 0);
}

void SchedulerTest::ticksOncePerFrameOfTheScreen()
{
    using namespace std::chrono;
    struct Case {
        const char* name;
        double hertz;
        nanoseconds period;
    };
    const Case cases[] = {
        { "60 Hz", 60.0, nanoseconds(16666667) },
        { "144 Hz", 144.0, nanoseconds(6944444) },
        { "unknown (0) counts as 60 Hz", 0.0, nanoseconds(16666667) },
    };
    for (const Case& test : cases) {
        m_screen.setRefreshRate(test.hertz);
        create(true);
        m_scheduler->start();
        QVERIFY2(m_clock->isActive(), test.name);
        QCOMPARE(m_clock->period(), TickClock::Duration(test.period));
        // The first frame starts at once.
        QCOMPARE(m_clock->firstDelay(), TickClock::Duration::zero());
        QCOMPARE(m_scheduler->framePeriod(), TickClock::Duration(test.period));
    }

    // A sample on a screen with another rate moves the frames to it.
    m_screen.setRefreshRate(75.0);
    m_clock->tick();
    QCOMPARE(m_clock->period(), TickClock::Duration(nanoseconds(13333333)));
    m_screen.setRefreshRate(60.0);
}

// While ticks are due they ask the screen themselves; listening then would only wake the process for
// what the next tick reads anyway.
void SchedulerTest::listensOnlyWhileResting()
{
    create(true);
    m_scheduler->start();
    QVERIFY(!m_screen.isListening());
    m_clock->tick();
    idle(IdleTicks - 1);
    QVERIFY(!m_screen.isListening());
    m_clock->tick();
    QVERIFY(m_scheduler->isResting());
    QVERIFY(m_screen.isListening());

    // Many changes while resting start the ticks once; listening has ended with the first.
    m_screen.setPointer(QPoint(1, 2));
    m_screen.setPointer(QPoint(3, 4));
    m_screen.fill(QRect(0, 0, 5, 5), qRgb(1, 2, 3));
    QCOMPARE(m_clock->starts(), 2);
    QVERIFY(!m_screen.isListening());
    m_clock->tick();
    QCOMPARE(m_samples, 2);

    // Nor does markSampleDue leave the screen listening.
    idle(IdleTicks);
    QVERIFY(m_screen.isListening());
    m_scheduler->markSampleDue();
    QVERIFY(!m_screen.isListening());
}

// Nothing is shown later than a frame after it happened: a change long after the last sample is sampled
// at once, one soon after it when that sample's frame ends.
void SchedulerTest::changeAfterRestStartsAFrameAtOnce()
{
    using namespace std::chrono;
    startAndRest();
    m_clock->advance(milliseconds(500));
    m_screen.setPointer(QPoint(5, 5));
    QCOMPARE(m_clock->firstDelay(), TickClock::Duration::zero());

    m_clock->tick();
    QCOMPARE(m_samples, 2);
    m_clock->advance(milliseconds(4));
    m_scheduler->markSampleDue(); // the clock still runs: nothing to start
    QCOMPARE(m_clock->starts(), 2);
    m_clock->tick();
    QCOMPARE(m_samples, 3);
    expectChangeStartsFrameAfter(milliseconds(6));
}

void SchedulerTest::sampleNowTakesAFreshSampleForTheFrame()
{
    using namespace std::chrono;
    startAndRest();
    m_scheduler->markSampleDue();
    m_clock->advance(milliseconds(100));
    m_scheduler->sampleNow();
    QCOMPARE(m_samples, 2);
    // The due sample was that one.
    m_clock->tick();
    QCOMPARE(m_samples, 2);
    expectChangeStartsFrameAfter(milliseconds(1));
}

void SchedulerTest::notLiveRestListensWithoutTicking()
{
    create(true);
    m_live = false;
    m_scheduler->start();
    idle(IdleTicks);
    QVERIFY(m_scheduler->isResting());
    QVERIFY(m_screen.isListening());
    // The screen's events are read and dropped: no tick starts for a method that does not sample.
    m_screen.setPointer(QPoint(9, 9));
    QVERIFY(m_scheduler->isResting());
    QVERIFY(m_screen.isListening());
    QCOMPARE(m_clock->starts(), 1);
    QCOMPARE(m_samples, 0);
}

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
