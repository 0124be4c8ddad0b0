#include "platform/X11ScreenSampler.h"

#include "platform/XcbSupport.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <utility>

namespace Platform {

namespace {

// Beyond this many rectangles the damage collected between two calls is kept as its bounding box.
constexpr int maxDamageRects = 32;
// The safety poll that catches warps no event reports.
constexpr qint64 pointerPollMilliseconds = 50;
// Around the guessed pointer position, wide enough for a pointer moved quickly since it was last seen.
constexpr int guessMargin = 16;
// The largest square the live sampler reads (radius 21) with the margin, in 32-bit pixels: the shared
// segment's size. Larger reads go the plain way.
constexpr int sharedSide = 2 * 21 + 2 * guessMargin;
constexpr double unknownRefreshRate = 60.0;

int fromFixed1616(int32_t value)
{
    return value >> 16;
}

// True when an event with this sequence number was raised before the server handled our request `request`
// (events carry the number of the last request of ours the server had handled then).
bool isOlderThan(uint32_t eventSequence, uint32_t request)
{
    return static_cast<int32_t>(eventSequence - request) < 0;
}

struct MotionMask {
    xcb_input_event_mask_t head;
    uint32_t bits;
};

// Motion on the root, with raw motion (every device move, wherever the pointer is) when `raw`.
MotionMask motionMask(bool raw)
{
    return { { XCB_INPUT_DEVICE_ALL_MASTER, 1 },
        static_cast<uint32_t>(XCB_INPUT_XI_EVENT_MASK_MOTION)
            | (raw ? static_cast<uint32_t>(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u) };
}

// True when both images hold `area` (in the coordinates of their areas) and its pixels are the same.
bool samePixels(
    const QImage& first, const QRect& firstArea, const QImage& second, const QRect& secondArea, const QRect& area)
{
    if (first.isNull() || second.isNull() || !firstArea.contains(area) || !secondArea.contains(area))
        return false;
    const QPoint inFirst = area.topLeft() - firstArea.topLeft();
    const QPoint inSecond = area.topLeft() - secondArea.topLeft();
    const auto rowBytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    for (int row = 0; row < area.height(); ++row) {
        const auto* a = reinterpret_cast<const QRgb*>(first.constScanLine(inFirst.y() + row)) + inFirst.x();
        const auto* b = reinterpret_cast<const QRgb*>(second.constScanLine(inSecond.y() + row)) + inSecond.x();
        if (std::memcmp(a, b, rowBytes) != 0)
            return false;
    }
    return true;
}

// The layout of the root's pixels; bitsPerPixel stays 0 when they cannot be decoded as red, green and blue.
X11ScreenSampler::PixelFormat pixelFormatOf(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    X11ScreenSampler::PixelFormat format;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_visualtype_t* visual = xcbVisual(setup, screen->root_visual);
    if (visual == nullptr
        || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR))
        return format;
    if (const xcb_format_t* pixmap = xcbPixmapFormat(setup, screen->root_depth)) {
        const int bits = pixmap->bits_per_pixel;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return format;
        format.bitsPerPixel = bits;
        format.scanlinePad = pixmap->scanline_pad;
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
    const xcb_screen_t* screen = xcbScreen(m_connection, screenNumber);
    if (screen == nullptr)
        return;
    m_root = screen->root;
    m_rootWidth = screen->width_in_pixels;
    m_rootHeight = screen->height_in_pixels;
    m_format = pixelFormatOf(m_connection, screen);
    m_decodable = m_format.bitsPerPixel != 0;
    setUpEvents();
    if (m_decodable)
        setUpSharedMemory();
    // The pointer poll compares against this first position.
    queryPointer();
}

X11ScreenSampler::~X11ScreenSampler()
{
    m_notifier.reset();
    stopSharingMemory();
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
        m_notifier->setEnabled(false);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drainEvents(); });
    }

    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        // GetScreenResourcesCurrent needs 1.3.
        XcbReply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 3), nullptr));
        if (version && (version->major_version > 1 || version->minor_version >= 3)) {
            m_hasRandr = true;
            m_randrFirstEvent = randr->first_event;
            xcb_randr_select_input(
                m_connection, m_root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
        }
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

    // Motion on the root stays selected in both modes: it tells where the next block read should look.
    MotionMask motion = motionMask(false);
    const xcb_void_cookie_t selected = xcb_input_xi_select_events_checked(m_connection, m_root, 1, &motion.head);
    const XcbReply<xcb_generic_error_t> selectError(xcb_request_check(m_connection, selected));
    if (selectError)
        return;

    m_damage = xcb_generate_id(m_connection);
    const xcb_void_cookie_t created
        = xcb_damage_create_checked(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const XcbReply<xcb_generic_error_t> createError(xcb_request_check(m_connection, created));
    if (createError)
        return;
    // The caller's ticks are due at first: DAMAGE is set up again when it listens.
    xcb_damage_destroy(m_connection, m_damage);

    m_inputOpcode = input->major_opcode;
    m_damageFirstEvent = damage->first_event;
    m_changeEvents = true;
}

void X11ScreenSampler::setUpSharedMemory()
{
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (shm == nullptr || !shm->present)
        return;
    const std::size_t size = static_cast<std::size_t>(sharedSide) * sharedSide * 4;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return;
    void* data = shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const uint32_t segment = xcb_generate_id(m_connection);
    // A remote server, or one in another IPC namespace, refuses the attach.
    const XcbReply<xcb_generic_error_t> error(
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, static_cast<uint32_t>(id), 0)));
    // Marked for removal at once: it goes when both sides have detached, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(data);
        return;
    }
    m_shm = { segment, static_cast<uint8_t*>(data), size };
}

