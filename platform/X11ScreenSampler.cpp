#include "platform/X11ScreenSampler.h"

#include "core/program/ScreenCover.h"
#include "platform/XcbSupport.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Platform {

namespace {

// Beyond this many rectangles the damage collected between two calls is kept as its bounding box.
constexpr int maxDamageRects = 32;
// The safety poll that catches warps no event reports.
constexpr qint64 pointerPollMilliseconds = 50;
// Around the guessed pointer position: wide enough for a pointer whose speed changed since the last two looks.
constexpr int guessMargin = 8;
// The largest square the live sampler reads (radius 21) with the margin: the shared segment holds that
// many pixels. Larger reads go the plain way.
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

// Motion on the root and raw motion (every device move, wherever the pointer is) when `on`; none when not.
MotionMask motionMask(bool on)
{
    return { { XCB_INPUT_DEVICE_ALL_MASTER, 1 },
        on ? static_cast<uint32_t>(XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u };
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

} // namespace

X11ScreenSampler::X11ScreenSampler(const QByteArray& displayName)
    : m_display(displayName.toStdString())
{
    if (!m_display.isOpen())
        return;
    m_rootWidth = m_display.screen()->width_in_pixels;
    m_rootHeight = m_display.screen()->height_in_pixels;
    m_reader = std::make_unique<XcbBlockReader>(m_display.get(), m_display.screen());
    setUpEvents();
    if (m_reader->canDecode())
        m_reader->shareMemory(static_cast<std::size_t>(sharedSide) * sharedSide);
    // The pointer poll compares against this first position.
    queryPointer();
}

X11ScreenSampler::~X11ScreenSampler()
{
    m_notifier.reset();
}

bool X11ScreenSampler::isConnected() const
{
    return m_display.isOpen();
}

void X11ScreenSampler::setUpEvents()
{
    // The root's ConfigureNotify tells when the screen changes size.
    const uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_display.get(), m_display.root(), XCB_CW_EVENT_MASK, &rootEvents);
    if (QCoreApplication::instance() != nullptr) {
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_display.get()), QSocketNotifier::Read);
        m_notifier->setEnabled(false);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drainEvents(); });
    }

    m_monitors = std::make_unique<X11Monitors>(m_display.get(), m_display.root(), m_rootWidth, m_rootHeight);

    const xcb_query_extension_reply_t* input = xcb_get_extension_data(m_display.get(), &xcb_input_id);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_display.get(), &xcb_damage_id);
    if (input == nullptr || !input->present || damage == nullptr || !damage->present)
        return;

    // Announcing 2.2 gets raw events even while another client grabs the pointer (2.1 and later).
    XcbReply<xcb_input_xi_query_version_reply_t> inputVersion(
        xcb_input_xi_query_version_reply(m_display.get(), xcb_input_xi_query_version(m_display.get(), 2, 2), nullptr));
    XcbReply<xcb_damage_query_version_reply_t> damageVersion(
        xcb_damage_query_version_reply(m_display.get(), xcb_damage_query_version(m_display.get(), 1, 1), nullptr));
    if (!inputVersion || inputVersion->major_version < 2 || !damageVersion)
        return;

    MotionMask motion = motionMask(true);
    const xcb_void_cookie_t selected
        = xcb_input_xi_select_events_checked(m_display.get(), m_display.root(), 1, &motion.head);
    const XcbReply<xcb_generic_error_t> selectError(xcb_request_check(m_display.get(), selected));
    if (selectError)
        return;
    // The caller's ticks are due at first: no motion is selected until it listens.
    motion = motionMask(false);
    xcb_input_xi_select_events(m_display.get(), m_display.root(), 1, &motion.head);

    m_damage = xcb_generate_id(m_display.get());
    const xcb_void_cookie_t created = xcb_damage_create_checked(
        m_display.get(), m_damage, m_display.root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const XcbReply<xcb_generic_error_t> createError(xcb_request_check(m_display.get(), created));
    if (createError)
        return;
    // The caller's ticks are due at first: DAMAGE is set up again when it listens.
    xcb_damage_destroy(m_display.get(), m_damage);

    m_inputOpcode = input->major_opcode;
    m_damageFirstEvent = damage->first_event;
    m_changeEvents = true;
}

