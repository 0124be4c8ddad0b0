/*
 * Reads pixel blocks from the root window in two steps, request() and then take() or discard().
 * After shareMemory() succeeds, request() uses the segment for blocks that fit and marks them as
 * shared, so that take() knows which kind of reply to collect. Both kinds are decoded by the same
 * pixel format. The connection is borrowed and must outlive the reader, whose destructor detaches
 * the segment through it.
 */
#include "platform/XcbBlockReader.h"

#include "platform/XcbSupport.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace Platform {

XcbBlockReader::XcbBlockReader(xcb_connection_t* connection, const xcb_screen_t* screen)
    : m_connection(connection)
    , m_root(screen->root)
    , m_format(XcbPixelFormat::ofRoot(connection, screen))
{
}

XcbBlockReader::~XcbBlockReader()
{
    stopSharingMemory();
}

bool XcbBlockReader::shareMemory(std::size_t pixels)
{
    // A segment that exists already keeps its size, whatever `pixels` says; request() checks each
    // block against that size.
    if (m_segment != 0 || m_format.bitsPerPixel != 32)
        return m_segment != 0;
    // The extension must be known to be present first: xcb shuts down a connection on which a
    // request of a missing extension is made.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (shm == nullptr || !shm->present)
        return false;
    const std::size_t size = pixels * 4;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* data = shmat(id, nullptr, 0);
    // shmat reports failure as -1, not as null. The segment would outlive the process if it were
    // not removed here.
    if (data == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    // The checked attach waits for the server's answer, so that the server holds the segment
    // before it is marked for removal below.
    const std::uint32_t segment = xcb_generate_id(m_connection);
    // A remote server, or one in another IPC namespace, refuses the attach.
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        m_connection, xcb_shm_attach_checked(m_connection, segment, static_cast<std::uint32_t>(id), 0)));
    // Marked for removal at once: it goes when both sides have detached, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(data);
        return false;
    }
    // Set only once every step has succeeded: a nonzero m_segment means that the mapping and its
    // size are valid too.
    m_segment = segment;
    m_sharedData = static_cast<std::uint8_t*>(data);
    m_sharedSize = size;
    return true;
}

void XcbBlockReader::stopSharingMemory()
{
    if (m_segment == 0)
        return;
    // A broken connection can carry no detach, but our own mapping is released either way.
    if (xcb_connection_has_error(m_connection) == 0) {
        xcb_shm_detach(m_connection, m_segment);
        xcb_flush(m_connection);
    }
    shmdt(m_sharedData);
    m_segment = 0;
    m_sharedData = nullptr;
    m_sharedSize = 0;
}

XcbBlockReader::Request XcbBlockReader::request(int x, int y, int width, int height)
{
    Request sent { 0, false, width, height };
    const auto x16 = static_cast<std::int16_t>(x);
    const auto y16 = static_cast<std::int16_t>(y);
    const auto width16 = static_cast<std::uint16_t>(width);
    const auto height16 = static_cast<std::uint16_t>(height);
    // The product is taken in size_t so that it cannot overflow an int. With a segment for 5000
    // pixels (20000 bytes), a block of 100 x 50 is shared, while 100 x 51 needs 20400 bytes and
    // goes as a plain GetImage.
    sent.shared
        = m_segment != 0 && static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 <= m_sharedSize;
    // Shared blocks are written at offset 0 of the segment, so a second request would overwrite
    // the pixels of one not yet taken.
    if (sent.shared)
        sent.sequence = xcb_shm_get_image(
            m_connection, m_root, x16, y16, width16, height16, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0)
                            .sequence;
    else
        sent.sequence
            = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, x16, y16, width16, height16, ~0u).sequence;
    return sent;
}

bool XcbBlockReader::take(const Request& sent, std::uint32_t* target, std::ptrdiff_t targetStride)
{
    if (sent.sequence == 0)
        return false;
    const int stride = m_format.stride(sent.width);
    // The size the reply must have, row padding included; a shorter one is refused below, before
    // decode() could read past its end.
    const std::size_t needed = static_cast<std::size_t>(stride) * static_cast<std::size_t>(sent.height);
    xcb_generic_error_t* rawError = nullptr;
    if (sent.shared) {
        const XcbReply<xcb_shm_get_image_reply_t> reply(
            xcb_shm_get_image_reply(m_connection, xcb_shm_get_image_cookie_t { sent.sequence }, &rawError));
        // xcb leaves the error for the caller to free, so it gets an owner although only the
        // missing reply is looked at.
        const XcbReply<xcb_generic_error_t> error(rawError);
        if (!reply || reply->size < needed || !canDecode())
            return false;
        // The pixels are complete in the segment only after the reply has arrived, so decoding
        // must come after the wait above.
        m_format.decode(m_sharedData, stride, sent.width, sent.height, target, targetStride);
        return true;
    }
    const XcbReply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(m_connection, xcb_get_image_cookie_t { sent.sequence }, &rawError));
    const XcbReply<xcb_generic_error_t> error(rawError);
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < needed || !canDecode())
        return false;
    m_format.decode(xcb_get_image_data(reply.get()), stride, sent.width, sent.height, target, targetStride);
    return true;
}

void XcbBlockReader::discard(const Request& sent)
{
    // A reply that is neither taken nor discarded would stay queued in the connection.
    if (sent.sequence != 0)
        xcb_discard_reply(m_connection, sent.sequence);
}

std::vector<std::uint32_t> XcbBlockReader::read(int x, int y, int width, int height)
{
    if (!canDecode() || width <= 0 || height <= 0)
        return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The rows are packed without gaps, so the target stride is the width itself.
    if (!take(request(x, y, width, height), pixels.data(), width))
        return {};
    return pixels;
}

} // namespace Platform
