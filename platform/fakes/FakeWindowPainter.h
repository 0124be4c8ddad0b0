#pragma once

#include "platform/WindowPainter.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Platform {

// Keeps what was drawn into each native window as one picture per window, as a screen would show it;
// drawn pictures reach it only when their batch has ended.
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
