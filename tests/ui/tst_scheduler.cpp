// The sampling scheduler on its own: which ticks sample, when the ticks rest and what wakes them, with a
// clock that the test ticks by hand.
#include "platform/fakes/FakeScreenSampler.h"
#include "ui/capture/SamplingScheduler.h"

#include <QTest>

#include <algorithm>
#include <vector>

namespace {

class ManualClock : public TickClock {
public:
    void setTickHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    void start(Duration period, Duration firstDelay) override
    {
        m_active = true;
        m_period = period;
        m_firstDelay = firstDelay;
        m_next = m_now + firstDelay;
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
    // Runs the clock on time, each tick at its deadline, until `time` (a tick due then included).
    void runUntil(Duration time)
    {
        while (m_active && m_next <= time) {
            m_now = m_next;
            m_next += m_period;
            tick();
        }
        m_now = std::max(m_now, time);
    }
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
    Duration m_next {};
};

// Notes the time of every read of the screen: a look for changes, the start of listening (which may look) and a
// sample, unless the sample follows a look that found a change: that look has read what it shows.
class TimedScreen : public Platform::FakeScreenSampler {
public:
    bool takeChanges(const QRect& watched) override
    {
        noteRead();
        m_freshLook = FakeScreenSampler::takeChanges(watched);
        return m_freshLook;
    }
    void listenForChanges(bool on) override
    {
        if (on)
            noteRead();
        FakeScreenSampler::listenForChanges(on);
    }
    void noteSample()
    {
        if (!m_freshLook)
            noteRead();
        m_freshLook = false;
    }

    const TickClock* clock = nullptr;
    std::vector<TickClock::Duration> reads;

private:
    void noteRead()
    {
        m_freshLook = false;
        if (clock != nullptr)
            reads.push_back(clock->now());
    }

    bool m_freshLook = false;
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
    void readsFallInFramesOfTheirOwn();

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

    TimedScreen m_screen;
    ManualClock* m_clock = nullptr;
    std::unique_ptr<SamplingScheduler> m_scheduler;
    int m_samples = 0;
    std::vector<TickClock::Duration> m_sampleTimes;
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
    m_screen.clock = nullptr;
    m_screen.setReportsChanges(false);
}

void SchedulerTest::create(bool reportsChanges)
{
    m_screen.setReportsChanges(reportsChanges);
    auto clock = std::make_unique<ManualClock>();
    m_clock = clock.get();
    m_screen.clock = m_clock;
    m_sampleTimes.clear();
    m_scheduler = std::make_unique<SamplingScheduler>(
        m_screen, std::move(clock),
        [this] {
            ++m_samples;
            m_screen.noteSample();
            m_sampleTimes.push_back(m_clock->now());
            return m_nextArea;
        },
        [this] { return m_live; }, SamplingScheduler::Policy { IdleTicks, PollMilliseconds });
    // Whatever the screen reported before the start is not a change the ticks have to see.
    m_screen.takeChanges(QRect());
    m_screen.reads.clear();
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

// Changes at awkward moments round a rest, the clock on time: no two reads of the screen come within one
// frame, and each change is still sampled within two frames (seen within one, shown within the next).
void SchedulerTest::readsFallInFramesOfTheirOwn()
{
    using namespace std::chrono;
    enum class What { Move, UnreportedMove, MarkDue };
    struct Step {
        // Since the start; at 60 Hz the ticks rest at 83.3 ms (the fifth tick after the first), and the resting
        // poll comes a frame later at the earliest. An unreported move is found by a poll at that time.
        int atMilliseconds;
        What what;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "a move just after the rest starts", { { 84, What::Move } } },
        { "a move in the frame that rests", { { 80, What::Move } } },
        { "a move the resting poll finds at its first poll", { { 101, What::UnreportedMove } } },
        { "a sample asked for just after the rest starts", { { 84, What::MarkDue } } },
        { "moves in bursts round two rests",
            { { 84, What::Move }, { 130, What::Move }, { 131, What::Move }, { 190, What::Move }, { 275, What::Move },
                { 276, What::MarkDue }, { 450, What::UnreportedMove } } },
    };
    for (const Case& test : cases) {
        create(true);
        const TickClock::Duration started = m_clock->now();
        m_scheduler->start();
        const TickClock::Duration period = m_scheduler->framePeriod();
        std::vector<TickClock::Duration> changes;
        QPoint pointer(20, 20);
        for (const Step& step : test.steps) {
            m_clock->runUntil(started + milliseconds(step.atMilliseconds));
            changes.push_back(m_clock->now());
            pointer += QPoint(3, 0);
            switch (step.what) {
            case What::Move:
                m_screen.setPointer(pointer);
                break;
            case What::UnreportedMove:
                m_screen.setReportsChanges(false);
                m_screen.setPointer(pointer);
                m_screen.setReportsChanges(true);
                // The resting poll finds it, at the same time of the test's clock.
                QTRY_VERIFY2_WITH_TIMEOUT(!m_scheduler->isResting(), test.name, 2000);
                break;
            case What::MarkDue:
                m_scheduler->markSampleDue();
                break;
            }
        }
        m_clock->runUntil(changes.back() + milliseconds(500));
        QVERIFY2(m_scheduler->isResting(), test.name);

        const std::vector<TickClock::Duration>& reads = m_screen.reads;
        for (std::size_t i = 1; i < reads.size(); ++i) {
            const auto gap = duration_cast<microseconds>(reads[i] - reads[i - 1]);
            QVERIFY2(reads[i] - reads[i - 1] >= period,
                qPrintable(QStringLiteral("%1: reads %2 µs apart at %3 ms")
                               .arg(QString::fromLatin1(test.name))
                               .arg(gap.count())
                               .arg(duration_cast<milliseconds>(reads[i] - started).count())));
        }
        for (const TickClock::Duration change : changes) {
            const bool shown = std::any_of(m_sampleTimes.begin(), m_sampleTimes.end(),
                [&](TickClock::Duration sampled) { return sampled >= change && sampled <= change + 2 * period; });
            QVERIFY2(shown,
                qPrintable(QStringLiteral("%1: the change at %2 ms was not sampled within two frames")
                               .arg(QString::fromLatin1(test.name))
                               .arg(duration_cast<milliseconds>(change - started).count())));
        }
    }
}

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
