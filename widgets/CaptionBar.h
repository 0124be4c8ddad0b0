#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QToolButton;

// The caption of a frameless window: its title and the roll-up, minimise and close buttons (a dialog's:
// the close button alone). Dragging the bar with the left button moves the window it belongs to.
class CaptionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int BarHeight = 25;

    enum class Buttons {
        RollUpMinimizeClose, // a window's
        CloseOnly, // a dialog's
    };

    explicit CaptionBar(QWidget* parent, Buttons buttons = Buttons::RollUpMinimizeClose);

    // Shows the roll-up button as "roll down" while the window is rolled up.
    void setRolledUp(bool rolledUp);

Q_SIGNALS:
    void rollUpClicked();
    void minimizeClicked();
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showTitle(const QString& title);
    QToolButton* addButton(const char* name, const QString& toolTip);

    QLabel* m_title;
    QToolButton* m_rollUpButton = nullptr; // none on a dialog's caption
    QToolButton* m_minimizeButton = nullptr; // none on a dialog's caption
    QToolButton* m_closeButton;
    bool m_movingByHand = false;
    QPoint m_grabOffset; // pointer position minus window position while moving by hand
};
