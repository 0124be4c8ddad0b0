/*
 * Paints a row of sunken text panels and keeps their widths and texts in a list. Adding a panel or
 * changing its text only schedules a repaint; paintEvent then lays the panels out afresh from left
 * to right, so a resized bar needs no stored positions.
 */
#include "app/PanelStatusBar.h"

#include <QPainter>

namespace {
constexpr int PanelGap = 2;
constexpr int TextMargin = 2;
} // namespace

PanelStatusBar::PanelStatusBar(QWidget* parent)
    : QWidget(parent)
{
}

void PanelStatusBar::addPanel(int width, const QString& text)
{
    m_panels.append({ width, text });
    update();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    // The index must belong to a panel already added. An unchanged text returns early and costs no
    // repaint.
    if (m_panels.at(index).text == text)
        return;
    m_panels[index].text = text;
    update();
}

void PanelStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    // Opaque: the bar lies over the mixer row while the window is collapsed.
    painter.fillRect(rect(), colors.color(QPalette::Button));
    int left = 0;
    for (qsizetype i = 0; i < m_panels.size(); ++i) {
        const bool last = i == m_panels.size() - 1;
        // The last panel takes what is left, but never less than 0. In a bar 433 wide, after
        // panels of 100 and 120, it starts at 220 and gets 213.
        const int width = last ? qMax(0, this->width() - left) : m_panels[i].width;
        // The gap is taken from the right and the top: a panel of 100 draws a frame 98 wide.
        const QRect frame(left, PanelGap, width - PanelGap, height() - PanelGap);
        // Dark edges at the top and left with light ones at the bottom and right make the panel
        // look sunken.
        painter.setPen(colors.color(QPalette::Dark));
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(colors.color(QPalette::Light));
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
        painter.setPen(colors.color(QPalette::WindowText));
        painter.drawText(
            frame.adjusted(TextMargin, 0, -TextMargin, 0), Qt::AlignVCenter | Qt::AlignLeft, m_panels[i].text);
        left += width;
    }
}
