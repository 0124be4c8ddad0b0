#include "widgets/PictureBox.h"

#include "platform/WindowPainter.h"
#include "widgets/DirectPainting.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture;
    pictureChanged();
}

QImage& PictureBox::canvas()
{
    if (m_picture.isNull()) {
        m_picture = QImage(size(), QImage::Format_RGB32);
        m_picture.fill(Qt::white);
    }
    return m_picture;
}

bool PictureBox::coversControl() const
{
    return !m_picture.hasAlphaChannel()
        && QRect(QPoint(0, 0), m_picture.deviceIndependentSize().toSize()).contains(rect());
}

void PictureBox::pictureChanged()
{
    // A picture that covers the control hides what lies beneath: Qt need not paint that first, and it can
    // be drawn on its own, straight into the control's window.
    const bool covers = coversControl();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
    if (covers && DirectPainting::draw(*this, m_painter, m_picture))
        return;
    update();
}

void PictureBox::paintDirectly(Platform::WindowPainter& painter)
{
    m_painter = &painter;
    DirectPainting::makeNative(*this, painter);
}

void PictureBox::clear()
{
    if (m_picture.isNull())
        return;
    m_picture = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}
