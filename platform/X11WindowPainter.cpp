#include "platform/X11WindowPainter.h"

#include "core/program/ScreenCover.h"
#include "platform/XcbPixelFormat.h"
#include "platform/XcbSupport.h"

#include <QGuiApplication>

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform {

namespace {

// Windows are checked once each; Qt makes new ones rarely, and the ids of old ones are forgotten in bulk.
constexpr std::size_t maxRememberedWindows = 256;

// Whether a ZPixmap of this depth and visual holds its pixels as QImage::Format_RGB32 does in memory.
bool layoutIsRgb32(const xcb_setup_t* setup, uint8_t depth, const xcb_visualtype_t* visual)
{
    return (depth == 24 || depth == 32) && XcbPixelFormat::ofDrawable(setup, visual, depth).isPlainRgb32();
}

xcb_render_fixed_t fixed(double value)
{
    return static_cast<xcb_render_fixed_t>(std::lround(value * 65536));
}

xcb_render_color_t renderColor(QRgb color)
{
    const auto wide = [](int component) { return static_cast<uint16_t>(component * 257); };
    return { wide(qRed(color)), wide(qGreen(color)), wide(qBlue(color)), 0xffff };
}

xcb_rectangle_t rectangle(int x, int y, int width, int height)
{
    return { static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width),
        static_cast<uint16_t>(height) };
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
    for (const auto& [atlas, depth] : m_atlases)
        xcb_free_pixmap(m_connection, atlas);
    // The pictures of windows go with their windows; the server's own pixmap is ours to free.
    if (m_render.squarePicture != 0) {
        xcb_render_free_picture(m_connection, m_render.squarePicture);
        xcb_free_pixmap(m_connection, m_render.square);
    }
    if (m_render.copyContext != 0)
        xcb_free_gc(m_connection, m_render.copyContext);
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
    if (m_targets.size() >= maxRememberedWindows) {
        m_targets.clear();
        m_render.windowPictures.clear();
    }
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(m_connection, window);
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(m_connection, window);
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, geometryCookie, nullptr));
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, attributesCookie, nullptr));
    // A window that is gone answers with errors: it is not remembered, its id may come back as a new window.
    if (!geometry || !attributes)
        return Target();
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    Target target { layoutIsRgb32(setup, geometry->depth, xcbVisual(setup, attributes->visual)), geometry->depth,
        attributes->visual };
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
    if (image.bytesPerLine() != image.width() * 4)
        return false;
    putImage(id, contextFor(id, target.depth), target.depth, image, at);
    sent();
    return true;
}

void X11WindowPainter::putImage(uint32_t drawable, uint32_t context, uint8_t depth, const QImage& image, QPoint at)
{
    const int rowBytes = image.width() * 4;
    // A request may not exceed the server's limit: a large picture goes in bands of whole rows.
    const std::size_t limit = static_cast<std::size_t>(xcb_get_maximum_request_length(m_connection)) * 4;
    const int header = 24;
    const int rowsPerRequest = std::max(1, static_cast<int>((limit - header) / static_cast<std::size_t>(rowBytes)));
    for (int top = 0; top < image.height(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, image.height() - top);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, context, static_cast<uint16_t>(image.width()),
            static_cast<uint16_t>(rows), static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y() + top), 0, depth,
            static_cast<uint32_t>(rows * rowBytes), image.constScanLine(top));
    }
}

X11WindowPainter::Atlas X11WindowPainter::createAtlas(WId window, QSize size)
{
    if (!isAvailable() || window == 0 || size.isEmpty() || size.width() > 32767 || size.height() > 32767)
        return 0;
    const auto id = static_cast<uint32_t>(window);
    const Target target = targetOf(id);
    if (!target.drawable)
        return 0;
    // Made once for a label's font, colour and scale: a round trip tells whether the server had the room.
    const uint32_t pixmap = xcb_generate_id(m_connection);
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection,
        xcb_create_pixmap_checked(m_connection, target.depth, pixmap, id, static_cast<uint16_t>(size.width()),
            static_cast<uint16_t>(size.height()))));
    if (error)
        return 0;
    m_atlases.emplace(pixmap, target.depth);
    return pixmap;
}

