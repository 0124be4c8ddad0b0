#pragma once

#include <QSize>
#include <QWidget>

class CaptionBar;

namespace Platform {
class WindowPlacement;
}

// The frame of our frameless windows, in place of the system's: a two-pixel border, the caption bar
// (title, roll-up, minimise and close buttons; dragging it moves the window) and below it the client
// view, which holds the window's controls. It fills its window and follows the window's size; the
// window's outer size is fixed and set through the frame. Rolled up, only the caption stays in view.
// A dialog's frame offers the close button alone: it neither rolls up nor minimises.
class FramelessFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int BorderWidth = 2;
    // What the frame adds to the client's height: both borders and the caption bar.
    static constexpr int FrameHeight = 29;

    enum class Border {
        Single, // a window's fixed border
        Dialog, // a fixed dialog border
    };

    explicit FramelessFrame(QWidget* window, Border border = Border::Single);

    CaptionBar* captionBar() const { return m_captionBar; }
    // The part of the window below the caption bar and inside the borders.
    QWidget* clientView() const { return m_clientView; }

    // Fixes the window's outer size and lays the frame out at once, also while the window is hidden.
    void setOuterSize(QSize size);
    // Fixes the outer height, keeping the width; ends a roll-up.
    void setOuterHeight(int height);
    bool isRolledUp() const { return m_heightBeforeRollUp != 0; }
    // Where the window stands in device pixels, kept when it takes its designed size again on a monitor of
    // another scale (Qt would place it at the nearest of its own coordinates); `placement` outlives the frame.
    void setPlacement(Platform::WindowPlacement* placement) { m_placement = placement; }

Q_SIGNALS:
    // The caption's close button; the window decides what closing means.
    void closeClicked();
    // The client view took a new size: the window lays out what follows the visible height.
    void clientViewResized(QSize size);

public Q_SLOTS:
    // Rolls the window up to its caption, or back down to the height it had.
    void toggleRollUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();

    QWidget* m_window;
    CaptionBar* m_captionBar;
    QWidget* m_clientView;
    int m_heightBeforeRollUp = 0; // 0 while not rolled up
    Platform::WindowPlacement* m_placement = nullptr;
};