void X11ScreenSampler::stopSharingMemory()
{
    if (m_shm.segment == 0)
        return;
    if (isConnected()) {
        xcb_shm_detach(m_connection, m_shm.segment);
        xcb_flush(m_connection);
    }
    shmdt(m_shm.data);
    m_shm = SharedSegment();
}

void X11ScreenSampler::drainEvents(EventSource source)
{
    if (m_connection == nullptr)
        return;
    const auto next = [&] {
        return source == EventSource::Socket ? xcb_poll_for_event(m_connection)
                                             : xcb_poll_for_queued_event(m_connection);
    };
    while (xcb_generic_event_t* event = next()) {
        const XcbReply<xcb_generic_event_t> owned(event);
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension != m_inputOpcode)
                continue;
            // A move made before the pointer query of our last look is in what that look saw.
            const bool newerThanLook = !isOlderThan(generic->full_sequence, m_lookPointerSequence);
            if (generic->event_type == XCB_INPUT_RAW_MOTION) {
                m_pointerMoved = m_pointerMoved || newerThanLook;
            } else if (generic->event_type == XCB_INPUT_MOTION) {
                m_pointerMoved = m_pointerMoved || newerThanLook;
                // The newest position: where the next block read should look. An event raised before the
                // server answered our last pointer query is older than that answer.
                const auto* motion = reinterpret_cast<const xcb_input_motion_event_t*>(event);
                if (motion->root == m_root && !isOlderThan(motion->full_sequence, m_pointerQuerySequence))
                    m_lastPointer = QPoint(fromFixed1616(motion->root_x), fromFixed1616(motion->root_y));
            }
        } else if (m_changeEvents && type == m_damageFirstEvent + XCB_DAMAGE_NOTIFY) {
            // Drawing done before our last look is in what it read (this includes the whole root that a new
            // DAMAGE object reports at once).
            if (isOlderThan(event->full_sequence, m_lookSequence))
                continue;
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
                m_crtcsStale = true;
            }
        } else if (m_hasRandr
            && (type == m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY
                || type == m_randrFirstEvent + XCB_RANDR_NOTIFY)) {
            m_crtcsStale = true;
        }
    }
    if (m_listening && m_listener && hasPendingChange()) {
        // Once per batch, and once until the caller listens again: it now asks takeChanges() itself. The events
        // stay selected until the caller says it stops listening.
        m_listening = false;
        if (m_notifier)
            m_notifier->setEnabled(false);
        m_counter.add(SampleCounter::Count::Wakeups);
        m_listener();
    }
    // A broken connection stays readable for ever; stop listening to it.
    if (m_notifier && xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

bool X11ScreenSampler::hasPendingChange() const
{
    return m_changedOtherwise || m_pointerMoved || m_damaged.intersects(m_watched);
}

std::optional<QPoint> X11ScreenSampler::queryPointer()
{
    if (!isConnected())
        return std::nullopt;
    return takePointerReply(xcb_query_pointer(m_connection, m_root).sequence);
}

std::optional<QPoint> X11ScreenSampler::takePointerReply(uint32_t sequence)
{
    m_pointerQuerySequence = sequence;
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

std::optional<QPoint> X11ScreenSampler::lastSeenPointer()
{
    drainEvents();
    return m_lastPointer;
}

uint32_t X11ScreenSampler::requestImage(const QRect& inside)
{
    m_counter.add(SampleCounter::Count::BlockReads);
    const auto x = static_cast<int16_t>(inside.x());
    const auto y = static_cast<int16_t>(inside.y());
    const auto width = static_cast<uint16_t>(inside.width());
    const auto height = static_cast<uint16_t>(inside.height());
    m_lastReadShared = m_shm.segment != 0 && m_format.bitsPerPixel == 32
        && static_cast<std::size_t>(inside.width()) * inside.height() * 4 <= m_shm.size;
    if (m_lastReadShared)
        return xcb_shm_get_image(
            m_connection, m_root, x, y, width, height, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_shm.segment, 0)
            .sequence;
    return xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, x, y, width, height, ~0u).sequence;
}

bool X11ScreenSampler::takeImageReply(uint32_t sequence, const QRect& fetched, const QRect& area, QImage& image)
{
    const int pad = m_format.scanlinePad;
    const int stride = (fetched.width() * m_format.bitsPerPixel + pad - 1) / pad * pad / 8;
    const uint8_t* pixels = nullptr;
    XcbReply<xcb_get_image_reply_t> plainReply;
    xcb_generic_error_t* rawError = nullptr;
    if (m_lastReadShared) {
        XcbReply<xcb_shm_get_image_reply_t> reply(
            xcb_shm_get_image_reply(m_connection, xcb_shm_get_image_cookie_t { sequence }, &rawError));
        const XcbReply<xcb_generic_error_t> error(rawError);
        if (!reply || reply->size < static_cast<uint32_t>(stride * fetched.height()))
            return false;
        pixels = m_shm.data;
    } else {
        plainReply.reset(xcb_get_image_reply(m_connection, xcb_get_image_cookie_t { sequence }, &rawError));
        const XcbReply<xcb_generic_error_t> error(rawError);
        if (!plainReply || xcb_get_image_data_length(plainReply.get()) < stride * fetched.height())
            return false;
        pixels = xcb_get_image_data(plainReply.get());
    }
    // Only the wanted part is decoded; every supported pixel size is a whole number of bytes.
    const QRect wanted = area & fetched;
    const uint8_t* data
        = pixels + (wanted.y() - fetched.y()) * stride + (wanted.x() - fetched.x()) * (m_format.bitsPerPixel / 8);
    decode(m_format, data, stride, wanted.size(), image, wanted.topLeft() - area.topLeft());
    return true;
}

QRect X11ScreenSampler::onScreen(const QRect& area) const
{
    return area & QRect(0, 0, m_rootWidth, m_rootHeight);
}

uint32_t X11ScreenSampler::requestBlock(const QRect& area)
{
    const QRect inside = onScreen(area);
    return inside.isEmpty() ? 0 : requestImage(inside);
}

QImage X11ScreenSampler::takeBlock(uint32_t sequence, const QRect& area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) {
        if (sequence != 0)
            xcb_discard_reply(m_connection, sequence);
        return QImage();
    }
    const QRect inside = onScreen(area);
    if (inside != area)
        image.fill(Qt::black);
    if (sequence != 0 && !takeImageReply(sequence, inside, area, image))
        return QImage();
    return image;
}

