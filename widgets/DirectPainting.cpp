#include "widgets/DirectPainting.h"

#include "platform/WindowPainter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace DirectPainting {

namespace {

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
    }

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
    new ExposeRepainter(widget);
}

bool canDraw(QWidget& widget, const Platform::WindowPainter* painter)
{
    return widget.devicePixelRatio() == 1 && canCompose(widget, painter);
}

QRect deviceRect(const QWidget& widget)
{
    // Qt sizes a native window at the device pixels nearest to its widget's scaled size.
    const qreal scale = widget.devicePixelRatio();
    return QRect(0, 0, qRound(widget.width() * scale), qRound(widget.height() * scale));
}

bool canCompose(QWidget& widget, const Platform::WindowPainter* painter)
{
    // Hidden, or not made yet: Qt paints it when it is shown.
    if (painter == nullptr || !widget.isVisible() || widget.internalWinId() == 0)
        return false;
    auto* repainter = widget.findChild<ExposeRepainter*>(QStringLiteral("exposeRepainter"), Qt::FindDirectChildrenOnly);
    if (repainter == nullptr)
        return false;
    repainter->watch(widget.windowHandle());
    return true;
}

bool draw(QWidget& widget, Platform::WindowPainter* painter, const QImage& image, QPoint at)
{
    return canDraw(widget, painter) && painter->draw(widget.internalWinId(), image, at);
}

bool drawMagnified(
    QWidget& widget, Platform::WindowPainter* painter, const Platform::WindowPainter::Magnified& magnified)
{
    return canCompose(widget, painter) && painter->drawMagnified(widget.internalWinId(), magnified);
}

} // namespace DirectPainting
