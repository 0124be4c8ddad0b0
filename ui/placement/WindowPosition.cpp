#include "ui/placement/WindowPosition.h"

#include "core/program/MainFormRules.h"
#include "core/program/ScreenLayout.h"
#include "widgets/ScreenGeometry.h"

#include <QEvent>
#include <QWidget>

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
    // A window that would show on no monitor (one that is gone) opens on the nearest one.
    const ScreenLayout::Point placed = ScreenLayout::placeStoredWindow(
        { MainFormRules::PlaceableCoordinate(stored.x()), MainFormRules::PlaceableCoordinate(stored.y()) },
        { size.width(), size.height() }, ScreenGeometry::deviceMonitors());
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