bool X11WindowPainter::upload(Atlas atlas, const QImage& image, QPoint at)
{
    const auto found = m_atlases.find(atlas);
    if (!isAvailable() || found == m_atlases.end() || image.isNull() || image.format() != QImage::Format_RGB32
        || image.bytesPerLine() != image.width() * 4)
        return false;
    putImage(atlas, contextFor(atlas, found->second), found->second, image, at);
    sent();
    return true;
}

bool X11WindowPainter::drawFromAtlas(
    WId window, Atlas atlas, const QRect& area, QRgb background, std::span<const AtlasPiece> pieces)
{
    const auto found = m_atlases.find(atlas);
    if (!isAvailable() || window == 0 || found == m_atlases.end())
        return false;
    const auto id = static_cast<uint32_t>(window);
    const Target target = targetOf(id);
    if (!target.drawable || target.depth != found->second)
        return false;
    {
        // The fill and the copies go in one write.
        WindowPaintBatch batch(*this);
        fill(window, area, background);
        const uint32_t context = contextFor(id, target.depth);
        for (const AtlasPiece& piece : pieces) {
            const QRect shown = QRect(piece.at, piece.source.size()) & area;
            if (shown.isEmpty())
                continue;
            const QPoint from = piece.source.topLeft() + (shown.topLeft() - piece.at);
            xcb_copy_area(m_connection, atlas, id, context, static_cast<int16_t>(from.x()),
                static_cast<int16_t>(from.y()), static_cast<int16_t>(shown.x()), static_cast<int16_t>(shown.y()),
                static_cast<uint16_t>(shown.width()), static_cast<uint16_t>(shown.height()));
        }
        sent();
    }
    return true;
}

void X11WindowPainter::freeAtlas(Atlas atlas)
{
    if (m_atlases.erase(atlas) == 0 || !isAvailable())
        return;
    xcb_free_pixmap(m_connection, atlas);
    sent();
}

bool X11WindowPainter::fill(WId window, const QRect& area, QRgb color)
{
    if (!isAvailable() || window == 0)
        return false;
    const auto id = static_cast<uint32_t>(window);
    const Target target = targetOf(id);
    if (!target.drawable)
        return false;
    if (area.isEmpty())
        return true;
    const uint32_t context = contextFor(id, target.depth);
    // The window's layout is QImage::Format_RGB32's: opaque where the pixels hold an alpha.
    const uint32_t pixel = target.depth == 32 ? color | 0xff000000U : color & 0x00ffffffU;
    if (const auto given = m_foregrounds.find(context); given == m_foregrounds.end() || given->second != pixel) {
        xcb_change_gc(m_connection, context, XCB_GC_FOREGROUND, &pixel);
        m_foregrounds[context] = pixel;
    }
    const xcb_rectangle_t filled = rectangle(area.x(), area.y(), area.width(), area.height());
    xcb_poly_fill_rectangle(m_connection, id, context, 1, &filled);
    sent();
    return true;
}

void X11WindowPainter::sent()
{
    if (m_batchDepth > 0)
        m_unsent = true;
    else
        xcb_flush(m_connection);
}