void X11ScreenSampler::movePointerBy(int dx, int dy)
{
    if (!m_display.isOpen())
        return;
    xcb_warp_pointer(
        m_display.get(), XCB_NONE, XCB_NONE, 0, 0, 0, 0, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    xcb_flush(m_display.get());
}

void X11ScreenSampler::stopSharingMemory()
{
    if (m_reader)
        m_reader->stopSharingMemory();
}

void X11ScreenSampler::drainEvents(EventSource source)
{
    if (m_display.get() == nullptr)
        return;
    const auto next = [&] {
        return source == EventSource::Socket ? xcb_poll_for_event(m_display.get())
                                             : xcb_poll_for_queued_event(m_display.get());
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
                if (motion->root == m_display.root() && !isOlderThan(motion->full_sequence, m_pointerQuerySequence)) {
                    m_lastPointer = QPoint(fromFixed1616(motion->root_x), fromFixed1616(motion->root_y));
                    m_pointerStep = QPoint();
                }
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
            if (configure->window == m_display.root()) {
                m_rootWidth = configure->width;
                m_rootHeight = configure->height;
                m_changedOtherwise = true;
                m_monitors->rootResized(m_rootWidth, m_rootHeight);
            }
        } else {
            m_monitors->handleEvent(type);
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
    if (m_notifier && xcb_connection_has_error(m_display.get()))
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
    return takePointerReply(xcb_query_pointer(m_display.get(), m_display.root()).sequence);
}

std::optional<QPoint> X11ScreenSampler::takePointerReply(uint32_t sequence)
{
    m_pointerQuerySequence = sequence;
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_display.get(), xcb_query_pointer_cookie_t { sequence }, nullptr));
    m_sincePointerRead.start();
    const std::optional<QPoint> before = m_lastPointer;
    // same_screen is false while the pointer is on another screen of a multi-screen display.
    if (reply && reply->same_screen)
        m_lastPointer = QPoint(reply->root_x, reply->root_y);
    else
        m_lastPointer.reset();
    m_pointerStep = before && m_lastPointer ? *m_lastPointer - *before : QPoint();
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

QPoint X11ScreenSampler::guessedPointerMove() const
{
    // While the ticks are due the pointer is queried once a frame, and a pointer moved by a hand keeps
    // nearly the speed it had a frame ago.
    return m_restingEvents ? QPoint() : m_pointerStep;
}

QRect X11ScreenSampler::onScreen(const QRect& area) const
{
    return area & QRect(0, 0, m_rootWidth, m_rootHeight);
}

XcbBlockReader::Request X11ScreenSampler::requestBlock(const QRect& area)
{
    const QRect inside = onScreen(area);
    if (inside.isEmpty())
        return {};
    m_counter.add(SampleCounter::Count::BlockReads);
    return m_reader->request(inside.x(), inside.y(), inside.width(), inside.height());
}

QImage X11ScreenSampler::takeBlock(const XcbBlockReader::Request& request, const QRect& area)
{
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) {
        m_reader->discard(request);
        return QImage();
    }
    const QRect inside = onScreen(area);
    if (inside != area)
        image.fill(Qt::black);
    if (request.sequence == 0)
        return image;
    const QPoint offset = inside.topLeft() - area.topLeft();
    auto* target = reinterpret_cast<uint32_t*>(image.scanLine(offset.y())) + offset.x();
    if (!m_reader->take(request, target, image.bytesPerLine() / 4))
        return QImage();
    // What lies between monitors of different sizes is on no screen.
    const std::vector<Chromapick::Rect>& monitors = m_monitors->areas();
    if (monitors.size() > 1) {
        const ScreenCover::Rect read { area.x(), area.y(), area.width(), area.height() };
        for (const ScreenCover::Rect& off : ScreenCover::offMonitors(read, monitors)) {
            for (int y = off.top; y < off.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y - area.y())) - area.x();
                std::fill(line + off.left, line + off.right(), qRgb(0, 0, 0));
            }
        }
    }
    return image;
}

QImage X11ScreenSampler::grab(const QRect& area)
{
    if (!isConnected() || !m_reader->canDecode() || area.isEmpty())
        return QImage();
    return takeBlock(requestBlock(area), area);
}

QRect X11ScreenSampler::withGuessMargin(const QRect& area)
{
    return area.adjusted(-guessMargin, -guessMargin, guessMargin, guessMargin);
}

X11ScreenSampler::Look X11ScreenSampler::lookAt(const QRect& area)
{
    const bool readBlock = m_reader->canDecode() && !area.isEmpty();
    const uint32_t pointerSequence = xcb_query_pointer(m_display.get(), m_display.root()).sequence;
    const XcbBlockReader::Request image = readBlock ? requestBlock(area) : XcbBlockReader::Request();
    m_lookPointerSequence = pointerSequence;
    m_lookSequence = image.sequence != 0 ? image.sequence : pointerSequence;
    Look look { takePointerReply(pointerSequence), area, QImage() };
    if (readBlock)
        look.pixels = takeBlock(image, area);
    return look;
}

