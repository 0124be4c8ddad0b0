/*
 * Turns the raw mouse events of the swatches into pressed, moved and released signals that carry a
 * swatch number. The event filter tracks the dragged swatch, and movement and frameOver share the
 * single-shot m_frame timer to limit how often moved is sent.
 */
#include "ui/capture/SwatchDrag.h"

#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

SwatchDrag::SwatchDrag(std::vector<QWidget*> swatches, QObject* parent)
    : QObject(parent)
    , m_swatches(std::move(swatches))
{
    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &SwatchDrag::frameOver);
    for (QWidget* swatch : m_swatches)
        swatch->installEventFilter(this);
}

int SwatchDrag::frameMilliseconds() const
{
    const QScreen* screen = m_swatches.empty() ? nullptr : m_swatches.front()->screen();
    const double rate = screen ? screen->refreshRate() : 0.0;
    const double hertz = rate >= 1.0 ? rate : 60.0;
    // 60 Hz gives 1000 / 60 = 16.67, rounded to 17 ms; the lower bound keeps a very high rate from
    // giving a zero interval.
    return std::max(1, static_cast<int>(std::lround(1000.0 / hertz)));
}

int SwatchDrag::swatchNumber(QObject* watched) const
{
    for (std::size_t i = 0; i < m_swatches.size(); ++i)
        if (m_swatches[i] == watched)
            return static_cast<int>(i) + 1;
    return 0;
}

bool SwatchDrag::eventFilter(QObject* watched, QEvent* event)
{
    const int swatch = swatchNumber(watched);
    if (swatch == 0)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton)
            m_dragging = swatch;
        Q_EMIT pressed(swatch, button);
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging == swatch)
            movement();
        return true;
    case QEvent::MouseButtonRelease: {
        // The grab ends with the release, before the release is handled.
        if (m_movePending)
            frameOver();
        // Cleared only after the waiting movement is reported, because frameOver does nothing once
        // m_dragging is 0. That report starts the timer again, hence the stop below.
        m_dragging = 0;
        m_movePending = false;
        m_frame.stop();
        Q_EMIT released(swatch, static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    default:
        return false;
    }
}

void SwatchDrag::movement()
{
    if (m_frame.isActive()) {
        m_movePending = true;
        return;
    }
    m_frame.start(frameMilliseconds());
    Q_EMIT moved(m_dragging);
}

void SwatchDrag::frameOver()
{
    // With nothing waiting the timer stays stopped, so the next movement is reported at once.
    if (!m_movePending || m_dragging == 0)
        return;
    m_movePending = false;
    m_frame.start(frameMilliseconds());
    Q_EMIT moved(m_dragging);
}
