#include "widgets/RaisedLabel.h"

#include <QPainter>

RaisedLabel::RaisedLabel(const QString& text, QColor shadowColor, QWidget* parent)
    : QLabel(text, parent)
    , m_shadowColor(shadowColor)
    , m_highlightColor(palette().color(QPalette::Light))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RaisedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // The text sits one pixel in from the top-left, so that the highlight above it is not cut off.
    const QRect textArea = contentsRect().adjusted(1, 1, -1, -1);
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    painter.setPen(m_highlightColor);
    painter.drawText(textArea.translated(-1, -1), flags, text());
    painter.setPen(m_shadowColor);
    painter.drawText(textArea.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea, flags, text());
}
