#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class ScreenSampler;
}

// Where the live sampler's ticks come from: a clock the scheduler starts, stops and asks.
class TickClock {
public:
    virtual ~TickClock() = default;
    // Called from the event loop on every tick while the clock runs.
    virtual void setTickHandler(std::function<void()> handler) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Ticks at a fixed interval from a precise QTimer, placed among the children of `owner` under `name`
// (so that the window's timer keeps its name) and deleted with the clock.
class IntervalTickClock : public TickClock {
public:
    IntervalTickClock(QObject* owner, const QString& name, int intervalMilliseconds);
    ~IntervalTickClock() override;
    IntervalTickClock(const IntervalTickClock&) = delete;
    IntervalTickClock& operator=(const IntervalTickClock&) = delete;
    void setTickHandler(std::function<void()> handler) override;
    void start() override;
    void stop() override;
    bool isActive() const override;

private:
    QPointer<QTimer> m_timer; // null once the owner has deleted it
    std::function<void()> m_handler;
};

// Decides when a tick of the live sampler samples, and lets the ticks rest while nothing can change what
// a sample would show. A tick samples when a sample was asked for (markSampleDue) or the screen reports
// a change of the area read last; otherwise it is idle. While sampling is live, after `idleTicksBeforeRest`
// idle ticks in a row the clock stops, provided the screen reports its changes; the screen's change events,
// a slow poll (for what only a query finds: a pointer moved over another client's window) and
// markSampleDue start it again. While sampling is not live (the drag method) ticks do nothing and rest.
class SamplingScheduler : public QObject {
    Q_OBJECT

public:
    struct Policy {
        int idleTicksBeforeRest = 50;
        int restingPollMilliseconds = 50;
    };
    // Takes one sample and gives the screen area it read, or nullopt when it read none (the pointer
    // could not be read: the screen then reports a change, so the next tick tries again).
    using SampleStep = std::function<std::optional<QRect>()>;
    // Whether ticks sample at all.
    using LiveTest = std::function<bool()>;

    // The screen outlives the scheduler.
    SamplingScheduler(Platform::ScreenSampler& screen, std::unique_ptr<TickClock> clock, SampleStep sample,
        LiveTest isLive, QObject* parent = nullptr);
    SamplingScheduler(Platform::ScreenSampler& screen, std::unique_ptr<TickClock> clock, SampleStep sample,
        LiveTest isLive, Policy policy, QObject* parent = nullptr);
    ~SamplingScheduler() override;

    // Starts the clock with a sample due and listens to the screen's change events.
    void start();
    // Makes the next tick sample even when the screen saw no change: for every change of what a sample
    // shows (swatch number, notation, zoom, capture method, a clear, a failed sample).
    void markSampleDue();
    // One tick of the clock.
    void tick();

    bool isStarted() const { return m_started; }
    // True while the clock is stopped for lack of change.
    bool isResting() const;
    // The area the last sample read: what the next idle tick asks the screen about.
    QRect watchedArea() const { return m_watched; }

private:
    void restWhenIdle();
    void resume();
    void restingPollTimer();

    Platform::ScreenSampler& m_screen;
    std::unique_ptr<TickClock> m_clock;
    SampleStep m_sample;
    LiveTest m_isLive;
    Policy m_policy;
    QTimer* m_restingPoll;
    QRect m_watched;
    bool m_started = false;
    bool m_sampleDue = false;
    bool m_canRest = false; // the screen reports its changes
    int m_idleTicks = 0;
};
