/*
 * Draws a popup that slides out of one edge of the work area, stays and slides back, driven by two
 * timers and a phase. showPopup fixes the edge and the final rectangle; slideStep then grows
 * m_extent to its full value and hands over to the stay timer, whose stayOver turns the direction
 * round until closePopup hides the window. Each step resizes the window itself, so painting and
 * mouse hits go through contentOffset to find the full-size picture inside it.
 */
#include "ui/online/MSNVersion.h"

#include "core/color/ExColor.h"
#include "platform/Clock.h"
#include "widgets/Fonts.h"
#include "widgets/UiColor.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

constexpr ExColor::TColor GradientTop = 16764057; // light blue
constexpr int FontPixels = 12;
constexpr int TitleHeight = 24;
constexpr int Padding = 8;

// For the 258 by 165 popup this gives x 8, y 28, width 242 and height 129, which leaves 8 pixels
// free below the text.
QRect textArea()
{
    return QRect(Padding, TitleHeight + Padding / 2, MSNVersion::PopupSize.width() - 2 * Padding,
        MSNVersion::PopupSize.height() - TitleHeight - Padding * 3 / 2);
}

} // namespace

MSNVersion::MSNVersion(Platform::Clock& clock)
    : MSNVersion(clock, Timings {})
{
}

MSNVersion::MSNVersion(Platform::Clock& clock, Timings timings)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_title(QStringLiteral("版本提醒"))
    , m_text(QStringLiteral("发现新版本点击下载"))
    , m_timings(timings)
    , m_slideTimer(clock.createTimer(QStringLiteral("popupSlide")))
    , m_stayTimer(clock.createTimer(QStringLiteral("popupStay")))
{
    setObjectName(QStringLiteral("MSNVersion"));
    setWindowTitle(m_title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    Fonts::setSongTi(*this, Fonts::songTi(FontPixels));
    m_slideTimer->setHandler([this] { slideStep(); });
    m_stayTimer->setHandler([this] { stayOver(); });
}

// Defined here because the header only declares Timer, and the unique_ptr members need the full
// type to destroy it.
MSNVersion::~MSNVersion() = default;

void MSNVersion::setText(const QString& text)
{
    m_text = text;
    update();
}

void MSNVersion::showPopup(const QScreen* screen)
{
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    showPopup(screen->geometry(), screen->availableGeometry());
}

void MSNVersion::showPopup(const QRect& screen, const QRect& workArea)
{
    // A popup may still be in its stay; its pending timer would turn the new slide round halfway.
    m_stayTimer->stop();
    m_edge = taskBarEdge(screen, workArea);
    m_shown = shownGeometry(m_edge, workArea, PopupSize);
    m_extent = 0;
    m_phase = Phase::SlidingOut;
    // The first step is taken at once, so the window appears without waiting for a timer period.
    slideStep();
    m_slideTimer->start(std::chrono::milliseconds(m_timings.stepMs));
}

void MSNVersion::closePopup()
{
    m_slideTimer->stop();
    m_stayTimer->stop();
    m_phase = Phase::Hidden;
    m_extent = 0;
    hide();
}

QRect MSNVersion::textBounds() const
{
    if (m_text.isEmpty())
        return QRect();
    // Uses the rectangle and flags that paintEvent draws the text with, so the clickable area
    // matches the wrapped text.
    return fontMetrics().boundingRect(textArea(), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

// The first difference found wins, bottom and top before the sides. A 1920 by 1080 screen with a
// work area 1040 high, both at the origin, has bottoms 1079 and 1039 and gives Bottom; equal
// rectangles give None.
MSNVersion::TaskBarEdge MSNVersion::taskBarEdge(const QRect& screen, const QRect& workArea)
{
    if (workArea.bottom() < screen.bottom())
        return TaskBarEdge::Bottom;
    if (workArea.top() > screen.top())
        return TaskBarEdge::Top;
    if (workArea.left() > screen.left())
        return TaskBarEdge::Left;
    if (workArea.right() < screen.right())
        return TaskBarEdge::Right;
    return TaskBarEdge::None;
}

QRect MSNVersion::shownGeometry(TaskBarEdge edge, const QRect& workArea, QSize size)
{
    // x + width is used since QRect::right() is one less. For a 1920 by 1040 work area at the
    // origin, right is 1662 and bottom 875, so the Bottom case puts the popup at (1662, 873).
    const int right = workArea.x() + workArea.width() - size.width();
    const int bottom = workArea.y() + workArea.height() - size.height();
    switch (edge) {
    case TaskBarEdge::Top:
        return QRect(QPoint(right - SideGap, workArea.y() + EdgeGap), size);
    case TaskBarEdge::Left:
        return QRect(QPoint(workArea.x() + EdgeGap, bottom - SideGap), size);
    case TaskBarEdge::Right:
        return QRect(QPoint(right - EdgeGap, bottom - SideGap), size);
    case TaskBarEdge::Bottom:
    case TaskBarEdge::None:
        break;
    }
    return QRect(QPoint(right - SideGap, bottom - EdgeGap), size);
}

// The side at the task bar stays put while the opposite one moves. With `shown` at (1662, 873),
// 258 by 165, and an extent of 9, Bottom gives y 1029 and height 9.
QRect MSNVersion::slideGeometry(TaskBarEdge edge, const QRect& shown, int extent)
{
    switch (edge) {
    case TaskBarEdge::Top:
        return QRect(shown.x(), shown.y(), shown.width(), extent);
    case TaskBarEdge::Left:
        return QRect(shown.x(), shown.y(), extent, shown.height());
    case TaskBarEdge::Right:
        return QRect(shown.x() + shown.width() - extent, shown.y(), extent, shown.height());
    case TaskBarEdge::Bottom:
    case TaskBarEdge::None:
        break;
    }
    return QRect(shown.x(), shown.y() + shown.height() - extent, shown.width(), extent);
}

void MSNVersion::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(contentOffset());
    const QRect whole(QPoint(0, 0), PopupSize);
    QLinearGradient gradient(0, 0, 0, PopupSize.height());
    gradient.setColorAt(0, UiColor::toQColor(GradientTop));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(whole, gradient);
    painter.setPen(QColor(120, 150, 190));
    // The pen draws the right and bottom lines one pixel beyond the rectangle, so it is shrunk to
    // keep them inside the popup.
    painter.drawRect(whole.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::red);
    painter.drawText(
        QRect(Padding, 0, PopupSize.width() - 2 * Padding, TitleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea(), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

void MSNVersion::mouseMoveEvent(QMouseEvent* event)
{
    const bool overText = textBounds().contains(event->position().toPoint() - contentOffset());
    setCursor(overText ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MSNVersion::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The widget that took the press also gets a release outside it; letting go there cancels the
    // click.
    if (!rect().contains(at))
        return;
    // The text answers the left button only; the title and the background answer any button.
    if (event->button() != Qt::LeftButton && textBounds().contains(at - contentOffset()))
        return;
    // Closed before the signal, so a handler that shows the popup again is not undone.
    closePopup();
    Q_EMIT clicked();
}

void MSNVersion::slideStep()
{
    if (m_phase == Phase::SlidingOut) {
        // The clamp makes the last step land exactly on the full extent, which the test below
        // compares with: 18 steps of 9 reach 162, and the 19th adds the remaining 3 to make 165.
        m_extent = std::min(m_extent + m_timings.stepPixels, fullExtent());
        applyExtent();
        if (m_extent == fullExtent()) {
            m_slideTimer->stop();
            m_phase = Phase::Staying;
            m_stayTimer->start(std::chrono::milliseconds(m_timings.stayMs), true);
        }
    } else if (m_phase == Phase::SlidingIn) {
        m_extent -= m_timings.stepPixels;
        // An extent of zero or less never becomes a geometry; closePopup stops the slide timer and
        // resets the phase instead.
        if (m_extent <= 0)
            closePopup();
        else
            applyExtent();
    }
}

void MSNVersion::stayOver()
{
    m_phase = Phase::SlidingIn;
    m_slideTimer->start(std::chrono::milliseconds(m_timings.stepMs));
}

int MSNVersion::fullExtent() const
{
    const bool sideways = m_edge == TaskBarEdge::Left || m_edge == TaskBarEdge::Right;
    return sideways ? PopupSize.width() : PopupSize.height();
}

void MSNVersion::applyExtent()
{
    setGeometry(slideGeometry(m_edge, m_shown, m_extent));
    // Shown only once the geometry is set, so the window first appears as the narrow strip and not
    // at full size.
    if (!isVisible())
        show();
    update();
}

// At the top and left edges the window's origin is fixed, so the picture has to move: a Top window
// 9 pixels high gets the offset -156 and shows the popup's lowest strip, and a click at y 5 means
// popup y 161. At the other edges the window's origin moves and the picture starts at 0.
QPoint MSNVersion::contentOffset() const
{
    if (m_edge == TaskBarEdge::Top)
        return QPoint(0, height() - PopupSize.height());
    if (m_edge == TaskBarEdge::Left)
        return QPoint(width() - PopupSize.width(), 0);
    return QPoint(0, 0);
}
