#pragma once

#include "core/palettes/PaletteGeometry.h"

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

class FramelessFrame;
class QComboBox;
class QFrame;
class QScreen;
class RaisedLabel;

namespace Platform {
class WindowPlacement;
}

// The standard palette window: one of the four standard palettes as a grid of colour cells, each showing
// its colour's hint, chosen in the selector at the top. It keeps itself docked beside the window it
// follows, on the monitor that window is on: whenever that window moves or changes size, a monitor comes,
// goes or changes size, or this window is moved or resized, the docking rule puts it back. Between such events nothing
// runs.
class TFormColor : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 394;
    // The outer size at creation: the height the selector gives the web-safe palette, selected from the start.
    static constexpr QSize CreationSize { 398, 355 };

    // Created hidden. `owner` owns the window (it is freed with it) and is the window it docks beside.
    // `placement`, when given, outlives the window: both windows are then read and placed on the window
    // system's device pixels, else through Qt's coordinates alone.
    explicit TFormColor(QWidget* owner, Platform::WindowPlacement* placement = nullptr);
    ~TFormColor() override;

    // The window this one docks beside; the owner unless told otherwise, nothing once it is gone.
    QWidget* dockTarget() const { return m_dockTarget; }
    void setDockTarget(QWidget* target);

    // The menu command's placement: beside the followed window on the side away from the screen's middle,
    // the web-safe palette's height, and the web-safe palette selected. The docking rule takes over from
    // the next turn of the event loop.
    void placeForMenuCommand();

    // Applies the docking rule now.
    void dockBesideTarget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void FormCreate();
    void bsSkinComboBox1Change(int index);
    void followScreen(QScreen* screen);

private:
    void dockAfterOwnChange();
    // The followed window and the work area of the monitor it is on, in device pixels, and that monitor's
    // scale; nullopt without a monitor.
    struct DockFrame {
        PaletteGeometry::Rect target;
        PaletteGeometry::Rect workArea;
        double scale = 1.0;
    };
    std::optional<DockFrame> dockFrame() const;
    // Where this window stands in device pixels, and a move there.
    QPoint devicePosition() const;
    void moveToDevice(QPoint at);

    FramelessFrame* m_frame;
    QPointer<QWidget> m_dockTarget;
    Platform::WindowPlacement* m_placement;
    // Coalesces this window's own move and resize events into one docking step.
    QTimer m_ownChangeDock;
    // Where this window stood (device pixels) when a docking step last had to put it back: a window manager that keeps
    // it there must not make us ask again and again.
    std::optional<QPoint> m_putBackFrom;

    RaisedLabel* RzLabel5 = nullptr; // "选择色盘类型"
    QComboBox* bsSkinComboBox1 = nullptr; // the palette selector
    std::array<QFrame*, 4> m_panels {}; // Panel1..Panel4, the cells of palettes 0..3
};
