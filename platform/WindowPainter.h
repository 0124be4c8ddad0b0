#pragma once

#include "core/capture/PrecisionRules.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <span>

namespace Platform {

// Draws pictures straight into native windows, past the toolkit's repaint and backing store: for the live
// view, which changes on every display frame, where a repaint and the flush of the backing store would cost
// more than taking the sample itself.
class WindowPainter {
public:
    virtual ~WindowPainter() = default;

    // Whether pictures can be drawn this way at all; when not, draw() always answers false.
    virtual bool isAvailable() const = 0;

    // Draws `image` (QImage::Format_RGB32) with its top-left corner at `at` in the native window `window`.
    // False when it cannot be drawn there (no such window yet, a pixel layout other than 32-bit RGB);
    // then nothing was drawn and the caller paints the usual way.
    virtual bool draw(WId window, const QImage& image, QPoint at) = 0;

    // Fills `area` of the native window `window` with `color` (its alpha ignored): a few bytes, whatever the
    // area's size. False when it cannot be drawn there (as for draw()).
    virtual bool fill(WId window, const QRect& area, QRgb color) = 0;

    // A rectangle filled with one colour over a magnified view, in the view's coordinates.
    struct ViewFill {
        QRect area;
        QRgb color;
    };
    // A magnified view of the screen, shown in the rectangle `view` of a window (device pixels): along each
    // axis view pixel x shows the screen pixel `centre + axis.first + floor((x * axis.numerator + axis.shift) /
    // axis.denominator)` (with the windows on it), each screen pixel a solid block; black where that leaves
    // every one of `monitors` (empty: the whole root is shown); then a one-pixel line of `crosshair` across
    // the view at row axis.crosshair and one down it at that column; then `over` (fills that do not overlap,
    // clipped to the view).
    struct Magnified {
        QRect view;
        QPoint centre;
        PrecisionRules::ViewAxis axis;
        QRgb crosshair;
        std::span<const QRect> monitors;
        std::span<const ViewFill> over;
    };
    // Has the display compose `magnified` into `window`. No pixels travel to the program. False when the
    // display cannot (then nothing was drawn and the caller draws the picture).
    virtual bool drawMagnified(WId window, const Magnified& magnified) = 0;

    // An atlas: a picture the display keeps for drawing parts of it into windows again and again by a few bytes
    // each, whatever their size (the glyphs of a label). 0 is no atlas.
    using Atlas = std::uint32_t;
    // Makes an atlas of `size` (device pixels, its pixels undefined) for windows like `window` (of its depth);
    // 0 when the display cannot hold it (no such window, a pixel layout draw() refuses, no room).
    virtual Atlas createAtlas(WId window, QSize size) = 0;
    // Puts `image` (QImage::Format_RGB32) into `atlas` with its top-left corner at `at`; false when it cannot.
    virtual bool upload(Atlas atlas, const QImage& image, QPoint at) = 0;
    // A part of an atlas and where it goes in the window.
    struct AtlasPiece {
        QRect source;
        QPoint at;
    };
    // Fills `area` of the native window `window` with `background` (its alpha ignored), then copies each of
    // `pieces` from `atlas` into the window in their order, clipped to `area`. False when it cannot (as for
    // draw(), or when the window is not of the atlas's depth): then nothing was drawn.
    virtual bool drawFromAtlas(
        WId window, Atlas atlas, const QRect& area, QRgb background, std::span<const AtlasPiece> pieces)
        = 0;
    // Gives the atlas's room back to the display; `atlas` is no longer used.
    virtual void freeAtlas(Atlas atlas) = 0;

    // Draws go to the screen at once, except between beginBatch() and the matching endBatch(), which sends
    // them together: the pictures of one frame in one write. Batches may nest.
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;

    // Returns once the display has handled everything drawn so far, a batch's draws included: what is
    // looked at on the screen afterwards, through any connection, sees them.
    virtual void sync() = 0;
};

// Holds the draws of a scope in one batch.
class WindowPaintBatch {
public:
    explicit WindowPaintBatch(WindowPainter& painter)
        : m_painter(painter)
    {
        m_painter.beginBatch();
    }
    ~WindowPaintBatch() { m_painter.endBatch(); }
    WindowPaintBatch(const WindowPaintBatch&) = delete;
    WindowPaintBatch& operator=(const WindowPaintBatch&) = delete;

private:
    WindowPainter& m_painter;
};

// For platforms without native windows to draw into.
class NullWindowPainter : public WindowPainter {
public:
    bool isAvailable() const override { return false; }
    bool draw(WId, const QImage&, QPoint) override { return false; }
    bool fill(WId, const QRect&, QRgb) override { return false; }
    bool drawMagnified(WId, const Magnified&) override { return false; }
    Atlas createAtlas(WId, QSize) override { return 0; }
    bool upload(Atlas, const QImage&, QPoint) override { return false; }
    bool drawFromAtlas(WId, Atlas, const QRect&, QRgb, std::span<const AtlasPiece>) override { return false; }
    void freeAtlas(Atlas) override { }
    void beginBatch() override { }
    void endBatch() override { }
    void sync() override { }
};

} // namespace Platform
