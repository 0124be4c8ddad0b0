#pragma once

#include "platform/WindowPainter.h"

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <span>

class QWidget;

// Pictures drawn straight into a control's own native window, for controls that change on every display
// frame (the magnifier, the swatch that follows the pointer, the live labels).
namespace DirectPainting {

// Gives `widget` a native window of its own, leaving its ancestors and siblings as they are; call before
// the widget is shown. Nothing changes when `painter` is not available.
void makeNative(QWidget& widget, const Platform::WindowPainter& painter);

// Whether the widget is shown in a native window of its own at one device pixel per pixel, so that
// draw() and drawMagnified() may succeed.
bool canDraw(QWidget& widget, const Platform::WindowPainter* painter);

// Draws `image` at `at` in the widget's native window when it is shown there at one device pixel per
// pixel; false when it cannot, and then the widget has to be repainted the usual way.
bool draw(QWidget& widget, Platform::WindowPainter* painter, const QImage& image, QPoint at = QPoint());

// Has the display compose into the whole of the widget's native window the magnified view of the screen
// square of side 2 * radius around `centre` (Platform::WindowPainter::drawMagnified); false when it cannot.
// Whether the widget is shown in a native window of its own, at any scale, so that drawMagnified() may succeed.
bool canCompose(QWidget& widget, const Platform::WindowPainter* painter);
// The whole of the widget's native window, in device pixels.
QRect deviceRect(const QWidget& widget);

// Has the display compose `magnified` (its view in device pixels of the widget's native window) into the
// widget's native window (Platform::WindowPainter::drawMagnified); false when it cannot.
bool drawMagnified(
    QWidget& widget, Platform::WindowPainter* painter, const Platform::WindowPainter::Magnified& magnified);

} // namespace DirectPainting
