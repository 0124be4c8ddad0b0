#pragma once

#include "widgets/DirectPainting.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace Platform {
class WindowPainter;
}

// A picture control: shows its picture at the top-left corner, or nothing (the controls beneath
// show through) while it has none.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }
    // A null image while there is no picture.
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    // The picture to draw on, created white at the control's size when there is none. Call
    // pictureChanged() after drawing.
    QImage& canvas();
    void pictureChanged();
    // Makes the picture all `color` (at the control's size when there is none) and shows it.
    void fill(QRgb color);
    // Takes the picture away.
    void clear();
    // From now on a picture that covers the control is drawn straight into a native window of its own
    // through `painter` (which outlives the control) instead of by a repaint; call before it is shown.
    void paintDirectly(Platform::WindowPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool coversControl() const;
    // Draws the picture straight into the control's window, as a fill when it is all `color`; false when it
    // cannot.
    bool drawDirectly(std::optional<QRgb> color = std::nullopt);

    QImage m_picture;
    Platform::WindowPainter* m_painter = nullptr;
    DirectPainting::WindowFrame m_frame; // the picture as drawn into the window, at a scale other than 1
    QSize m_coveringSize; // the size of pictures that cover m_frame's window; empty when not known
};
