#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace Platform {
class Clock;
class Timer;
} // namespace Platform

class QScreen;

// The new-version popup: a frameless window that slides out of the task bar's edge of the work area,
// stays on top for a while without taking the keyboard focus, and slides back. A click on it closes it
// at once and reports the click.
class MSNVersion : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize PopupSize { 258, 165 };
    // Gap between the popup and the task bar's edge, and between the popup and the side of the work area.
    static constexpr int EdgeGap = 2;
    static constexpr int SideGap = 0;

    struct Timings {
        int stepMs = 25; // one slide step
        int stepPixels = 9; // how far one step slides
        int stayMs = 10000; // fully shown before it slides back
    };

    // Where the task bar is, read from the difference between the screen and its work area.
    enum class TaskBarEdge { None, Bottom, Top, Left, Right };

    // The slide and the stay run on timers of `clock`, which outlives the popup.
    explicit MSNVersion(Platform::Clock& clock);
    MSNVersion(Platform::Clock& clock, Timings timings);
    ~MSNVersion() override;

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    void setText(const QString& text);

    // Shows the popup in the corner of the work area of `screen` (the monitor of the main window; the
    // primary one when null) next to the task bar (bottom right without one) and starts sliding it out; a
    // popup already up starts again from there.
    void showPopup(const QScreen* screen = nullptr);
    void showPopup(const QRect& screen, const QRect& workArea);
    // Hides the popup at once and stops its timers.
    void closePopup();

    // The area of the drawn text, in the coordinates of the fully shown popup; empty without text.
    QRect textBounds() const;

    static TaskBarEdge taskBarEdge(const QRect& screen, const QRect& workArea);
    // The fully shown popup: in the work area's corner next to the task bar.
    static QRect shownGeometry(TaskBarEdge edge, const QRect& workArea, QSize size);
    // The window while `extent` pixels of the popup (from 1 to its full depth) have come out of the edge.
    static QRect slideGeometry(TaskBarEdge edge, const QRect& shown, int extent);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void slideStep();
    void stayOver();
    enum class Phase { Hidden, SlidingOut, Staying, SlidingIn };

    int fullExtent() const;
    void applyExtent();
    // Where the fully shown popup's top-left corner lies in the window while it slides.
    QPoint contentOffset() const;

    QString m_title;
    QString m_text;
    Timings m_timings;
    std::unique_ptr<Platform::Timer> m_slideTimer;
    std::unique_ptr<Platform::Timer> m_stayTimer;
    Phase m_phase = Phase::Hidden;
    TaskBarEdge m_edge = TaskBarEdge::None;
    QRect m_shown;
    int m_extent = 0;
};
