/*
 * Paints a filled rectangle with an outline from two stored colours; the setters schedule the
 * repaint.
 */
#include "widgets/ShapeBox.h"

#include <QPainter>

ShapeBox::ShapeBox(QColor penColor, QColor brushColor, QWidget* parent)
    : QWidget(parent)
    , m_penColor(penColor)
    , m_brushColor(brushColor)
{
}

void ShapeBox::setBrushColor(QColor color)
{
    if (color == m_brushColor)
        return;
    m_brushColor = color;
    update();
}

void ShapeBox::setColors(QColor penColor, QColor brushColor)
{
    m_penColor = penColor;
    m_brushColor = brushColor;
    update();
}

void ShapeBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_brushColor);
    painter.setPen(m_penColor);
    // One less each way, since the outline would otherwise fall outside the widget on the right
    // and bottom.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
