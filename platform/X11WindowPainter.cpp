#include "platform/X11WindowPainter.h"

#include "platform/XcbPixelFormat.h"
#include "platform/XcbSupport.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>

namespace Platform {

namespace {

// Windows are checked once each; Qt makes new ones rarely, and the ids of old ones are forgotten in bulk.
constexpr std::size_t maxRememberedWindows = 256;

// Whether a ZPixmap of this depth and visual holds its pixels as QImage::Format_RGB32 does in memory.
bool layoutIsRgb32(const xcb_setup_t* setup, uint8_t depth, const xcb_visualtype_t* visual)
{
    return (depth == 24 || depth == 32) && XcbPixelFormat::ofDrawable(setup, visual, depth).isPlainRgb32();
}

} // namespace

X11WindowPainter::X11WindowPainter()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr)
        m_connection = x11->connection();
}

X11WindowPainter::~X11WindowPainter()
{
    if (!isAvailable())
        return;
    for (const auto& [depth, context] : m_contexts)
        xcb_free_gc(m_connection, context);
    xcb_flush(m_connection);
}

bool X11WindowPainter::isAvailable() const
{
    return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0;
}

X11WindowPainter::Target X11WindowPainter::targetOf(uint32_t window)
{
    if (const auto known = m_targets.find(window); known != m_targets.end())
        return known->second;
    if (m_targets.size() >= maxRememberedWindows)
        m_targets.clear();
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(m_connection, window);
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(m_connection, window);
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, geometryCookie, nullptr));
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, attributesCookie, nullptr));
    // A window that is gone answers with errors: it is not remembered, its id may come back as a new window.
    if (!geometry || !attributes)
        return Target();
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    Target target { layoutIsRgb32(setup, geometry->depth, xcbVisual(setup, attributes->visual)), geometry->depth };
    m_targets.emplace(window, target);
    return target;
}

uint32_t X11WindowPainter::contextFor(uint32_t window, uint8_t depth)
{
    // A graphics context serves every drawable of its depth on the same screen.
    if (const auto known = m_contexts.find(depth); known != m_contexts.end())
        return known->second;
    const uint32_t context = xcb_generate_id(m_connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(m_connection, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    m_contexts.emplace(depth, context);
    return context;
}

bool X11WindowPainter::draw(WId window, const QImage& image, QPoint at)
{
    if (!isAvailable() || window == 0 || image.isNull() || image.format() != QImage::Format_RGB32)
        return false;
    const auto id = static_cast<uint32_t>(window);
    const Target target = targetOf(id);
    if (!target.drawable)
        return false;
    const uint32_t context = contextFor(id, target.depth);
    const int rowBytes = image.width() * 4;
    if (image.bytesPerLine() != rowBytes)
        return false;
    // A request may not exceed the server's limit: a large picture goes in bands of whole rows.
    const std::size_t limit = static_cast<std::size_t>(xcb_get_maximum_request_length(m_connection)) * 4;
    const int header = 24;
    const int rowsPerRequest = std::max(1, static_cast<int>((limit - header) / static_cast<std::size_t>(rowBytes)));
    for (int top = 0; top < image.height(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, image.height() - top);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, context, static_cast<uint16_t>(image.width()),
            static_cast<uint16_t>(rows), static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y() + top), 0,
            target.depth, static_cast<uint32_t>(rows * rowBytes), image.constScanLine(top));
    }
    if (m_batchDepth > 0)
        m_unsent = true;
    else
        xcb_flush(m_connection);
    return true;
}

void X11WindowPainter::beginBatch()
{
    ++m_batchDepth;
}

void X11WindowPainter::endBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0 || !m_unsent)
        return;
    m_unsent = false;
    if (isAvailable())
        xcb_flush(m_connection);
}

} // namespace Platform
