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
    bool fill(WId window, const QRect& area, QRgb color) override;
    // With the RENDER extension: the square is copied from the root window into a pixmap of the server's,
    // which is composed into the window through a scaling transform with the nearest filter.
    bool drawMagnified(WId window, const Magnified& magnified) override;
    // An atlas is a pixmap of the window's depth, filled by PutImage and drawn from by CopyArea.
    Atlas createAtlas(WId window, QSize size) override;
    bool upload(Atlas atlas, const QImage& image, QPoint at) override;
    bool drawFromAtlas(
        WId window, Atlas atlas, const QRect& area, QRgb background, std::span<const AtlasPiece> pieces) override;
    void freeAtlas(Atlas atlas) override;
    void beginBatch() override;
    void endBatch() override;
    // One round trip on Qt's connection.
    void sync() override;

private:
    struct Target {
        bool drawable = false;
        uint8_t depth = 0;
        uint32_t visual = 0;
    };
    Target targetOf(uint32_t window);
    uint32_t contextFor(uint32_t window, uint8_t depth);
    // Sends `image` (32-bit RGB) to `drawable` at `at`, in bands within the server's request limit.
    void putImage(uint32_t drawable, uint32_t context, uint8_t depth, const QImage& image, QPoint at);
    bool renderIsReady();
    uint32_t pictureOf(uint32_t window, uint32_t visual);
    void prepareSquare(int side, const PrecisionRules::ViewAxis& axis);
    void sent();

    xcb_connection_t* m_connection = nullptr;
    std::unordered_map<uint32_t, Target> m_targets;
    std::unordered_map<uint8_t, uint32_t> m_contexts; // a graphics context for each depth drawn into
    std::unordered_map<uint32_t, uint32_t> m_foregrounds; // context -> the foreground it was last given
    // What the magnifier needs of RENDER, made on its first use.
    struct Render {
        bool checked = false;
        bool usable = false;
        uint32_t rootFormat = 0; // the picture format of the root window's visual
        std::unordered_map<uint32_t, uint32_t> visualFormats; // visual -> picture format
        uint32_t copyContext = 0; // copies from the root with the windows on it
        uint32_t square = 0; // a pixmap of the root's depth for the square, and its picture
        uint32_t squarePicture = 0;
        int squareSide = 0;
        PrecisionRules::ViewAxis axis {}; // what the square's transform was set up for
        std::unordered_map<uint32_t, uint32_t> windowPictures;
    };
    Render m_render;
    std::unordered_map<uint32_t, uint8_t> m_atlases; // pixmap -> its depth
    int m_batchDepth = 0;
    bool m_unsent = false;
};

} // namespace Platform
