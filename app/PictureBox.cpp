/*
 * Shows an image at its own size from the top left corner, and paints nothing while it has none.
 * Code that draws into canvas() calls pictureChanged() afterwards to have the result shown.
 */
#include "app/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

QImage& PictureBox::canvas()
{
    // The first use makes a white image of the widget's present size; a later resize does not
    // change it.
    if (m_picture.isNull()) {
        m_picture = QImage(size(), QImage::Format_RGB32);
        m_picture.fill(Qt::white);
    }
    return m_picture;
}

void PictureBox::pictureChanged()
{
    update();
}

void PictureBox::clear()
{
    if (m_picture.isNull())
        return;
    m_picture = QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}
