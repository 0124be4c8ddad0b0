#pragma once

#include <cstddef>
#include <cstdint>

struct xcb_connection_t;
struct xcb_screen_t;
struct xcb_setup_t;
struct xcb_visualtype_t;

namespace Platform {

// How the server lays out one pixel of a drawable in a ZPixmap image.
struct XcbPixelFormat {
    int bitsPerPixel = 0; // 8, 16, 24 or 32; 0 when the pixels cannot be decoded as red, green and blue
    int scanlinePad = 32; // bits
    bool mostSignificantByteFirst = false;
    std::uint32_t masks[3] = {}; // red, green, blue
    int shifts[3] = {};
    int widths[3] = {};

    // The layout of a drawable of `depth` and `visual` (may be null), from the visual's colour masks and the
    // server's pixmap format for the depth.
    static XcbPixelFormat ofDrawable(const xcb_setup_t* setup, const xcb_visualtype_t* visual, std::uint8_t depth);
    static XcbPixelFormat ofRoot(xcb_connection_t* connection, const xcb_screen_t* screen);

    bool isDecodable() const { return bitsPerPixel != 0; }
    // True when a pixel is laid out in memory as in QImage::Format_RGB32 (0xffRRGGBB in native order, the top
    // byte aside).
    bool isPlainRgb32() const;
    // Bytes of one row of `width` pixels, with the scanline padding.
    int stride(int width) const;
    // Decodes `height` rows of `width` pixels of ZPixmap data (rows `stride` bytes apart) into 0xffRRGGBB words
    // (the layout of QImage::Format_RGB32), rows `targetStride` words apart.
    void decode(const std::uint8_t* data, int stride, int width, int height, std::uint32_t* target,
        std::ptrdiff_t targetStride) const;
};

} // namespace Platform
