#pragma once

#include "widgets/DirectPainting.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

#include <optional>
#include <vector>

namespace Platform {
class WindowPainter;
}

// A one-line label for texts that change many times a second (the live colour value, the pointer's
// coordinates). It looks as a plain transparent QLabel in the same font looks, but draws each character
// from a cache of its rendered glyph and, for a new text, repaints only the characters that changed: no
// text layout or shaping once the characters have been seen.
class LiveLabel : public QWidget {
    Q_OBJECT

public:
    enum class Growth {
        FitText, // the label takes the size of its text (as QLabel's sizeHint)
        // the label is at least as wide as any text of the same form, with each digit replaced by the widest
        // one, and never narrower than its minimum width; its height stays
        FitWidestDigits,
    };

    explicit LiveLabel(const QString& text, QWidget* parent = nullptr);
    ~LiveLabel() override;
    LiveLabel(const LiveLabel&) = delete;
    LiveLabel& operator=(const LiveLabel&) = delete;

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The label takes the size that its rule gives its text at once, and again with every new text or font.
    void setGrowth(Growth growth);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // From now on a new text is drawn straight into a native window of the label's own through `painter`
    // (which outlives the label) instead of by a repaint, over the plain colour that its nearest ancestor
    // filling its background shows; call before the label is shown. Where the painter's display holds atlases,
    // each glyph goes to it once, drawn over that colour, and a new text is drawn from there: no pixels travel.
    void paintDirectly(Platform::WindowPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Glyph {
        QImage image; // the character drawn as the label draws it, full height, a little wider than its advance
        int advance = 0;
        int height = 0; // of the label it was drawn for
    };
    const Glyph& glyph(QChar character) const;
    // The left edge of each character of `text`, and its right end last.
    std::vector<int> positions(const QString& text) const;
    int widestDigitsWidth(const QString& text) const;
    void grow();
    // Draws the characters of the text that meet `dirty` (the label's coordinates); `x` holds their positions().
    void drawGlyphs(QPainter& painter, const QRectF& dirty, const std::vector<int>& x) const;
    // The colour the label shows through; nullopt when what lies beneath is not one plain colour.
    std::optional<QColor> plainBackground() const;
    // Draws the `changed` part of the label (all of it when the window may show something else) straight
    // into its window (`x`: the positions() of the text); false when it cannot.
    bool drawDirectly(const QRect& changed, const std::vector<int>& x);

    // A glyph as the display's atlas holds it: drawn over the background, opaque.
    struct StoredGlyph {
        QImage opaque; // device pixels
        int x = -1; // its place in the atlas; -1 when it has no ink and is not held
        QRect ink; // the columns of the glyph's image that hold ink, all of its height
    };
    // The glyphs of the label the display holds, for one background, scale and height.
    struct GlyphAtlas {
        Platform::WindowPainter::Atlas id = 0;
        QRgb background = 0;
        qreal scale = 0;
        int height = 0;
        int width = 0; // its room and the part of it used, device pixels
        int used = 0;
        bool refused = false; // the display held no atlas for this background, scale and height
        QHash<char16_t, StoredGlyph> glyphs;
    };
    // Draws `redrawn` of the window (device pixels, at `scale`) from the atlas, which takes the glyphs it lacks; false
    // when it cannot show Qt's pixels that way (the display refuses, or the ink of two glyphs meets there).
    bool drawFromAtlas(const QRect& redrawn, const std::vector<int>& x, qreal scale);
    const StoredGlyph* storedGlyph(QChar character);
    // Makes the atlas at least `width` wide, keeping what it holds; false when the display refuses.
    bool growAtlas(int width, int height);
    void dropAtlas();
    // The glyphs are drawn again from the next text on.
    void forgetGlyphs();

    QString m_text;
    Growth m_growth = Growth::FitText;
    mutable QHash<char16_t, Glyph> m_glyphs; // for the font, colour and height they were drawn in
    Platform::WindowPainter* m_painter = nullptr;
    DirectPainting::WindowFrame m_frame; // where the label's window is painted before it is sent
    bool m_windowDrawn = false; // the window shows the text as last drawn, all of it
    GlyphAtlas m_atlas;
    std::optional<std::optional<QColor>> m_background; // plainBackground(), once asked
};
