#pragma once

#include "platform/XcbPixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct xcb_connection_t;
struct xcb_screen_t;

namespace Platform {

// Reads blocks of pixels off the root window of a connection's screen: as plain GetImage replies, or through a
// MIT-SHM segment of the reader's own where the server shares memory with us (a local server) and the block
// fits. A request and its reply are apart, so that other requests can travel with it in one round trip.
class XcbBlockReader {
public:
    XcbBlockReader(xcb_connection_t* connection, const xcb_screen_t* screen);
    ~XcbBlockReader();

    XcbBlockReader(const XcbBlockReader&) = delete;
    XcbBlockReader& operator=(const XcbBlockReader&) = delete;

    bool canDecode() const { return m_format.isDecodable(); }

    // Sets up a shared segment for blocks of up to `pixels` 32-bit pixels; false when the server has no MIT-SHM,
    // refuses the segment, or its pixels are not 32 bits.
    bool shareMemory(std::size_t pixels);
    bool usesSharedMemory() const { return m_segment != 0; }
    void stopSharingMemory();

    struct Request {
        std::uint32_t sequence = 0; // 0: nothing was asked
        bool shared = false;
        int width = 0;
        int height = 0;
    };
    // Asks for the pixels of the block at (x, y) of width x height, which must lie on the screen. One
    // shared request at a time: take or discard its reply before asking again.
    Request request(int x, int y, int width, int height);
    // Decodes the reply into `target` (0xffRRGGBB, rows targetStride words apart); false when the reply is
    // missing or short.
    bool take(const Request& request, std::uint32_t* target, std::ptrdiff_t targetStride);
    void discard(const Request& request);

    // One block in one round trip, row by row as 0xffRRGGBB words; empty when it cannot be read.
    std::vector<std::uint32_t> read(int x, int y, int width, int height);

private:
    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    XcbPixelFormat m_format;
    std::uint32_t m_segment = 0; // the server's name for the shared segment; 0 without one
    std::uint8_t* m_sharedData = nullptr;
    std::size_t m_sharedSize = 0;
};

} // namespace Platform
