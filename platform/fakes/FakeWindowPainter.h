#pragma once

#include "platform/WindowPainter.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Platform {

// Keeps what was drawn into each native window as one picture per window, as a screen would show it;
// drawn pictures reach it only when their batch has ended. Atlases are pictures of the fake's own, copied
// from as a display copies; a test can have it refuse them.
class FakeWindowPainter : public WindowPainter {
public:
    explicit FakeWindowPainter(bool available = true)
        : m_available(available)
    {
    }

    bool isAvailable() const override { return m_available; }
    bool draw(WId window, const QImage& image, QPoint at) override
    {
        if (!m_available || window == 0 || image.format() != QImage::Format_RGB32)
            return false;
        m_pending.push_back({ window, image.copy(), at });
        if (m_batchDepth == 0)
            send();
        return true;
    }
    bool fill(WId window, const QRect& area, QRgb color) override
    {
        if (!m_available || window == 0)
            return false;
        QImage filled(area.size(), QImage::Format_RGB32);
        filled.fill(color);
        m_pending.push_back({ window, filled, area.topLeft() });
        ++m_fills;
        if (m_batchDepth == 0)
            send();
        return true;
    }
    // How many fills were asked; each counts among draws() too.
    int fills() const { return m_fills; }
    // The fake has no screen to magnify: it refuses, and callers draw the picture themselves, unless the test
    // lets it compose; then it keeps what was asked.
    bool drawMagnified(WId window, const Magnified& magnified) override
    {
        if (!m_available || !m_composes || window == 0)
            return false;
        m_magnified.push_back({ window, magnified.view, magnified.centre, magnified.axis,
            std::vector<QRect>(magnified.monitors.begin(), magnified.monitors.end()),
            std::vector<ViewFill>(magnified.over.begin(), magnified.over.end()) });
        return true;
    }
    // What was asked of a magnified view.
    struct Composed {
        WId window;
        QRect view;
        QPoint centre;
        PrecisionRules::ViewAxis axis;
        std::vector<QRect> monitors;
        std::vector<ViewFill> over;
    };
    void setComposes(bool composes) { m_composes = composes; }

    Atlas createAtlas(WId window, QSize size) override
    {
        if (!m_available || !m_holdsAtlases || window == 0 || size.isEmpty())
            return 0;
        QImage atlas(size, QImage::Format_RGB32);
        atlas.fill(Qt::magenta); // undefined: whatever is copied from where nothing was put shows
        m_atlases[++m_lastAtlas] = atlas;
        return m_lastAtlas;
    }
    bool upload(Atlas atlas, const QImage& image, QPoint at) override
    {
        const auto found = m_atlases.find(atlas);
        if (!m_holdsAtlases || found == m_atlases.end() || image.format() != QImage::Format_RGB32)
            return false;
        copy(image, image.rect(), found->second, at);
        ++m_uploads;
        return true;
    }
    bool drawFromAtlas(
        WId window, Atlas atlas, const QRect& area, QRgb background, std::span<const AtlasPiece> pieces) override
    {
        const auto found = m_atlases.find(atlas);
        if (!m_available || window == 0 || found == m_atlases.end())
            return false;
        QImage drawn(area.size(), QImage::Format_RGB32);
        drawn.fill(background | 0xff000000U);
        for (const AtlasPiece& piece : pieces) {
            const QRect target = QRect(piece.at, piece.source.size()) & area;
            copy(found->second, target.translated(piece.source.topLeft() - piece.at), drawn,
                target.topLeft() - area.topLeft());
        }
        m_pending.push_back({ window, drawn, area.topLeft() });
        ++m_atlasDraws;
        if (m_batchDepth == 0)
            send();
        return true;
    }
    void freeAtlas(Atlas atlas) override { m_atlases.erase(atlas); }
    // Whether new atlases are made and pictures go into them (those made stay usable).
    void setHoldsAtlases(bool holds) { m_holdsAtlases = holds; }
    // The atlases made and not freed, and all those made.
    std::size_t atlases() const { return m_atlases.size(); }
    int atlasesMade() const { return static_cast<int>(m_lastAtlas); }
    int uploads() const { return m_uploads; }
    // How many draws came from an atlas; each counts among draws() too.
    int atlasDraws() const { return m_atlasDraws; }
    const std::vector<Composed>& magnified() const { return m_magnified; }
    void beginBatch() override { ++m_batchDepth; }
    void endBatch() override
    {
        if (--m_batchDepth == 0)
            send();
    }
    void sync() override
    {
        send();
        ++m_syncs;
    }
    int syncs() const { return m_syncs; }

    // What the window shows of the pictures drawn into it (null before any), at their size and places.
    QImage shown(WId window) const
    {
        const auto found = m_shown.find(window);
        return found == m_shown.end() ? QImage() : found->second;
    }
    int sends() const { return m_sends; }
    int draws() const { return m_draws; }
    // The place of the last picture drawn into `window`; empty before any.
    QRect lastDrawn(WId window) const
    {
        const auto found = m_lastDrawn.find(window);
        return found == m_lastDrawn.end() ? QRect() : found->second;
    }

private:
    struct Draw {
        WId window;
        QImage image;
        QPoint at;
    };
    // Copies `source` of `from` (which holds it) to `at` in `to`, clipped to `to`.
    static void copy(const QImage& from, const QRect& source, QImage& to, QPoint at)
    {
        const QPoint offset = at - source.topLeft();
        const QRect target = (source & from.rect()).translated(offset) & to.rect();
        for (int row = target.top(); row <= target.bottom(); ++row)
            std::copy_n(from.constScanLine(row - offset.y()) + (target.x() - offset.x()) * 4, target.width() * 4,
                to.scanLine(row) + target.x() * 4);
    }
    void send()
    {
        if (m_pending.empty())
            return;
        ++m_sends;
        for (const Draw& drawn : m_pending) {
            ++m_draws;
            m_lastDrawn[drawn.window] = QRect(drawn.at, drawn.image.size());
            QImage& screen = m_shown[drawn.window];
            const QRect needed = QRect(QPoint(0, 0), screen.size()) | QRect(drawn.at, drawn.image.size());
            if (screen.size() != needed.size()) {
                QImage larger(needed.size(), QImage::Format_RGB32);
                larger.fill(Qt::black);
                for (int row = 0; row < screen.height(); ++row)
                    std::copy_n(screen.constScanLine(row), screen.bytesPerLine(), larger.scanLine(row));
                screen = larger;
            }
            for (int row = 0; row < drawn.image.height(); ++row)
                std::copy_n(drawn.image.constScanLine(row), drawn.image.bytesPerLine(),
                    screen.scanLine(drawn.at.y() + row) + drawn.at.x() * 4);
        }
        m_pending.clear();
    }

    bool m_available;
    bool m_composes = false;
    bool m_holdsAtlases = true;
    std::map<Atlas, QImage> m_atlases;
    Atlas m_lastAtlas = 0;
    int m_uploads = 0;
    int m_atlasDraws = 0;
    std::vector<Composed> m_magnified;
    int m_batchDepth = 0;
    int m_sends = 0;
    int m_draws = 0;
    int m_fills = 0;
    int m_syncs = 0;
    std::vector<Draw> m_pending;
    std::map<WId, QImage> m_shown;
    std::map<WId, QRect> m_lastDrawn;
};

} // namespace Platform
