#include "widgets/LiveLabel.h"

#include "platform/WindowPainter.h"
#include "widgets/DirectPainting.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

// Room beside the advance for ink that reaches past it.
constexpr int Overhang = 2;
constexpr Qt::Alignment TextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

LiveLabel::LiveLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    // When the label grows or shrinks with its text, what it showed before stays and only newly shown
    // parts are painted.
    setAttribute(Qt::WA_StaticContents);
}

LiveLabel::~LiveLabel()
{
    dropAtlas();
}

void LiveLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    const std::vector<int> before = positions(m_text);
    const std::vector<int> after = positions(text);
    // The same characters at the same places at both ends need no repaint.
    qsizetype first = 0;
    while (first < m_text.size() && first < text.size() && m_text[first] == text[first])
        ++first;
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < m_text.size() - first && sameAtEnd < text.size() - first
        && m_text[m_text.size() - 1 - sameAtEnd] == text[text.size() - 1 - sameAtEnd]
        && before[static_cast<std::size_t>(m_text.size() - 1 - sameAtEnd)]
            == after[static_cast<std::size_t>(text.size() - 1 - sameAtEnd)])
        ++sameAtEnd;
    const int left = before[static_cast<std::size_t>(first)];
    const int right = std::max(before[static_cast<std::size_t>(m_text.size() - sameAtEnd)],
                          after[static_cast<std::size_t>(text.size() - sameAtEnd)])
        + Overhang;
    m_text = text;
    grow();
    const QRect changed(left, 0, right - left, height());
    if (!drawDirectly(changed, after))
        update(changed);
}

void LiveLabel::setGrowth(Growth growth)
{
    m_growth = growth;
    grow();
}

void LiveLabel::paintDirectly(Platform::WindowPainter& painter)
{
    m_painter = &painter;
    DirectPainting::makeNative(*this, painter);
}

std::optional<QColor> LiveLabel::plainBackground() const
{
    for (const QWidget* beneath = parentWidget(); beneath != nullptr; beneath = beneath->parentWidget()) {
        if (beneath->autoFillBackground()) {
            const QBrush& brush = beneath->palette().brush(beneath->backgroundRole());
            if (brush.style() != Qt::SolidPattern || !brush.isOpaque())
                return std::nullopt;
            return brush.color();
        }
        if (beneath->isWindow())
            break;
    }
    return std::nullopt;
}

bool LiveLabel::drawDirectly(const QRect& changed, const std::vector<int>& x)
{
    const qreal scale = devicePixelRatio();
    if (m_painter == nullptr || size().isEmpty() || !DirectPainting::drawsExactly(scale)
        || !DirectPainting::canDraw(*this, m_painter))
        return false;
    if (!m_background)
        m_background = plainBackground();
    if (!*m_background)
        return false;
    if (!m_frame.fit(*this))
        m_windowDrawn = false;
    // Only the changed characters are drawn again, unless the window may show something else.
    const QRect redrawn = m_windowDrawn ? m_frame.reach(changed & rect()) : m_frame.rect();
    if (redrawn.isEmpty())
        return true;
    if (drawFromAtlas(redrawn, x, scale)) {
        m_windowDrawn = true;
        return true;
    }
    // Else the frame paints all of the redrawn part, background and glyphs, and sends it.
    QPainter painter;
    m_frame.begin(painter, redrawn);
    // Over all of the window, the clip keeps it to the redrawn part.
    painter.fillRect(QRectF(rect()).adjusted(-1, -1, 1, 1), **m_background);
    drawGlyphs(painter, m_frame.widgetArea(redrawn), x);
    painter.end();
    m_windowDrawn = DirectPainting::draw(*this, m_painter, m_frame.picture(redrawn), redrawn.topLeft());
    return m_windowDrawn;
}

