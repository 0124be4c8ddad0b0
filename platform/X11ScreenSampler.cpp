#include "platform/X11ScreenSampler.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Platform {

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Beyond this many rectangles the damage collected between two calls is kept as its bounding box.
constexpr int maxDamageRects = 32;
// The safety poll that catches warps no event reports.
constexpr qint64 pointerPollMilliseconds = 50;

const xcb_screen_t* screenOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; screens.rem > 0; ++index, xcb_screen_next(&screens)) {
        if (index == screenNumber)
            return screens.data;
    }
    return nullptr;
}

const xcb_visualtype_t* visualOf(const xcb_screen_t* screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data;
        }
    }
    return nullptr;
}

// The layout of the root's pixels; bitsPerPixel stays 0 when they cannot be decoded as red, green and blue.
X11ScreenSampler::PixelFormat pixelFormatOf(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    X11ScreenSampler::PixelFormat format;
    const xcb_visualtype_t* visual = visualOf(screen);
    if (visual == nullptr
        || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR))
        return format;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth != screen->root_depth)
            continue;
        const int bits = formats.data->bits_per_pixel;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return format;
        format.bitsPerPixel = bits;
        format.scanlinePad = formats.data->scanline_pad;
    }
    format.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const uint32_t masks[3] = { visual->red_mask, visual->green_mask, visual->blue_mask };
    for (int channel = 0; channel < 3; ++channel) {
        if (masks[channel] == 0) {
            format.bitsPerPixel = 0;
            return format;
        }
        format.masks[channel] = masks[channel];
        format.shifts[channel] = std::countr_zero(masks[channel]);
        format.widths[channel] = std::popcount(masks[channel]);
    }
    return format;
}

uint32_t readPixel(const uint8_t* bytes, int bytesPerPixel, bool mostSignificantFirst)
{
    uint32_t pixel = 0;
    for (int index = 0; index < bytesPerPixel; ++index) {
        const int byte = mostSignificantFirst ? index : bytesPerPixel - 1 - index;
        pixel = (pixel << 8) | bytes[byte];
    }
    return pixel;
}

// Scales a channel of `width` bits to 0..255, so that its largest value becomes 255.
int toEightBits(uint32_t value, int width)
{
    if (width >= 8)
        return static_cast<int>(value >> (width - 8));
    const uint32_t largest = (1u << width) - 1;
    return static_cast<int>((value * 255 + largest / 2) / largest);
}

// Decodes rows of ZPixmap data into `image` at `origin`.
void decode(const X11ScreenSampler::PixelFormat& format, const uint8_t* data, int stride, QSize size, QImage& image,
    QPoint origin)
{
    const int bytesPerPixel = format.bitsPerPixel / 8;
    const bool plainRgb32 = format.bitsPerPixel == 32 && !format.mostSignificantByteFirst && format.masks[0] == 0xff0000
        && format.masks[1] == 0xff00 && format.masks[2] == 0xff;
    for (int row = 0; row < size.height(); ++row) {
        const uint8_t* source = data + static_cast<ptrdiff_t>(row) * stride;
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(origin.y() + row)) + origin.x();
        if (plainRgb32) {
            for (int column = 0; column < size.width(); ++column) {
                uint32_t pixel;
                std::memcpy(&pixel, source + column * 4, 4);
                target[column] = 0xff000000u | pixel;
            }
            continue;
        }
        for (int column = 0; column < size.width(); ++column) {
            const uint32_t pixel
                = readPixel(source + column * bytesPerPixel, bytesPerPixel, format.mostSignificantByteFirst);
            int components[3];
            for (int channel = 0; channel < 3; ++channel)
                components[channel]
                    = toEightBits((pixel & format.masks[channel]) >> format.shifts[channel], format.widths[channel]);
            target[column] = qRgb(components[0], components[1], components[2]);
        }
    }
}

} // namespace

X11ScreenSampler::X11ScreenSampler(const QByteArray& displayName)
{
    int screenNumber = 0;
    m_connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t* screen = screenOf(m_connection, screenNumber);
    if (screen == nullptr)
        return;
    m_root = screen->root;
    m_rootWidth = screen->width_in_pixels;
    m_rootHeight = screen->height_in_pixels;
    m_format = pixelFormatOf(m_connection, screen);
    m_decodable = m_format.bitsPerPixel != 0;
    setUpEvents();
    // The pointer poll compares against this first position.
    queryPointer();
}

