#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QRect>

#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace Platform {
class WindowPlacement;
}

// Keeps a top-level window of fixed size drawn at the scale of the monitor it stands on once a move has ended.
// Qt works out a window's monitor afresh from each position report the window system sends; on a loaded machine
// it reads them late, with the size the window had at the old scale, and can leave the window drawn for the old
// monitor. Once no move, resize or change of monitor has come for SettleTime and no mouse button is held, this
// reads where the window system has the window, settles it by ScreenLayout::settleAfterMove, and, when Qt draws
// it for another monitor or the window stands elsewhere or at another size, puts Qt on that monitor and the
// window at its size there.
class MonitorFollower : public QObject {
public:
    static constexpr Platform::Timer::Duration SettleTime { 100 };

    // `window`, `placement` and `clock` outlive the part; it watches the window's moves from now on.
    MonitorFollower(
        QWidget& window, Platform::WindowPlacement& placement, Platform::Clock& clock, QObject* parent = nullptr);
    ~MonitorFollower() override;

    // Settles the window now (what the timer "monitorSettle" runs).
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    Platform::WindowPlacement& m_placement;
    std::unique_ptr<Platform::Timer> m_settle;
    // Where the window stood, and the monitor Qt drew it for, when this last had to put it right: a window
    // manager that keeps it there must not make us ask again and again.
    std::optional<std::pair<QRect, qsizetype>> m_putRightFrom;
};