bool LiveLabel::drawFromAtlas(const QRect& redrawn, const std::vector<int>& x, qreal scale)
{
    const QRgb background = (*m_background)->rgb();
    if (m_atlas.background != background || m_atlas.scale != scale || m_atlas.height != height()) {
        dropAtlas();
        m_atlas.background = background;
        m_atlas.scale = scale;
        m_atlas.height = height();
    }
    if (m_atlas.refused)
        return false;
    std::vector<Platform::WindowPainter::AtlasPiece> pieces;
    pieces.reserve(static_cast<std::size_t>(m_text.size()));
    int inkEnd = std::numeric_limits<int>::min(); // the right end of the ink placed so far
    for (qsizetype index = 0; index < m_text.size(); ++index) {
        const StoredGlyph* stored = storedGlyph(m_text[index]);
        if (stored == nullptr)
            return false;
        if (stored->x < 0)
            continue;
        const QRect ink = stored->ink.translated(m_frame.place(QPoint(x[static_cast<std::size_t>(index)], 0)));
        if (!ink.intersects(redrawn))
            continue;
        // Where the ink of two glyphs shares columns, Qt blends the one over the other: no copy shows that.
        if (ink.left() < inkEnd)
            return false;
        inkEnd = ink.right() + 1;
        pieces.push_back({ stored->ink.translated(stored->x, 0), ink.topLeft() });
    }
    if (DirectPainting::drawFromAtlas(*this, m_painter, m_atlas.id, redrawn, background, pieces))
        return true;
    // Not for this window (another depth, say): the frame draws it from now on.
    dropAtlas();
    m_atlas.refused = true;
    return false;
}

const LiveLabel::StoredGlyph* LiveLabel::storedGlyph(QChar character)
{
    if (const auto found = m_atlas.glyphs.constFind(character.unicode()); found != m_atlas.glyphs.constEnd())
        return &*found;
    const Glyph& drawn = glyph(character);
    StoredGlyph stored;
    // Drawn as the frame draws it, over the background: the same blend, so the same pixels.
    stored.opaque = QImage(drawn.image.size(), QImage::Format_RGB32);
    stored.opaque.setDevicePixelRatio(drawn.image.devicePixelRatio());
    stored.opaque.fill(m_atlas.background);
    QPainter painter(&stored.opaque);
    painter.drawImage(QPoint(0, 0), drawn.image);
    painter.end();
    int inkLeft = drawn.image.width();
    int inkRight = 0;
    for (int y = 0; y < drawn.image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(drawn.image.constScanLine(y));
        for (int column = 0; column < drawn.image.width(); ++column)
            if (line[column] != 0) {
                inkLeft = std::min(inkLeft, column);
                inkRight = std::max(inkRight, column + 1);
            }
    }
    stored.ink = QRect(inkLeft, 0, inkRight - inkLeft, drawn.image.height());
    if (!stored.ink.isEmpty()) {
        const int width = stored.opaque.width();
        if (m_atlas.id == 0 || m_atlas.used + width > m_atlas.width) {
            if (!growAtlas(m_atlas.used + width, stored.opaque.height()))
                return nullptr;
        }
        if (!m_painter->upload(m_atlas.id, stored.opaque, QPoint(m_atlas.used, 0))) {
            dropAtlas();
            m_atlas.refused = true;
            return nullptr;
        }
        stored.x = m_atlas.used;
        m_atlas.used += width;
    }
    return &*m_atlas.glyphs.insert(character.unicode(), stored);
}

bool LiveLabel::growAtlas(int width, int height)
{
    // Room for a few texts' glyphs at first, then twice as much each time: few atlases are ever made.
    const int room = std::max({ width, 2 * m_atlas.width, 16 * height });
    const Platform::WindowPainter::Atlas grown = DirectPainting::createAtlas(*this, m_painter, QSize(room, height));
    bool copied = grown != 0;
    for (auto stored = m_atlas.glyphs.cbegin(); copied && stored != m_atlas.glyphs.cend(); ++stored)
        if (stored->x >= 0)
            copied = m_painter->upload(grown, stored->opaque, QPoint(stored->x, 0));
    if (!copied) {
        if (grown != 0)
            m_painter->freeAtlas(grown);
        dropAtlas();
        m_atlas.refused = true;
        return false;
    }
    if (m_atlas.id != 0)
        m_painter->freeAtlas(m_atlas.id);
    m_atlas.id = grown;
    m_atlas.width = room;
    return true;
}