X11ScreenSampler::~X11ScreenSampler()
{
    m_notifier.reset();
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool X11ScreenSampler::isConnected() const
{
    return m_root != 0 && xcb_connection_has_error(m_connection) == 0;
}

void X11ScreenSampler::setUpEvents()
{
    // The root's ConfigureNotify tells when the screen changes size.
    const uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
    if (QCoreApplication::instance() != nullptr) {
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drainEvents(); });
    }

    const xcb_query_extension_reply_t* input = xcb_get_extension_data(m_connection, &xcb_input_id);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (input == nullptr || !input->present || damage == nullptr || !damage->present)
        return;

    // Announcing 2.2 gets raw events even while another client grabs the pointer (2.1 and later).
    XcbReply<xcb_input_xi_query_version_reply_t> inputVersion(
        xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
    XcbReply<xcb_damage_query_version_reply_t> damageVersion(
        xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    if (!inputVersion || inputVersion->major_version < 2 || !damageVersion)
        return;

    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } motionMask { { XCB_INPUT_DEVICE_ALL_MASTER, 1 },
        XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_MOTION };
    const xcb_void_cookie_t selected = xcb_input_xi_select_events_checked(m_connection, m_root, 1, &motionMask.head);
    const XcbReply<xcb_generic_error_t> selectError(xcb_request_check(m_connection, selected));
    if (selectError)
        return;

    m_damage = xcb_generate_id(m_connection);
    // Raw rectangles need no DamageSubtract: every drawing is reported, in the root's coordinates.
    const xcb_void_cookie_t created
        = xcb_damage_create_checked(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const XcbReply<xcb_generic_error_t> createError(xcb_request_check(m_connection, created));
    if (createError)
        return;

    m_inputOpcode = input->major_opcode;
    m_damageFirstEvent = damage->first_event;
    m_changeEvents = true;
}

void X11ScreenSampler::drainEvents()
{
    if (m_connection == nullptr)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const XcbReply<xcb_generic_event_t> owned(event);
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_inputOpcode
                && (generic->event_type == XCB_INPUT_RAW_MOTION || generic->event_type == XCB_INPUT_MOTION))
                m_pointerMoved = true;
        } else if (m_changeEvents && type == m_damageFirstEvent + XCB_DAMAGE_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            m_damaged += QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
            if (m_damaged.rectCount() > maxDamageRects)
                m_damaged = m_damaged.boundingRect();
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window == m_root) {
                m_rootWidth = configure->width;
                m_rootHeight = configure->height;
                m_changedOtherwise = true;
            }
        }
    }
    if (m_listener && (m_changedOtherwise || m_pointerMoved || m_damaged.intersects(m_watched))) {
        m_counter.add(SampleCounter::Count::Wakeups);
        m_listener();
    }
    // A broken connection stays readable for ever; stop listening to it.
    if (m_notifier && xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

std::optional<QPoint> X11ScreenSampler::queryPointer()
{
    if (!isConnected())
        return std::nullopt;
    return takePointerReply(xcb_query_pointer(m_connection, m_root).sequence);
}

std::optional<QPoint> X11ScreenSampler::takePointerReply(uint32_t sequence)
{
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer_cookie_t { sequence }, nullptr));
    m_sincePointerRead.start();
    // same_screen is false while the pointer is on another screen of a multi-screen display.
    if (reply && reply->same_screen)
        m_lastPointer = QPoint(reply->root_x, reply->root_y);
    else
        m_lastPointer.reset();
    return m_lastPointer;
}

std::optional<QPoint> X11ScreenSampler::pointerPosition()
{
    return queryPointer();
}

uint32_t X11ScreenSampler::requestImage(const QRect& inside)
{
    m_counter.add(SampleCounter::Count::BlockReads);
    return xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(inside.x()),
        static_cast<int16_t>(inside.y()), static_cast<uint16_t>(inside.width()), static_cast<uint16_t>(inside.height()),
        ~0u)
        .sequence;
}

