/*
 * Draws a border, caption bar and client view inside a window and keeps them fitted to its size.
 * Size changes made through the frame fix the window's size and lay out at once, while the event
 * filter catches resizes from elsewhere. The fixed size doubles as the designed size: the filter
 * compares against it and queues a return to it when the window has drifted. Rolling up goes the
 * same way, with the former height remembered as both the state and the way back.
 */
#include "widgets/FramelessFrame.h"

#include "widgets/CaptionBar.h"
#include "widgets/ScreenGeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

// With borders of 2 the bar has to be 25 high to make 29.
static_assert(FramelessFrame::FrameHeight == 2 * FramelessFrame::BorderWidth + CaptionBar::BarHeight);

FramelessFrame::FramelessFrame(QWidget* window, Border border)
    : QWidget(window)
    , m_window(window)
    , m_captionBar(new CaptionBar(
          this, border == Border::Dialog ? CaptionBar::Buttons::CloseOnly : CaptionBar::Buttons::RollUpMinimizeClose))
    , m_clientView(new QWidget(this))
{
    setObjectName(QStringLiteral("frame"));
    m_clientView->setObjectName(QStringLiteral("clientView"));
    connect(m_captionBar, &CaptionBar::closeClicked, this, &FramelessFrame::closeClicked);
    connect(m_captionBar, &CaptionBar::minimizeClicked, window, &QWidget::showMinimized);
    connect(m_captionBar, &CaptionBar::rollUpClicked, this, &FramelessFrame::toggleRollUp);
    window->installEventFilter(this);
    // Needs both children, so it comes after they are made.
    layOut();
}

void FramelessFrame::setOuterSize(QSize size)
{
    // Sets minimum and maximum alike, which is how the event filter recognises a designed size.
    m_window->setFixedSize(size);
    // A hidden window gets its resize event only when shown; the client must follow at once.
    layOut();
}

void FramelessFrame::setOuterHeight(int height)
{
    // Cleared before the resize, so that listeners to clientViewResized already find the window
    // not rolled up.
    m_heightBeforeRollUp = 0;
    m_captionBar->setRolledUp(false);
    setOuterSize(QSize(m_window->width(), height));
}

void FramelessFrame::toggleRollUp()
{
    if (!isRolledUp()) {
        const int unrolledHeight = m_window->height();
        setOuterSize(QSize(m_window->width(), FrameHeight));
        m_heightBeforeRollUp = unrolledHeight;
        m_captionBar->setRolledUp(true);
    } else {
        // Passed by value, so the height survives the reset to 0 inside the call.
        setOuterHeight(m_heightBeforeRollUp);
    }
}

bool FramelessFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        layOut();
        // Moved to a monitor of another scale, the native window keeps its device size, so Qt gives it another
        // size in its own pixels: it goes back to the designed one, drawn at the new scale.
        if (m_window->size() != m_window->minimumSize() && m_window->minimumSize() == m_window->maximumSize())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Several resizes may each have queued this call; the first restores the size
                    // and the rest stop here.
                    if (m_window->size() == m_window->minimumSize())
                        return;
                    // Read before the resize below, which may shift the window.
                    const QPoint device
                        = m_placement ? ScreenGeometry::devicePosition(*m_window, *m_placement) : QPoint();
                    m_window->resize(m_window->minimumSize());
                    // While the caption is dragged the drag places the window.
                    if (m_placement && QGuiApplication::mouseButtons() == Qt::NoButton
                        && ScreenGeometry::devicePosition(*m_window, *m_placement) != device)
                        ScreenGeometry::moveToDevice(*m_window, device, *m_placement);
                },
                Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void FramelessFrame::layOut()
{
    const int width = m_window->width();
    const int height = m_window->height();
    setGeometry(0, 0, width, height);
    m_captionBar->setGeometry(BorderWidth, BorderWidth, width - 2 * BorderWidth, CaptionBar::BarHeight);
    // A window of 300 by 200 leaves a client of 296 by 171; rolled up to 29, its height is 0.
    const QSize clientSize(qMax(0, width - 2 * BorderWidth), qMax(0, height - FrameHeight));
    m_clientView->setGeometry(
        BorderWidth, BorderWidth + CaptionBar::BarHeight, clientSize.width(), clientSize.height());
    // Sent on every layout, even at an unchanged size, so listeners must bear repeats.
    Q_EMIT clientViewResized(clientSize);
}

void FramelessFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(120, 144, 180));
    painter.setPen(QColor(70, 90, 125));
    // A one-pixel outline reaches a pixel past its rectangle at the right and bottom, hence the
    // smaller one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
