#pragma once

#include "platform/WindowPainter.h"

#include <cstdint>
#include <unordered_map>

struct xcb_connection_t;

namespace Platform {

// Draws into the native windows of Qt's own X11 connection, as plain PutImage requests on that connection,
// so that they are ordered with Qt's own drawing into the same windows. A window is checked once, on its
// first draw: only windows whose pixels are 32-bit TrueColor in the layout of QImage::Format_RGB32 (the
// usual 24-bit and 32-bit visuals of a little-endian server) are drawn into.
class X11WindowPainter : public WindowPainter {
public:
    // Without Qt's xcb platform the painter is not available.
    X11WindowPainter();
    ~X11WindowPainter() override;
    X11WindowPainter(const X11WindowPainter&) = delete;
    X11WindowPainter& operator=(const X11WindowPainter&) = delete;

    bool isAvailable() const override;
    bool draw(WId window, const QImage& image, QPoint at) override;
    void beginBatch() override;
    void endBatch() override;

private:
    struct Target {
        bool drawable = false;
        uint8_t depth = 0;
    };
    Target targetOf(uint32_t window);
    uint32_t contextFor(uint32_t window, uint8_t depth);

    xcb_connection_t* m_connection = nullptr;
    std::unordered_map<uint32_t, Target> m_targets;
    std::unordered_map<uint8_t, uint32_t> m_contexts; // a graphics context for each depth drawn into
    int m_batchDepth = 0;
    bool m_unsent = false;
};

} // namespace Platform
