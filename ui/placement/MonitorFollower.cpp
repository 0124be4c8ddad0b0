#include "ui/placement/MonitorFollower.h"

#include "core/program/ScreenLayout.h"
#include "platform/WindowPlacement.h"
#include "widgets/ScreenGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

MonitorFollower::MonitorFollower(
    QWidget& window, Platform::WindowPlacement& placement, Platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_placement(placement)
    , m_settle(clock.createTimer(QStringLiteral("monitorSettle")))
{
    m_settle->setHandler([this] { settle(); });
    m_window.installEventFilter(this);
}

MonitorFollower::~MonitorFollower() = default;

void MonitorFollower::settle()
{
    QWindow* handle = m_window.windowHandle();
    const WId id = m_window.internalWinId();
    const QSize designed = m_window.minimumSize();
    if (!m_window.isVisible() || handle == nullptr || id == 0 || designed != m_window.maximumSize())
        return;
    // A caption drag moves the window until the button comes up.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_settle->start(SettleTime, true);
        return;
    }
    const std::optional<QRect> real = m_placement.geometry(id);
    const QList<QScreen*> screens = QGuiApplication::screens();
    const qsizetype current = screens.indexOf(handle->screen());
    if (!real || current < 0)
        return;
    std::vector<ScreenLayout::Point> sizes;
    for (const QScreen* screen : screens) {
        // Qt sizes a native window at the device pixels nearest to its scaled size.
        const double scale = screen->devicePixelRatio();
        sizes.push_back({ static_cast<int>(std::lround(designed.width() * scale)),
            static_cast<int>(std::lround(designed.height() * scale)) });
    }
    const std::optional<ScreenLayout::Settled> settled
        = ScreenLayout::settleAfterMove({ real->x(), real->y(), real->width(), real->height() },
            static_cast<std::size_t>(current), ScreenGeometry::deviceMonitors(), sizes);
    if (!settled)
        return;
    const ScreenLayout::Point size = sizes[settled->monitor];
    const QRect target(settled->topLeft.x, settled->topLeft.y, size.x, size.y);
    const bool otherMonitor = settled->monitor != static_cast<std::size_t>(current);
    if (!otherMonitor && target == *real) {
        m_putRightFrom.reset();
        return;
    }
    const std::pair<QRect, qsizetype> from { *real, current };
    if (m_putRightFrom == from)
        return;
    m_putRightFrom = from;
    // Qt keeps the monitor a window is put on as long as the window's middle stays on it, which the settled
    // place and size make sure of; the window system's report of them brings Qt's own geometry along.
    if (otherMonitor)
        handle->setScreen(screens[static_cast<qsizetype>(settled->monitor)]);
    m_placement.setGeometry(id, target);
}

bool MonitorFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
            m_settle->start(SettleTime, true);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
