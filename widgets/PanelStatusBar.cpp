#include "widgets/PanelStatusBar.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int PanelGap = 2;
constexpr int TextMargin = 2;
// No panel of a status bar shows this many characters, nor should a tooltip; a text from outside (the
// notice page) may be far longer, and measuring all of it on every paint would cost for nothing.
constexpr qsizetype LongestMeasured = 1024;

QString measurable(const QString& text)
{
    return text.size() > LongestMeasured ? text.left(LongestMeasured) + QChar(0x2026) : text;
}
} // namespace

PanelStatusBar::PanelStatusBar(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent() fills the whole bar, so what lies beneath it is never painted: while the window is collapsed
    // that is the mixer row, whose labels would otherwise load their Song face for pixels no one sees.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PanelStatusBar::addPanel(int width, const QString& text)
{
    m_panels.append({ width, text, {}, {} });
    update();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
    if (m_panels.at(index).text == text)
        return;
    m_panels[index].text = text;
    update();
}

void PanelStatusBar::setPanelOverlay(int index, const QString& text, const QString& toolTip)
{
    Panel& panel = m_panels[index];
    if (panel.overlay == text && panel.overlayToolTip == toolTip)
        return;
    panel.overlay = text;
    panel.overlayToolTip = text.isEmpty() ? QString() : toolTip;
    update();
}

const QString& PanelStatusBar::displayedText(int index) const
{
    const Panel& panel = m_panels.at(index);
    return panel.overlay.isEmpty() ? panel.text : panel.overlay;
}

QRect PanelStatusBar::panelFrame(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_panels[i].width;
    const bool last = index == m_panels.size() - 1;
    const int width = last ? qMax(0, this->width() - left) : m_panels[index].width;
    return QRect(left, PanelGap, width - PanelGap, height() - PanelGap);
}

PanelStatusBar::ShownText PanelStatusBar::shownText(int index) const
{
    // A bar wider than what its window shows of it (the last panel reaches to its end) fits its texts into
    // the part on screen, so a shortened text ends with its ellipsis in view.
    const QRect onScreen = isVisible() ? visibleRegion().boundingRect() : rect();
    ShownText shown { (panelFrame(index) & onScreen).adjusted(TextMargin, 0, -TextMargin, 0), font(),
        measurable(displayedText(index)) };
    const int room = shown.area.width();
    int pixels = shown.font.pixelSize() > 0 ? shown.font.pixelSize() : QFontInfo(shown.font).pixelSize();
    while (QFontMetrics(shown.font).horizontalAdvance(shown.text) > room && pixels > SmallestFontPixels)
        shown.font.setPixelSize(--pixels);
    const QFontMetrics metrics(shown.font);
    if (metrics.horizontalAdvance(shown.text) > room) {
        // Whole characters only, then the ellipsis; the tooltip has the rest.
        shown.text = metrics.elidedText(shown.text, Qt::ElideRight, room);
        shown.shortened = true;
    }
    return shown;
}

bool PanelStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < m_panels.size(); ++i) {
            if (!panelFrame(i).contains(help->pos()))
                continue;
            if (!m_panels[i].overlayToolTip.isEmpty()) {
                QToolTip::showText(help->globalPos(), m_panels[i].overlayToolTip, this, panelFrame(i));
                return true;
            }
            if (shownText(i).shortened) {
                QToolTip::showText(help->globalPos(), measurable(displayedText(i)), this, panelFrame(i));
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void PanelStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(event->position().toPoint().x());
    QWidget::mouseReleaseEvent(event);
}

void PanelStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    // Opaque: the bar lies over the mixer row while the window is collapsed.
    painter.fillRect(rect(), colors.color(QPalette::Button));
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect frame = panelFrame(i);
        painter.setPen(colors.color(QPalette::Dark));
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(colors.color(QPalette::Light));
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
        const ShownText shown = shownText(i);
        painter.setPen(colors.color(QPalette::WindowText));
        painter.setFont(shown.font);
        painter.drawText(shown.area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown.text);
    }
}
