#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

class QWidget;

// The mouse on the nine swatches, for the swatch drag. A left-button press on a swatch starts a drag: Qt's
// implicit grab then delivers every movement to that swatch, wherever the pointer is on the screen, until
// the release. Movements of a drag are coalesced to at most one per display frame: the first after a
// quiet frame is reported at once, later ones when the frame is over; a release reports a movement still
// waiting first. Presses and releases of any button are reported as they come.
class SwatchDrag : public QObject {
    Q_OBJECT

public:
    // swatches[n - 1] is swatch n; they outlive the object.
    SwatchDrag(std::vector<QWidget*> swatches, QObject* parent = nullptr);

    // True from a left-button press on a swatch to the next release.
    bool isDragging() const { return m_dragging != 0; }
    // The length of a frame, from the refresh rate of the swatches' screen (60 Hz when unknown).
    int frameMilliseconds() const;

Q_SIGNALS:
    void pressed(int swatch, Qt::MouseButton button);
    void moved(int swatch);
    void released(int swatch, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int swatchNumber(QObject* watched) const;
    void movement();
    void frameOver();

    std::vector<QWidget*> m_swatches;
    QTimer m_frame;
    int m_dragging = 0; // the swatch of the drag, 0 while none
    bool m_movePending = false;
};
