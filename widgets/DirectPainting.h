#pragma once

#include "platform/WindowPainter.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QTransform>

#include <span>

class QPainter;
class QWidget;

// Pictures drawn straight into a control's own native window, for controls that change on every display
// frame (the magnifier, the swatch that follows the pointer, the live labels).
namespace DirectPainting {

// Gives `widget` a native window of its own, leaving its ancestors and siblings as they are; call before
// the widget is shown. Nothing changes when `painter` is not available.
void makeNative(QWidget& widget, const Platform::WindowPainter& painter);

// Whether the widget is shown in a native window of its own, at any scale, so that draw() and drawMagnified()
// may succeed.
bool canDraw(QWidget& widget, const Platform::WindowPainter* painter);

// The whole of the widget's native window, in device pixels.
QRect deviceRect(const QWidget& widget);

// Whether a frame drawn at `scale` gives exactly Qt's pixels: at the steps of a quarter that desktops offer
// (1, 1.25, 1.5, 1.75, 2, ...) every scaled place and size of whole pixels is exact in floating point, so
// Qt's rounding to device pixels falls the same in a frame as in the window's backing store. At other scales
// a place can round one way there and the other way in the frame.
bool drawsExactly(qreal scale);

// The least length from `length` up (a widget's pixels) that is whole device pixels at a scale that
// drawsExactly(): a picture of that size is drawn 1:1 at any place, where one a fraction of a pixel smaller or
// larger in device pixels would be stretched by a pixel at some places and not at others. `length` at other
// scales.
int wholeDeviceLength(int length, qreal scale);

// The pixels of a widget's native window, drawn in the widget's coordinates as Qt's repaint draws them there:
// Qt paints the widget into its window's backing store at its exact scaled place and shows in the native
// window the device pixels from that place rounded to whole ones, so the frame is painted with the same
// fraction of a pixel before its first one. Qt rounds halves away from zero: the frame keeps that fraction
// positive, as it is in the backing store, behind a margin of one pixel on the top and left.
class WindowFrame {
public:
    // Fits the frame to the widget's window as it is now (its device size, its scale and the fraction of its
    // place); false when the frame had to be made anew, and then its pixels are undefined.
    bool fit(const QWidget& widget);
    // The window's pixels (device pixels); empty before fit().
    QRect rect() const { return QRect(QPoint(0, 0), m_size); }
    // The device pixels of the window that painting `area` (the widget's coordinates) may touch.
    QRect reach(const QRectF& area) const;
    // The part of the widget shown in `area` of the window.
    QRectF widgetArea(const QRect& area) const;
    // Starts `painter` on the frame in the widget's coordinates, clipped to `area` of the window.
    void begin(QPainter& painter, const QRect& area);
    // The device pixel of the window where Qt's painting in begin() puts the top-left corner of a picture drawn at
    // `point` (the widget's coordinates) that is whole device pixels wide and high, and so drawn 1:1.
    QPoint place(QPoint point) const;
    // `area` of the window as drawn, for draw().
    QImage picture(const QRect& area) const;
    // Whether an opaque picture of the size and pixel ratio of `picture`, drawn at the widget's (0, 0), covers
    // the whole window: a widget whose scaled size is no whole number of device pixels leaves a row or column
    // of the window to what lies beneath it in the backing store.
    bool coveredBy(const QImage& picture) const;

private:
    QImage m_image; // the window's pixels, behind the margin
    QSize m_size;
    QTransform m_transform; // the widget's coordinates to the image's pixels
};

// Draws `image` (device pixels) at `at` (device pixels) in the widget's native window; false when it cannot,
// and then the widget has to be repainted the usual way.
bool draw(QWidget& widget, Platform::WindowPainter* painter, const QImage& image, QPoint at = QPoint());

// Fills `area` (device pixels) of the widget's native window with `color`; false when it cannot.
bool fill(QWidget& widget, Platform::WindowPainter* painter, const QRect& area, QRgb color);

// Makes an atlas of `size` (device pixels) for the widget's native window; 0 when it cannot.
Platform::WindowPainter::Atlas createAtlas(QWidget& widget, Platform::WindowPainter* painter, QSize size);

// Fills `area` (device pixels) of the widget's native window with `background` and copies `pieces` of `atlas`
// over it (Platform::WindowPainter::drawFromAtlas); false when it cannot.
bool drawFromAtlas(QWidget& widget, Platform::WindowPainter* painter, Platform::WindowPainter::Atlas atlas,
    const QRect& area, QRgb background, std::span<const Platform::WindowPainter::AtlasPiece> pieces);

// Has the display compose `magnified` (its view in device pixels of the widget's native window) into the
// widget's native window (Platform::WindowPainter::drawMagnified); false when it cannot.
bool drawMagnified(
    QWidget& widget, Platform::WindowPainter* painter, const Platform::WindowPainter::Magnified& magnified);

} // namespace DirectPainting
