/*
 * Implements the timer interface over QTimer: QtClock hands out stopped timers, and a timeout
 * reaches the stored handler through the event loop of the timer's thread.
 */
#include "platform/Clock.h"

#include <QString>
#include <QTimer>

namespace Platform {

namespace {

class QtTimer : public Timer {
public:
    explicit QtTimer(const QString& name)
    {
        m_timer.setObjectName(name);
        m_timer.setTimerType(Qt::PreciseTimer);
        // Looks the handler up at each timeout, so one set while the timer runs takes effect at
        // the next; with none set, the timeout does nothing.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_handler)
                m_handler();
        });
    }
    void setHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
    void start(Duration interval, bool singleShot) override
    {
        m_timer.setSingleShot(singleShot);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    Duration interval() const override { return m_timer.intervalAsDuration(); }

private:
    QTimer m_timer;
    std::function<void()> m_handler;
};

} // namespace

std::unique_ptr<Timer> QtClock::createTimer(const QString& name)
{
    return std::make_unique<QtTimer>(name);
}

} // namespace Platform
