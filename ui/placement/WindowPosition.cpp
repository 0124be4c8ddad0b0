#include "ui/placement/WindowPosition.h"

#include "core/program/MainFormRules.h"
#include "core/program/ScreenLayout.h"
#include "widgets/ScreenGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

WindowPosition::WindowPosition(QWidget& window, Platform::WindowPlacement& placement, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_placement(placement)
{
    m_window.installEventFilter(this);
}

void WindowPosition::open(QPoint stored, QSize size)
{
    m_stored = stored;
    const ScreenLayout::Point at { MainFormRules::PlaceableCoordinate(stored.x()),
        MainFormRules::PlaceableCoordinate(stored.y()) };
    // A window that would show on no monitor (one that is gone) opens on the nearest one, kept inside it at
    // the size it is drawn at there.
    const std::vector<ScreenLayout::Monitor> monitors = ScreenGeometry::deviceMonitors();
    const std::optional<std::size_t> monitor
        = ScreenLayout::monitorOf({ at.x, at.y, size.width(), size.height() }, monitors);
    const double scale
        = monitor ? QGuiApplication::screens()[static_cast<qsizetype>(*monitor)]->devicePixelRatio() : 1.0;
    const ScreenLayout::Point deviceSize { static_cast<int>(std::lround(size.width() * scale)),
        static_cast<int>(std::lround(size.height() * scale)) };
    // The default place is the program's choice, not the user's: on a small screen it would run past the
    // edges, so it is kept on its monitor. A stored position equal to it counts as it, since the close stores
    // the default back while the window has not been moved.
    const bool defaultPlace = stored == QPoint(MainFormRules::DefaultLeft, MainFormRules::DefaultTop);
    const ScreenLayout::Point placed = defaultPlace ? ScreenLayout::placeDefaultWindow(at, deviceSize, monitors)
                                                    : ScreenLayout::placeStoredWindow(at, deviceSize, monitors);
    m_placed = QPoint(placed.x, placed.y);
    m_opened = true;
    ScreenGeometry::moveToDevice(m_window, m_placed, m_placement);
}

QPoint WindowPosition::current() const
{
    return ScreenGeometry::devicePosition(m_window, m_placement);
}

bool WindowPosition::eventFilter(QObject* watched, QEvent* event)
{
    // Qt reaches only some device pixels at a fractional scale: the native window, made by the first show,
    // goes to the very one the settings name.
    if (watched == &m_window && event->type() == QEvent::Show && m_opened && !m_placedOnShow) {
        m_placedOnShow = true;
        ScreenGeometry::moveToDevice(m_window, m_placed, m_placement);
    }
    return QObject::eventFilter(watched, event);
}