bool X11WindowPainter::renderIsReady()
{
    if (m_render.checked)
        return m_render.usable;
    m_render.checked = true;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_render_id);
    if (extension == nullptr || extension->present == 0)
        return false;
    // Transforms and filters came with version 0.6.
    const XcbReply<xcb_render_query_version_reply_t> version(
        xcb_render_query_version_reply(m_connection, xcb_render_query_version(m_connection, 0, 11), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 6))
        return false;
    const XcbReply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(m_connection, xcb_render_query_pict_formats(m_connection), nullptr));
    if (!formats)
        return false;
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats.get()); screen.rem > 0;
         xcb_render_pictscreen_next(&screen))
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem > 0;
             xcb_render_pictdepth_next(&depth))
            for (auto visual = xcb_render_pictdepth_visuals_iterator(depth.data); visual.rem > 0;
                 xcb_render_pictvisual_next(&visual))
                m_render.visualFormats.emplace(visual.data->visual, visual.data->format);
    // The square is copied from the root into a pixmap of the root's depth: its pixels must be those that a
    // read of the screen gives.
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    const auto rootFormat = m_render.visualFormats.find(screen->root_visual);
    if (rootFormat == m_render.visualFormats.end()
        || !layoutIsRgb32(setup, screen->root_depth, xcbVisual(setup, screen->root_visual)))
        return false;
    m_render.rootFormat = rootFormat->second;
    m_render.copyContext = xcb_generate_id(m_connection);
    const uint32_t values[] = { XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0 };
    xcb_create_gc(
        m_connection, m_render.copyContext, screen->root, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
    m_render.usable = true;
    return true;
}

uint32_t X11WindowPainter::pictureOf(uint32_t window, uint32_t visual)
{
    if (const auto known = m_render.windowPictures.find(window); known != m_render.windowPictures.end())
        return known->second;
    const auto format = m_render.visualFormats.find(visual);
    if (format == m_render.visualFormats.end())
        return 0;
    const uint32_t picture = xcb_generate_id(m_connection);
    xcb_render_create_picture(m_connection, picture, window, format->second, 0, nullptr);
    m_render.windowPictures.emplace(window, picture);
    return picture;
}

void X11WindowPainter::prepareSquare(int side, const PrecisionRules::ViewAxis& axis)
{
    if (side != m_render.squareSide) {
        if (m_render.squarePicture != 0) {
            xcb_render_free_picture(m_connection, m_render.squarePicture);
            xcb_free_pixmap(m_connection, m_render.square);
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_render.square = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, screen->root_depth, m_render.square, screen->root, static_cast<uint16_t>(side),
            static_cast<uint16_t>(side));
        m_render.squarePicture = xcb_generate_id(m_connection);
        xcb_render_create_picture(
            m_connection, m_render.squarePicture, m_render.square, m_render.rootFormat, 0, nullptr);
        const char nearest[] = "nearest";
        xcb_render_set_picture_filter(m_connection, m_render.squarePicture, sizeof nearest - 1, nearest, 0, nullptr);
        m_render.squareSide = side;
        m_render.axis = {};
    }
    if (axis == m_render.axis)
        return;
    // The view pixel x is sampled at its centre x + 1/2, which the transform takes to
    // ((x + 1/2) n + s + 1/2 - n/2) / d = (x n + s + 1/2) / d: half a step of 1/d past (x n + s) / d, so that the
    // nearest square pixel is that of floor((x n + s) / d). The transform is affine, so that the server scales
    // on its fast path; the rounding of its fixed-point scale stays under that half step for the views that
    // drawMagnified() accepts.
    const double denominator = axis.denominator;
    const xcb_render_fixed_t scale = fixed(axis.numerator / denominator);
    const xcb_render_fixed_t shift = fixed((axis.shift + 0.5 - axis.numerator / 2.0) / denominator);
    const xcb_render_fixed_t one = fixed(1);
    const xcb_render_transform_t transform { scale, 0, shift, 0, scale, shift, 0, 0, one };
    xcb_render_set_picture_transform(m_connection, m_render.squarePicture, transform);
    m_render.axis = axis;
}