QImage X11ScreenSampler::grab(const QRect& area)
{
    if (!isConnected() || !m_decodable || area.isEmpty())
        return QImage();
    return takeBlock(requestBlock(area), area);
}

QRect X11ScreenSampler::withGuessMargin(const QRect& area)
{
    return area.adjusted(-guessMargin, -guessMargin, guessMargin, guessMargin);
}

X11ScreenSampler::Look X11ScreenSampler::lookAt(const QRect& area)
{
    const bool readBlock = m_decodable && !area.isEmpty();
    const uint32_t pointerSequence = xcb_query_pointer(m_connection, m_root).sequence;
    const uint32_t imageSequence = readBlock ? requestBlock(area) : 0;
    m_lookPointerSequence = pointerSequence;
    m_lookSequence = imageSequence != 0 ? imageSequence : pointerSequence;
    Look look { takePointerReply(pointerSequence), area, QImage() };
    if (readBlock)
        look.pixels = takeBlock(imageSequence, area);
    return look;
}

ScreenSampler::PointerSample X11ScreenSampler::sampleAtPointer(int radius)
{
    m_counter.add(SampleCounter::Count::Samples);
    const bool lookIsFresh = std::exchange(m_lastLookIsFresh, false);
    // The motion that came since the last look tells where the pointer is now; a look just taken has read
    // what there was.
    drainEvents(lookIsFresh ? EventSource::Queued : EventSource::Socket);
    PointerSample sample;
    if (!isConnected() || !m_decodable || !m_lastPointer) {
        sample = ScreenSampler::sampleAtPointer(radius);
    } else {
        // One round trip: the pointer query and a read of a square a little larger than needed around where
        // the pointer was last seen go out together; a look that found a change just now serves as well.
        const Look look = lookIsFresh ? m_lastLook : lookAt(withGuessMargin(SampleArea(*m_lastPointer, radius)));
        sample.pointer = look.pointer;
        if (sample.pointer) {
            const QRect area = SampleArea(*sample.pointer, radius);
            sample.square = !look.pixels.isNull() && look.area.contains(area)
                ? look.pixels.copy(area.translated(-look.area.topLeft()))
                : grab(area);
        }
        // Events that arrived during the wait are queued inside xcb, where the socket notifier cannot see them.
        drainEvents(EventSource::Queued);
    }
    const QRect area = sample.pointer ? SampleArea(*sample.pointer, radius) : QRect();
    m_lastLook = { sample.pointer, area, sample.square };
    return sample;
}

