#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

namespace Platform {
class WindowPlacement;
}

// The main window's position in device pixels (as the X server has them), so that a change of scale keeps
// the window still: where the stored Left and Top open it (on the nearest monitor when theirs is gone; the
// default place wholly inside its monitor's work area), the same pixel again once the native window exists,
// and what to store at the close.
class WindowPosition : public QObject {
    Q_OBJECT

public:
    // Both outlive the part; it watches `window`'s first show.
    WindowPosition(QWidget& window, Platform::WindowPlacement& placement, QObject* parent = nullptr);

    // Places the window of outer size `size` (scaled pixels) from the stored Left and Top.
    void open(QPoint stored, QSize size);

    QPoint stored() const { return m_stored; } // Left and Top as the settings file holds them
    QPoint placed() const { return m_placed; } // where open() put the window, in device pixels
    QPoint current() const; // where the window stands now, in device pixels

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    Platform::WindowPlacement& m_placement;
    QPoint m_stored;
    QPoint m_placed;
    bool m_opened = false;
    bool m_placedOnShow = false;
};
