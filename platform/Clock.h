#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QString;

namespace Platform {

// A timer made by a Clock: runs its handler from the event loop, every interval or once.
class Timer {
public:
    using Duration = std::chrono::milliseconds;

    virtual ~Timer() = default;
    virtual void setHandler(std::function<void()> handler) = 0;
    // Runs the handler `interval` from now, and every `interval` after that unless `singleShot`. Starting a
    // running timer starts it again from now.
    virtual void start(Duration interval, bool singleShot = false) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The interval of the last start; zero before the first.
    virtual Duration interval() const = 0;
};

// Where the timers of the windows come from: Qt's timers in the program, a clock that a test turns in tests.
class Clock {
public:
    virtual ~Clock() = default;
    // A stopped timer; `name` says which one it is (tests find it by that name).
    virtual std::unique_ptr<Timer> createTimer(const QString& name) = 0;
};

// Qt's timers, precise to the millisecond.
class QtClock : public Clock {
public:
    std::unique_ptr<Timer> createTimer(const QString& name) override;
};

} // namespace Platform