bool X11ScreenSampler::lookForChanges(const QRect& watched)
{
    const std::optional<QPoint> before = m_lastLook.pointer;
    QRect around = watched;
    if (m_lastPointer && before)
        around.translate(*m_lastPointer - *before);
    Look look = lookAt(withGuessMargin(around));
    // Events that arrived during the wait are queued inside xcb, where the socket notifier cannot see them.
    drainEvents(EventSource::Queued);
    const bool changed = look.pointer != before
        || (!watched.isEmpty() && !samePixels(look.pixels, look.area, m_lastLook.pixels, m_lastLook.area, watched));
    m_lastLook = std::move(look);
    return changed;
}

bool X11ScreenSampler::takeChanges(const QRect& watched)
{
    if (!m_changeEvents || !isConnected())
        return true;
    m_watched = watched;
    m_lastLookIsFresh = false;
    drainEvents();
    if (!m_restingEvents) {
        m_pointerMoved = false;
        m_damaged = QRegion();
        const bool looked = lookForChanges(watched);
        const bool changed = std::exchange(m_changedOtherwise, false) || looked;
        m_lastLookIsFresh = changed;
        return changed;
    }
    bool changed = m_changedOtherwise || m_pointerMoved || m_damaged.intersects(watched);
    m_changedOtherwise = false;
    m_pointerMoved = false;
    m_damaged = QRegion();
    if (!changed && m_sincePointerRead.hasExpired(pointerPollMilliseconds)) {
        const std::optional<QPoint> before = m_lastPointer;
        changed = queryPointer() != before;
        // Events that arrived during the wait are queued inside xcb, where the socket notifier cannot see them.
        drainEvents(EventSource::Queued);
    }
    return changed;
}

bool X11ScreenSampler::setChangeListener(std::function<void()> listener)
{
    m_listener = std::move(listener);
    return m_changeEvents && isConnected();
}

