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
    if (covers && drawDirectly())
        return;
    update();
}

void PictureBox::fill(QRgb color)
{
    canvas().fill(color);
    const bool covers = coversControl();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
    if (covers && drawDirectly(color))
        return;
    update();
}

bool PictureBox::drawDirectly(std::optional<QRgb> color)
{
    if (!DirectPainting::canDraw(*this, m_painter))
        return false;
    const bool oneToOne = devicePixelRatio() == 1 && m_picture.devicePixelRatio() == 1;
    if (oneToOne && color)
        return DirectPainting::fill(*this, m_painter, DirectPainting::deviceRect(*this), *color);
    if (oneToOne)
        return DirectPainting::draw(*this, m_painter, m_picture);
    // At another scale the picture is drawn as a repaint draws it, into the window's device pixels, where that
    // gives the repaint's very pixels: none of the window is left to what lies beneath.
    if (!DirectPainting::drawsExactly(devicePixelRatio()))
        return false;
    if (!m_frame.fit(*this) || m_picture.size() != m_coveringSize) {
        m_coveringSize = m_frame.coveredBy(m_picture) ? m_picture.size() : QSize();
        if (m_coveringSize.isEmpty())
            return false;
    }
    // One colour over the whole window is that colour wherever Qt's scaling puts the picture.
    if (color)
        return DirectPainting::fill(*this, m_painter, m_frame.rect(), *color);
    QPainter painter;
    m_frame.begin(painter, m_frame.rect());
    painter.drawImage(0, 0, m_picture);
    painter.end();
    return DirectPainting::draw(*this, m_painter, m_frame.picture(m_frame.rect()));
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
