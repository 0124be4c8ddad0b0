#include "widgets/DirectPainting.h"

#include "platform/WindowPainter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace DirectPainting {

namespace {

// Qt sizes a native window at the device pixels nearest to its widget's size at `scale`.
QSize deviceSize(const QWidget& widget, qreal scale)
{
    return QSize(qRound(widget.width() * scale), qRound(widget.height() * scale));
}

class ExposeRepainter;

// The expose watcher of each widget that has one: the draws of every frame look theirs up.
QHash<const QWidget*, ExposeRepainter*>& repainters()
{
    static QHash<const QWidget*, ExposeRepainter*> watchers;
    return watchers;
}

// Qt answers an expose of a window by flushing what its backing store holds there, which misses every
// picture drawn straight into the window since the last repaint: the exposed control is repainted instead.
class ExposeRepainter : public QObject {
public:
    explicit ExposeRepainter(QWidget& widget)
        : QObject(&widget)
        , m_widget(widget)
    {
        setObjectName(QStringLiteral("exposeRepainter"));
        m_widget.installEventFilter(this);
        repainters().insert(&m_widget, this);
    }
    ~ExposeRepainter() override
    {
        if (repainters().value(&m_widget) == this)
            repainters().remove(&m_widget);
    }
    ExposeRepainter(const ExposeRepainter&) = delete;
    ExposeRepainter& operator=(const ExposeRepainter&) = delete;

    // Watches the widget's window, which Qt may replace.
    void watch(QWindow* window)
    {
        if (window == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window)
            m_window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose)
            m_widget.update();
        // On a monitor of another scale Qt keeps the native window's device size and place of the old scale:
        // once the move is over, a change of geometry makes it place the window anew.
        if (watched == &m_widget && event->type() == QEvent::ScreenChangeInternal)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const QRect geometry = m_widget.geometry();
                    m_widget.setGeometry(geometry.adjusted(0, 0, 1, 0));
                    m_widget.setGeometry(geometry);
                    // What was drawn straight into the window at the old scale or size stays there until the
                    // next change of picture, which a still pointer does not bring: Qt paints it afresh.
                    m_widget.update();
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_widget;
    QPointer<QWindow> m_window;
};

} // namespace

void makeNative(QWidget& widget, const Platform::WindowPainter& painter)
{
    if (!painter.isAvailable())
        return;
    // Qt would otherwise give every sibling a native window too, and the window's ancestors.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    widget.setAttribute(Qt::WA_DontCreateNativeAncestors);
    widget.setAttribute(Qt::WA_NativeWindow);
    if (!repainters().contains(&widget))
        new ExposeRepainter(widget);
}

QRect deviceRect(const QWidget& widget)
{
    return QRect(QPoint(0, 0), deviceSize(widget, widget.devicePixelRatio()));
}

namespace {

constexpr int FrameMargin = 1;

} // namespace

bool drawsExactly(qreal scale)
{
    return scale >= 1 && scale * 4 == std::floor(scale * 4);
}

int wholeDeviceLength(int length, qreal scale)
{
    if (!drawsExactly(scale))
        return length;
    // Four pixels are whole device pixels at every such scale.
    int whole = length;
    while (whole * scale != std::floor(whole * scale))
        ++whole;
    return whole;
}

bool WindowFrame::fit(const QWidget& widget)
{
    const qreal scale = widget.devicePixelRatio();
    const QPoint place = widget.mapTo(widget.window(), QPoint());
    const QPoint shown = place * scale;
    const QTransform transform(
        scale, 0, 0, scale, place.x() * scale - shown.x() + FrameMargin, place.y() * scale - shown.y() + FrameMargin);
    const QSize size = deviceSize(widget, scale);
    if (size == m_size && transform == m_transform)
        return true;
    m_size = size;
    m_transform = transform;
    m_image = QImage(size + QSize(FrameMargin, FrameMargin), QImage::Format_RGB32);
    return false;
}

QRect WindowFrame::reach(const QRectF& area) const
{
    const QRect mapped = m_transform.mapRect(area).toAlignedRect().translated(-FrameMargin, -FrameMargin);
    // A picture drawn at a fractional place is rounded to whole pixels: one more on each side holds it.
    const auto whole = [](qreal value) { return value == std::floor(value); };
    if (whole(m_transform.m11()) && whole(m_transform.dx()) && whole(m_transform.dy()))
        return mapped & rect();
    return mapped.adjusted(-1, -1, 1, 1) & rect();
}

QRectF WindowFrame::widgetArea(const QRect& area) const
{
    return m_transform.inverted().mapRect(QRectF(area.translated(FrameMargin, FrameMargin)));
}

void WindowFrame::begin(QPainter& painter, const QRect& area)
{
    painter.begin(&m_image);
    painter.setClipRect(area.translated(FrameMargin, FrameMargin));
    painter.setTransform(m_transform);
}

bool WindowFrame::coveredBy(const QImage& picture) const
{
    if (m_size.isEmpty())
        return false;
    QImage probe(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.setDevicePixelRatio(picture.devicePixelRatio());
    opaque.fill(Qt::white);
    QPainter painter(&probe);
    painter.setTransform(m_transform);
    painter.drawImage(0, 0, opaque);
    painter.end();
    for (int y = FrameMargin; y < probe.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = FrameMargin; x < probe.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

QPoint WindowFrame::place(QPoint point) const
{
    // Qt rounds the scaled place of such a picture half up; the margin keeps it positive.
    const QPointF mapped = m_transform.map(QPointF(point));
    return QPoint(static_cast<int>(std::floor(mapped.x() + 0.5)), static_cast<int>(std::floor(mapped.y() + 0.5)))
        - QPoint(FrameMargin, FrameMargin);
}

QImage WindowFrame::picture(const QRect& area) const
{
    return m_image.copy((area & rect()).translated(FrameMargin, FrameMargin));
}

bool canDraw(QWidget& widget, const Platform::WindowPainter* painter)
{
    // Hidden, or not made yet: Qt paints it when it is shown.
    if (painter == nullptr || !widget.isVisible() || widget.internalWinId() == 0)
        return false;
    ExposeRepainter* repainter = repainters().value(&widget);
    if (repainter == nullptr)
        return false;
    repainter->watch(widget.windowHandle());
    return true;
}

bool draw(QWidget& widget, Platform::WindowPainter* painter, const QImage& image, QPoint at)
{
    return canDraw(widget, painter) && painter->draw(widget.internalWinId(), image, at);
}

bool fill(QWidget& widget, Platform::WindowPainter* painter, const QRect& area, QRgb color)
{
    return canDraw(widget, painter) && painter->fill(widget.internalWinId(), area, color);
}

Platform::WindowPainter::Atlas createAtlas(QWidget& widget, Platform::WindowPainter* painter, QSize size)
{
    return canDraw(widget, painter) ? painter->createAtlas(widget.internalWinId(), size) : 0;
}

bool drawFromAtlas(QWidget& widget, Platform::WindowPainter* painter, Platform::WindowPainter::Atlas atlas,
    const QRect& area, QRgb background, std::span<const Platform::WindowPainter::AtlasPiece> pieces)
{
    return canDraw(widget, painter) && painter->drawFromAtlas(widget.internalWinId(), atlas, area, background, pieces);
}

bool drawMagnified(
    QWidget& widget, Platform::WindowPainter* painter, const Platform::WindowPainter::Magnified& magnified)
{
    return canDraw(widget, painter) && painter->drawMagnified(widget.internalWinId(), magnified);
}

} // namespace DirectPainting
