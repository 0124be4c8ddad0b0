/*
 * Gathers how a server lays out its pixels and decodes raw image rows of that layout into
 * 0xffRRGGBB words. ofDrawable() combines the channel masks of the visual with the pixel size, row
 * padding and byte order of the setup. decode() then copies whole words where the layout matches
 * already, and otherwise takes each pixel apart by its masks.
 */
#include "platform/XcbPixelFormat.h"

#include "platform/XcbSupport.h"

#include <xcb/xcb.h>

#include <bit>
#include <cstring>

namespace Platform {

namespace {

// Puts the bytes together from the most significant down. With the least significant first, the
// bytes 34 12 are read from the end and give 0x1234.
std::uint32_t readPixel(const std::uint8_t* bytes, int bytesPerPixel, bool mostSignificantFirst)
{
    std::uint32_t pixel = 0;
    for (int index = 0; index < bytesPerPixel; ++index) {
        const int byte = mostSignificantFirst ? index : bytesPerPixel - 1 - index;
        pixel = (pixel << 8) | bytes[byte];
    }
    return pixel;
}

// Scales a channel of `width` bits to 0..255, so that its largest value becomes 255.
std::uint32_t toEightBits(std::uint32_t value, int width)
{
    // Wider channels lose their low bits: the 10-bit 1023 becomes 1023 >> 2 = 255.
    if (width >= 8)
        return value >> (width - 8);
    const std::uint32_t largest = (1u << width) - 1;
    // Adding half the divisor rounds to the nearest value. For 5 bits, 16 gives (4080 + 15) / 31 =
    // 132, where plain division would give 131, and 31 gives 255.
    return (value * 255 + largest / 2) / largest;
}

} // namespace

XcbPixelFormat XcbPixelFormat::ofDrawable(const xcb_setup_t* setup, const xcb_visualtype_t* visual, std::uint8_t depth)
{
    XcbPixelFormat format;
    if (visual == nullptr
        || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR))
        return format;
    const xcb_format_t* pixmap = xcbPixmapFormat(setup, depth);
    if (pixmap == nullptr)
        return format;
    const int bits = pixmap->bits_per_pixel;
    // Only whole bytes per pixel are accepted, as readPixel() works byte by byte.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return format;
    const std::uint32_t masks[3] = { visual->red_mask, visual->green_mask, visual->blue_mask };
    for (int channel = 0; channel < 3; ++channel) {
        // bitsPerPixel is not set yet, so a format given up here keeps its default there even if
        // some masks are filled in.
        if (masks[channel] == 0)
            return format;
        format.masks[channel] = masks[channel];
        // The shift brings a channel down to bit 0 and the width counts its bits: a green mask of
        // 0x07e0 gives shift 5 and width 6.
        format.shifts[channel] = std::countr_zero(masks[channel]);
        format.widths[channel] = std::popcount(masks[channel]);
    }
    format.bitsPerPixel = bits;
    format.scanlinePad = pixmap->scanline_pad;
    format.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    return format;
}

XcbPixelFormat XcbPixelFormat::ofRoot(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    return ofDrawable(setup, xcbVisual(setup, screen->root_visual), screen->root_depth);
}

bool XcbPixelFormat::isPlainRgb32() const
{
    // Server and program must both be little-endian, as decode() then loads the four bytes as one
    // native word.
    return bitsPerPixel == 32 && !mostSignificantByteFirst && std::endian::native == std::endian::little
        && masks[0] == 0xff0000 && masks[1] == 0xff00 && masks[2] == 0xff;
}

int XcbPixelFormat::stride(int width) const
{
    // Rounds the bits of a row up to a multiple of the pad, then converts to bytes. Three pixels
    // of 24 bits are 72 bits, which a pad of 32 makes 96, or 12 bytes.
    return (width * bitsPerPixel + scanlinePad - 1) / scanlinePad * scanlinePad / 8;
}

void XcbPixelFormat::decode(const std::uint8_t* data, int dataStride, int width, int height, std::uint32_t* target,
    std::ptrdiff_t targetStride) const
{
    const int bytesPerPixel = bitsPerPixel / 8;
    const bool plainRgb32 = isPlainRgb32();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = data + static_cast<std::ptrdiff_t>(row) * dataStride;
        std::uint32_t* line = target + row * targetStride;
        if (plainRgb32) {
            for (int column = 0; column < width; ++column) {
                std::uint32_t pixel;
                // memcpy reads the word without requiring the source to be aligned.
                std::memcpy(&pixel, source + column * 4, 4);
                // The top byte lies outside the three masks, so it is forced to opaque whatever
                // the server left in it.
                line[column] = 0xff000000u | pixel;
            }
            continue;
        }
        for (int column = 0; column < width; ++column) {
            const std::uint32_t pixel
                = readPixel(source + column * bytesPerPixel, bytesPerPixel, mostSignificantByteFirst);
            std::uint32_t word = 0xff000000u;
            // Channels 0, 1 and 2 (red, green, blue) land at bits 16, 8 and 0 of the word.
            for (int channel = 0; channel < 3; ++channel)
                word |= toEightBits((pixel & masks[channel]) >> shifts[channel], widths[channel]) << (16 - 8 * channel);
            line[column] = word;
        }
    }
}

} // namespace Platform