void X11ScreenSampler::selectRestingEvents(bool on)
{
    if (on == m_restingEvents)
        return;
    m_restingEvents = on;
    const MotionMask motion = motionMask(on);
    xcb_input_xi_select_events(m_connection, m_root, 1, &motion.head);
    // Raw rectangles need no DamageSubtract: every drawing is reported, in the root's coordinates.
    if (on)
        xcb_damage_create(m_connection, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    else
        xcb_damage_destroy(m_connection, m_damage);
    xcb_flush(m_connection);
    m_pointerMoved = false;
    m_damaged = QRegion();
}

void X11ScreenSampler::listenForChanges(bool on)
{
    // Not listening during the look, so that the caller is not called back from inside this call.
    m_listening = false;
    m_lastLookIsFresh = false;
    if (m_changeEvents && isConnected()) {
        if (on && !m_restingEvents) {
            selectRestingEvents(true);
            // The server handles the look after the selection: what changed before it shows in the look,
            // anything later raises an event.
            if (lookForChanges(m_watched))
                m_changedOtherwise = true;
        } else if (!on) {
            selectRestingEvents(false);
        }
    }
    m_listening = on && m_changeEvents && isConnected();
    if (m_notifier)
        m_notifier->setEnabled(m_listening);
    if (!m_listening || !m_listener)
        return;
    // What came since the caller last asked would not wake the notifier again once xcb has read it.
    QMetaObject::invokeMethod(
        m_notifier.get(), [this] { drainEvents(); }, Qt::QueuedConnection);
}

std::optional<double> X11ScreenSampler::modeRefreshRate(uint32_t dotClock, int hTotal, int vTotal, uint32_t flags)
{
    double lines = vTotal;
    if ((flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) != 0)
        lines *= 2;
    if ((flags & XCB_RANDR_MODE_FLAG_INTERLACE) != 0)
        lines /= 2;
    if (dotClock == 0 || hTotal <= 0 || lines <= 0)
        return std::nullopt;
    const double rate = dotClock / (hTotal * lines);
    if (rate < 1 || rate > 1000)
        return std::nullopt;
    return rate;
}

void X11ScreenSampler::loadCrtcs()
{
    m_crtcsStale = false;
    m_crtcs.clear();
    if (!m_hasRandr || !isConnected())
        return;
    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        m_connection, xcb_randr_get_screen_resources_current(m_connection, m_root), nullptr));
    if (!resources)
        return;
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    std::vector<xcb_randr_get_crtc_info_cookie_t> cookies;
    for (int index = 0; index < crtcCount; ++index)
        cookies.push_back(xcb_randr_get_crtc_info(m_connection, crtcs[index], resources->config_timestamp));
    for (const xcb_randr_get_crtc_info_cookie_t cookie : cookies) {
        XcbReply<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(m_connection, cookie, nullptr));
        if (!info || info->mode == XCB_NONE || info->width == 0 || info->height == 0)
            continue;
        Crtc crtc { QRect(info->x, info->y, info->width, info->height), std::nullopt };
        for (int index = 0; index < modeCount; ++index) {
            const xcb_randr_mode_info_t& mode = modes[index];
            if (mode.id == info->mode)
                crtc.refreshRate = modeRefreshRate(mode.dot_clock, mode.htotal, mode.vtotal, mode.mode_flags);
        }
        m_crtcs.push_back(crtc);
    }
}

double X11ScreenSampler::refreshRate()
{
    // RandR's change events were read by the last takeChanges() or sample; no reading here, it is asked often.
    if (m_crtcsStale)
        loadCrtcs();
    if (m_crtcs.empty())
        return unknownRefreshRate;
    const Crtc* shown = &m_crtcs.front();
    for (const Crtc& crtc : m_crtcs) {
        if (m_lastPointer && crtc.area.contains(*m_lastPointer)) {
            shown = &crtc;
            break;
        }
    }
    return shown->refreshRate.value_or(unknownRefreshRate);
}

QRect X11ScreenSampler::screenGeometry()
{
    drainEvents();
    return QRect(0, 0, m_rootWidth, m_rootHeight);
}

} // namespace Platform
