#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class ScreenSampler;
}

// Where the live sampler's ticks come from: a clock the scheduler starts, stops and asks the time.
class TickClock {
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~TickClock() = default;
    // Called from the event loop on every tick while the clock runs.
    virtual void setTickHandler(std::function<void()> handler) = 0;
    // Ticks every `period` from now on, the first time after `firstDelay` (zero: at the next turn of the
    // event loop).
    virtual void start(Duration period, Duration firstDelay) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // A monotonic time.
    virtual Duration now() const = 0;
};

// Ticks on a schedule of deadlines one period apart from a precise single-shot QTimer, placed among the
// children of `owner` under `name` (so that the window's timer keeps its name) and deleted with the clock.
// The deadlines do not drift with late ticks, and a tick that came too late for its frame is not made up.
class FrameTickClock : public TickClock {
public:
    FrameTickClock(QObject* owner, const QString& name);
    ~FrameTickClock() override;
    FrameTickClock(const FrameTickClock&) = delete;
    FrameTickClock& operator=(const FrameTickClock&) = delete;
    void setTickHandler(std::function<void()> handler) override;
    void start(Duration period, Duration firstDelay) override;
    void stop() override;
    bool isActive() const override;
    Duration now() const override;

private:
    void timeout();
    void armFor(Duration deadline);

    QPointer<QTimer> m_timer; // null once the owner has deleted it
    std::function<void()> m_handler;
    Duration m_period {};
    Duration m_deadline {};
};

// Decides when the live sampler samples: at most once per display frame (the refresh rate of the screen
// under the pointer), and not at all while nothing can change what a sample would show.
//
// A tick samples when a sample was asked for (markSampleDue) or the screen reports a change of the area
// read last; everything that happened since the previous tick is thus coalesced into one sample. After
// `idleTicksBeforeRest` ticks without a change (the last of which only starts the rest) the clock stops,
// provided the screen reports its changes, and the screen is asked to listen: its change event, a slow
// poll (for what only a query finds: a pointer moved over another client's window) and markSampleDue
// start the ticks again. While sampling is not live (the drag method) ticks do nothing and rest.
//
// Every read of the screen falls in a frame of its own: an idle tick's look, a sample, the look with which
// the screen starts to listen and the resting poll's query. While the clock runs the frames are its ticks;
// the first change after a rest starts a frame at once when the last read is a frame old, and otherwise
// when that read's frame ends, so nothing is shown later than a frame after it was seen. Only sampleNow
// reads whenever it is asked.
class SamplingScheduler : public QObject {
    Q_OBJECT

public:
    struct Policy {
        int idleTicksBeforeRest = 3;
        // Only a pointer warped over another client's window goes unreported, so the poll can be slow; each
        // poll wakes the program while nothing happens.
        int restingPollMilliseconds = 100;
    };
    // Takes one sample and gives the screen area it read, or nullopt when it read none (the pointer
    // could not be read, or the screen put the sample off to the next frame: the screen then reports a
    // change, so the next tick tries again).
    using SampleStep = std::function<std::optional<QRect>()>;
    // Whether ticks sample at all.
    using LiveTest = std::function<bool()>;
    // What a live tick that found no change still draws: views that the display composes from the screen
    // itself, which may have changed around the pointer where the screen was not asked. `resting`: the
    // ticks rest after it, and the screen is watched once what it drew has reached the display.
    using IdleRedraw = std::function<void(bool resting)>;

    // The screen outlives the scheduler.
    SamplingScheduler(Platform::ScreenSampler& screen, std::unique_ptr<TickClock> clock, SampleStep sample,
        LiveTest isLive, QObject* parent = nullptr);
    SamplingScheduler(Platform::ScreenSampler& screen, std::unique_ptr<TickClock> clock, SampleStep sample,
        LiveTest isLive, Policy policy, QObject* parent = nullptr);
    ~SamplingScheduler() override;

    // Starts the ticks with a sample due and listens to the screen's change events while they rest.
    void start();
    // Makes the next tick sample even when the screen saw no change: for every change of what a sample
    // shows (swatch number, notation, zoom, capture method, a clear, a failed sample).
    void markSampleDue();
    // Takes a sample at once, whatever the ticks do: for a capture, which must not take a value up to a
    // frame old. Counts as the sample of the current frame.
    void sampleNow();
    // One tick of the clock.
    void tick();
    void setIdleRedraw(IdleRedraw redraw) { m_idleRedraw = std::move(redraw); }

    bool isStarted() const { return m_started; }
    // True while the clock is stopped for lack of change.
    bool isResting() const;
    // The area the last sample read: what the next idle tick asks the screen about.
    QRect watchedArea() const { return m_watched; }
    // One frame of the screen under the pointer, as last read from it.
    TickClock::Duration framePeriod() const { return m_framePeriod; }

private:
    void takeSample();
    // Asks the screen whether anything changed, which reads it.
    bool lookForChanges();
    // Stops the ticks and listens to the screen; `live`: the resting poll runs meanwhile.
    void rest(bool live);
    void resume();
    void startTicks(TickClock::Duration firstDelay);
    void changeHeard();
    void restingPollTimer();

    Platform::ScreenSampler& m_screen;
    std::unique_ptr<TickClock> m_clock;
    SampleStep m_sample;
    LiveTest m_isLive;
    IdleRedraw m_idleRedraw;
    Policy m_policy;
    QTimer* m_restingPoll;
    QRect m_watched;
    bool m_started = false;
    bool m_sampleDue = false;
    bool m_canRest = false; // the screen reports its changes
    int m_idleTicks = 0;
    TickClock::Duration m_framePeriod;
    // The last time the screen was read: a look, a sample, the start of listening or the resting poll.
    std::optional<TickClock::Duration> m_lastReadTime;
};