ScreenSampler::PointerSample X11ScreenSampler::sampleAtPointer(int radius)
{
    m_counter.add(SampleCounter::Count::Samples);
    const bool lookIsFresh = std::exchange(m_lastLookIsFresh, false);
    // The motion that came since the last look tells where the pointer is now; a look just taken has read
    // what there was, and while the ticks are due no motion is selected.
    drainEvents(lookIsFresh || !m_restingEvents ? EventSource::Queued : EventSource::Socket);
    PointerSample sample;
    if (!isConnected() || !m_reader->canDecode() || !m_lastPointer) {
        sample = ScreenSampler::sampleAtPointer(radius);
    } else {
        // One round trip: the pointer query and a read of a square a little larger than needed around where
        // the pointer is going go out together; a look that found a change just now serves as well.
        const Look look = lookIsFresh
            ? m_lastLook
            : lookAt(withGuessMargin(SampleArea(*m_lastPointer + guessedPointerMove(), radius)));
        sample.pointer = look.pointer;
        const bool putOff = std::exchange(m_lastSamplePutOff, false);
        if (sample.pointer) {
            const QRect area = SampleArea(*sample.pointer, radius);
            const bool inLook = !look.pixels.isNull() && look.area.contains(area);
            if (!inLook && lookIsFresh && !putOff) {
                // The tick's look went where the pointer did not: reading again now would read the screen twice
                // in one frame. The next look reads around where the pointer is now, and the sample comes a
                // frame later; never twice in a row, so that the view falls at most a frame behind.
                m_lastSamplePutOff = true;
                m_changedOtherwise = true;
                m_sampledArea = area;
                m_lastLook = look;
                sample.putOff = true;
                sample.pointer.reset();
                return sample;
            }
            sample.square = inLook ? look.pixels.copy(area.translated(-look.area.topLeft())) : grab(area);
        }
        // Events that arrived during the wait are queued inside xcb, where the socket notifier cannot see them.
        drainEvents(EventSource::Queued);
    }
    m_sampledArea = sample.pointer ? SampleArea(*sample.pointer, radius) : QRect();
    m_lastLook = { sample.pointer, m_sampledArea, sample.square };
    return sample;
}

bool X11ScreenSampler::lookForChanges()
{
    const std::optional<QPoint> before = m_lastLook.pointer;
    QRect around = m_sampledArea;
    if (m_lastPointer && before)
        around.translate(*m_lastPointer + guessedPointerMove() - *before);
    // From where the pointer was last sampled to where it is guessed to be: a pointer that stopped is found
    // in the same read as one that kept its speed.
    Look look = lookAt(withGuessMargin(around | m_sampledArea));
    // Events that arrived during the wait are queued inside xcb, where the socket notifier cannot see them.
    drainEvents(EventSource::Queued);
    const bool changed = look.pointer != before
        || (!m_sampledArea.isEmpty()
            && !samePixels(look.pixels, look.area, m_lastLook.pixels, m_lastLook.area, m_sampledArea));
    m_lastLook = std::move(look);
    return changed;
}

bool X11ScreenSampler::takeChanges(const QRect& watched)
{
    if (!m_changeEvents || !isConnected())
        return true;
    m_watched = watched;
    m_lastLookIsFresh = false;
    // While the ticks are due only the root's and RandR's rare events are selected: xcb reads them along with
    // the look's replies, so that the socket is not read once more for nothing every frame.
    drainEvents(m_restingEvents ? EventSource::Socket : EventSource::Queued);
    if (!m_restingEvents) {
        m_pointerMoved = false;
        m_damaged = QRegion();
        const bool looked = lookForChanges();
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
    m_pointerStep = QPoint();
    const MotionMask motion = motionMask(on);
    xcb_input_xi_select_events(m_display.get(), m_display.root(), 1, &motion.head);
    // Raw rectangles need no DamageSubtract: every drawing is reported, in the root's coordinates.
    if (on)
        xcb_damage_create(m_display.get(), m_damage, m_display.root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    else
        xcb_damage_destroy(m_display.get(), m_damage);
    xcb_flush(m_display.get());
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
            if (lookForChanges())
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

double X11ScreenSampler::refreshRate()
{
    // RandR's change events were read by the last takeChanges() or sample; no reading here, it is asked often.
    if (!m_monitors)
        return unknownRefreshRate;
    const QPoint pointer = m_lastPointer.value_or(QPoint());
    return m_monitors->rateAt({ pointer.x(), pointer.y() }).value_or(unknownRefreshRate);
}

RefreshRates::Layout X11ScreenSampler::refreshLayout()
{
    return m_monitors ? m_monitors->layout() : RefreshRates::Layout();
}

std::vector<QRect> X11ScreenSampler::monitorAreas()
{
    // RandR's change events were read by the last takeChanges() or sample; no reading here, it is asked often.
    if (!m_monitors)
        return { QRect(0, 0, m_rootWidth, m_rootHeight) };
    std::vector<QRect> areas;
    for (const Chromapick::Rect& area : m_monitors->areas())
        areas.emplace_back(area.left, area.top, area.width, area.height);
    return areas;
}

QRect X11ScreenSampler::screenGeometry()
{
    drainEvents();
    return QRect(0, 0, m_rootWidth, m_rootHeight);
}

} // namespace Platform