void LiveLabel::dropAtlas()
{
    if (m_atlas.id != 0)
        m_painter->freeAtlas(m_atlas.id);
    // What it was made for stays, so that a refusal holds until that changes.
    m_atlas.id = 0;
    m_atlas.width = 0;
    m_atlas.used = 0;
    m_atlas.refused = false;
    m_atlas.glyphs.clear();
}

void LiveLabel::forgetGlyphs()
{
    m_glyphs.clear();
    dropAtlas();
}

QSize LiveLabel::sizeHint() const
{
    return QSize(positions(m_text).back(), fontMetrics().height());
}

void LiveLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawGlyphs(painter, event->rect(), positions(m_text));
}

void LiveLabel::drawGlyphs(QPainter& painter, const QRectF& dirty, const std::vector<int>& x) const
{
    // A glyph's place is taken a pixel wider on each side: scaled to a fractional device place, it may reach
    // a device pixel past it.
    const QRectF reached = dirty.adjusted(-1, 0, 1, 0);
    for (qsizetype index = 0; index < m_text.size(); ++index) {
        const Glyph& drawn = glyph(m_text[index]);
        const QPoint at(x[static_cast<std::size_t>(index)], 0);
        if (QRectF(at, drawn.image.deviceIndependentSize()).intersects(reached))
            painter.drawImage(at, drawn.image);
    }
}

void LiveLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::EnabledChange)
        forgetGlyphs();
    // The text's room changes with its font: a label given its place before its font shows all of it.
    if (event->type() == QEvent::FontChange)
        grow();
    // What lies beneath may now be another colour.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        m_background.reset();
        m_windowDrawn = false;
    }
    QWidget::changeEvent(event);
}

bool LiveLabel::event(QEvent* event)
{
    // On a screen of another scale the glyphs are drawn again at its resolution.
    if (event->type() == QEvent::ScreenChangeInternal) {
        forgetGlyphs();
        m_windowDrawn = false;
        grow();
        update();
    }
    return QWidget::event(event);
}

const LiveLabel::Glyph& LiveLabel::glyph(QChar character) const
{
    const auto found = m_glyphs.constFind(character.unicode());
    if (found != m_glyphs.constEnd() && found->height == height())
        return *found;
    Glyph drawn;
    drawn.advance = fontMetrics().horizontalAdvance(character);
    drawn.height = height();
    // Whole device pixels wide and high, so that the glyph is drawn 1:1 wherever it stands.
    const qreal scale = devicePixelRatio();
    drawn.image = QImage(QSize(DirectPainting::wholeDeviceLength(drawn.advance + Overhang, scale),
                             DirectPainting::wholeDeviceLength(std::max(height(), 1), scale))
            * scale,
        QImage::Format_ARGB32_Premultiplied);
    drawn.image.setDevicePixelRatio(devicePixelRatio());
    drawn.image.fill(Qt::transparent);
    QPainter painter(&drawn.image);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // The way QLabel places its text: left, centred in the height.
    painter.drawText(QRect(0, 0, drawn.advance + Overhang, height()), TextAlignment, QString(character));
    painter.end();
    return *m_glyphs.insert(character.unicode(), drawn);
}

std::vector<int> LiveLabel::positions(const QString& text) const
{
    std::vector<int> x(static_cast<std::size_t>(text.size()) + 1, 0);
    for (qsizetype index = 0; index < text.size(); ++index)
        x[static_cast<std::size_t>(index) + 1] = x[static_cast<std::size_t>(index)] + glyph(text[index]).advance;
    return x;
}

int LiveLabel::widestDigitsWidth(const QString& text) const
{
    int widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, glyph(QChar(digit)).advance);
    int width = 0;
    for (const QChar character : text)
        width += character.isDigit() ? widest : glyph(character).advance;
    return width;
}

void LiveLabel::grow()
{
    QSize wanted = m_growth == Growth::FitText ? sizeHint()
                                               : QSize(std::max(minimumWidth(), widestDigitsWidth(m_text)), height());
    // A label drawn into a window of its own paints all of it, background included, so it keeps the widest
    // size it has had: resizing a native window on every new text costs more than drawing it.
    if (m_painter != nullptr)
        wanted.setWidth(std::max(wanted.width(), width()));
    if (wanted != size())
        resize(wanted);
}