bool X11ScreenSampler::takeImageReply(uint32_t sequence, const QRect& fetched, const QRect& area, QImage& image)
{
    xcb_generic_error_t* rawError = nullptr;
    XcbReply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(m_connection, xcb_get_image_cookie_t { sequence }, &rawError));
    const XcbReply<xcb_generic_error_t> error(rawError);
    if (!reply)
        return false;

    const int pad = m_format.scanlinePad;
    const int stride = (fetched.width() * m_format.bitsPerPixel + pad - 1) / pad * pad / 8;
    const int length = xcb_get_image_data_length(reply.get());
    if (length < stride * fetched.height())
        return false;
    // Only the wanted part is decoded; every supported pixel size is a whole number of bytes.
    const QRect wanted = area & fetched;
    const uint8_t* data = xcb_get_image_data(reply.get()) + (wanted.y() - fetched.y()) * stride
        + (wanted.x() - fetched.x()) * (m_format.bitsPerPixel / 8);
    decode(m_format, data, stride, wanted.size(), image, wanted.topLeft() - area.topLeft());
    return true;
}

QImage X11ScreenSampler::grab(const QRect& area)
{
    if (!isConnected() || !m_decodable || area.isEmpty())
        return QImage();
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const QRect inside = area & QRect(0, 0, m_rootWidth, m_rootHeight);
    if (inside != area)
        image.fill(Qt::black);
    if (inside.isEmpty())
        return image;
    if (!takeImageReply(requestImage(inside), inside, area, image))
        return QImage();
    return image;
}

ScreenSampler::PointerSample X11ScreenSampler::sampleAtPointer(int radius)
{
    m_counter.add(SampleCounter::Count::Samples);
    if (!isConnected() || !m_decodable || !m_lastPointer)
        return ScreenSampler::sampleAtPointer(radius);

    // Wide enough for a pointer moved quickly between two ticks a millisecond apart.
    constexpr int margin = 16;
    const QRect screen(0, 0, m_rootWidth, m_rootHeight);
    const QRect guess = SampleArea(*m_lastPointer, radius).adjusted(-margin, -margin, margin, margin);
    const QRect fetched = guess & screen;
    const uint32_t pointerSequence = xcb_query_pointer(m_connection, m_root).sequence;
    const uint32_t imageSequence = fetched.isEmpty() ? 0 : requestImage(fetched);

    PointerSample sample { takePointerReply(pointerSequence), QImage() };
    const QRect area = sample.pointer ? SampleArea(*sample.pointer, radius) : QRect();
    if (imageSequence == 0 || !sample.pointer || !guess.contains(area)) {
        if (imageSequence != 0)
            xcb_discard_reply(m_connection, imageSequence);
        if (sample.pointer)
            sample.square = grab(area);
        drainEvents();
        return sample;
    }
    QImage image(area.size(), QImage::Format_RGB32);
    if (!fetched.contains(area))
        image.fill(Qt::black);
    if (takeImageReply(imageSequence, fetched, area, image))
        sample.square = std::move(image);
    // Events that arrived during the wait are queued inside xcb, where the socket notifier cannot see them.
    drainEvents();
    return sample;
}

bool X11ScreenSampler::takeChanges(const QRect& watched)
{
    if (!m_changeEvents || !isConnected())
        return true;
    m_watched = watched;
    drainEvents();
    bool changed = m_changedOtherwise || m_pointerMoved || m_damaged.intersects(watched);
    m_changedOtherwise = false;
    m_pointerMoved = false;
    m_damaged = QRegion();
    if (!changed && m_sincePointerRead.hasExpired(pointerPollMilliseconds)) {
        const std::optional<QPoint> before = m_lastPointer;
        changed = queryPointer() != before;
        // Events that arrived during the wait are queued inside xcb, where the socket notifier cannot see them.
        drainEvents();
    }
    return changed;
}

bool X11ScreenSampler::setChangeListener(std::function<void()> listener)
{
    m_listener = std::move(listener);
    return m_changeEvents && isConnected();
}

QRect X11ScreenSampler::screenGeometry()
{
    drainEvents();
    return QRect(0, 0, m_rootWidth, m_rootHeight);
}

} // namespace Platform