bool X11WindowPainter::drawMagnified(WId window, const Magnified& magnified)
{
    const QRect& view = magnified.view;
    const PrecisionRules::ViewAxis& axis = magnified.axis;
    const std::span<const ViewFill> over = magnified.over;
    // A square view only, and small enough for the half step of prepareSquare() to stand clear of the server's
    // rounding (an error of up to W / 2^16 of a square pixel).
    if (!isAvailable() || window == 0 || axis.pixels <= 0 || axis.numerator <= 0 || axis.denominator <= 0
        || view.isEmpty() || view.width() != view.height()
        || static_cast<long>(view.width()) * axis.denominator * 4 > 65536 || !renderIsReady())
        return false;
    const auto id = static_cast<uint32_t>(window);
    const Target target = targetOf(id);
    if (!target.drawable)
        return false;
    const uint32_t picture = pictureOf(id, target.visual);
    if (picture == 0)
        return false;
    const int side = axis.pixels;
    prepareSquare(side, axis);

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const QRect square(magnified.centre + QPoint(axis.first, axis.first), QSize(side, side));
    xcb_copy_area(m_connection, screen->root, m_render.square, m_render.copyContext, static_cast<int16_t>(square.x()),
        static_cast<int16_t>(square.y()), 0, 0, static_cast<uint16_t>(side), static_cast<uint16_t>(side));
    // The copy leaves what lies outside the root as it was, and copies what the root holds between monitors.
    std::vector<ScreenCover::Rect> monitors;
    for (const QRect& monitor : magnified.monitors)
        monitors.push_back({ monitor.x(), monitor.y(), monitor.width(), monitor.height() });
    if (monitors.empty())
        monitors.push_back({ 0, 0, screen->width_in_pixels, screen->height_in_pixels });
    std::vector<xcb_rectangle_t> black;
    for (const ScreenCover::Rect& off : ScreenCover::offMonitors({ square.x(), square.y(), side, side }, monitors))
        black.push_back(rectangle(off.left - square.x(), off.top - square.y(), off.width, off.height));
    if (!black.empty())
        xcb_render_fill_rectangles(m_connection, XCB_RENDER_PICT_OP_SRC, m_render.squarePicture,
            renderColor(qRgb(0, 0, 0)), static_cast<uint32_t>(black.size()), black.data());
    xcb_render_composite(m_connection, XCB_RENDER_PICT_OP_SRC, m_render.squarePicture, XCB_RENDER_PICTURE_NONE, picture,
        0, 0, 0, 0, static_cast<int16_t>(view.x()), static_cast<int16_t>(view.y()), static_cast<uint16_t>(view.width()),
        static_cast<uint16_t>(view.height()));
    const xcb_rectangle_t lines[] = { rectangle(view.x(), view.y() + axis.crosshair, view.width(), 1),
        rectangle(view.x() + axis.crosshair, view.y(), 1, view.height()) };
    xcb_render_fill_rectangles(
        m_connection, XCB_RENDER_PICT_OP_SRC, picture, renderColor(magnified.crosshair), 2, lines);
    // The fills do not overlap: those of one colour go in one request.
    std::vector<bool> filled(over.size(), false);
    std::vector<xcb_rectangle_t> rectangles;
    for (std::size_t first = 0; first < over.size(); ++first) {
        if (filled[first])
            continue;
        rectangles.clear();
        for (std::size_t index = first; index < over.size(); ++index) {
            if (filled[index] || over[index].color != over[first].color)
                continue;
            filled[index] = true;
            const QRect area = over[index].area & QRect(QPoint(0, 0), view.size());
            if (!area.isEmpty())
                rectangles.push_back(rectangle(view.x() + area.x(), view.y() + area.y(), area.width(), area.height()));
        }
        if (!rectangles.empty())
            xcb_render_fill_rectangles(m_connection, XCB_RENDER_PICT_OP_SRC, picture, renderColor(over[first].color),
                static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    sent();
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

void X11WindowPainter::sync()
{
    if (!isAvailable())
        return;
    m_unsent = false;
    // A reply comes after the server has handled every request sent before its request.
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace Platform
