/*
 * Keeps the newest frame, the cursor and the damage of each screen cast stream and presents them
 * as one screen. On PipeWire's thread a settled format places the streams, and each batch of
 * buffers then updates that state and tells the owner through a counter and a callback. The public
 * methods take the loop's lock, which PipeWire holds while those callbacks run, so they find the
 * state as it is between two callbacks. Pixels stay in PipeWire's buffers until a read copies them
 * out.
 */
#include "platform/PipeWireScreen.h"

#include "platform/PipeWireParams.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/format-utils.h>
#include <spa/param/video/raw-utils.h>
#include <unistd.h>

namespace Platform {

namespace {

using ScreenCastRules::Point;
using ScreenCastRules::Rect;

constexpr std::uint32_t Black = 0xFF000000u;
// Room for the cursor's bitmap: mutter sends no cursor metadata when the largest offered is 256 x 256.
constexpr int CursorBitmapSide = 1024;
// Most buffers one batch can hold; a desktop gives a stream 16 at most.
constexpr std::size_t LargestBatch = 32;

// PipeWire gets the address of a Stream as its callbacks' data, so each lives behind a unique_ptr
// and stays put when the list of streams grows.
struct Stream {
    PipeWireScreen::Loop* loop = nullptr;
    PortalScreenCast::Stream portal;
    pw_stream* stream = nullptr;
    spa_hook listener {};
    int width = 0;
    int height = 0;
    bool swapRedBlue = false; // the frames are in R, G, B byte order
    pw_buffer* held = nullptr; // the newest frame, kept until the next one arrives
    // Points into held's mapped memory, so it is null whenever held is: before the first frame and
    // after that buffer was removed.
    const std::uint8_t* pixels = nullptr;
    std::int32_t stride = 0;
    std::optional<Point> cursor; // the pointer over this stream, in frame pixels
    bool ended = false;
};

} // namespace

struct PipeWireScreen::Loop {
    pw_thread_loop* thread = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    spa_hook coreListener {};
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<Rect> areas;
    std::optional<std::size_t> pointerStream; // the stream whose cursor is the pointer
    // Since the last takeChanges(): what the frames drew, on the screen, and whether the pointer moved.
    std::vector<Rect> damage;
    bool pointerMoved = false;
    std::optional<std::string> failure;
    std::function<void()> changed;
    std::atomic<std::uint64_t>* serial = nullptr;

    // Runs inside PipeWire's callbacks with the loop's lock held, so changed must not wait for a
    // thread that is itself waiting in one of the locked methods. The count goes up first, so
    // whoever the call wakes finds a new number.
    void bump()
    {
        serial->fetch_add(1, std::memory_order_acq_rel);
        if (changed)
            changed();
    }

    void fail(std::string why)
    {
        // The first reason is kept, as later ones may just follow from it: when PipeWire ends, its
        // streams end too.
        if (!failure)
            failure = std::move(why);
        bump();
    }

    // The damage metadata of a frame of the stream at `area`, on the screen; the whole frame without it.
    void addDamage(const Rect& area, spa_buffer* buffer)
    {
        // A screen changing all over is as good as all changed.
        constexpr std::size_t MostKept = 64;
        std::array<Rect, 32> inFrame {};
        std::size_t count = 0;
        if (const spa_meta* meta = spa_buffer_find_meta(buffer, SPA_META_VideoDamage)) {
            const auto* regions = static_cast<const spa_meta_region*>(meta->data);
            const std::size_t most = meta->size / sizeof(spa_meta_region);
            // The list ends at the first region without a size, which may come well before the
            // room in the metadata does. The array's 32 places match the most that bufferParams()
            // asks for.
            for (std::size_t i = 0; i < most && count < inFrame.size() && spa_meta_region_is_valid(&regions[i]); ++i) {
                const spa_region& region = regions[i].region;
                inFrame[count++] = { region.position.x, region.position.y, static_cast<int>(region.size.width),
                    static_cast<int>(region.size.height) };
            }
        }
        for (const Rect& rect : ScreenCastRules::damageOnScreen(area, { inFrame.data(), count }))
            damage.push_back(rect);
        // The 65th rectangle turns the list into a single one around all the streams. Without a
        // limit it would grow for as long as nobody calls takeChanges().
        if (damage.size() > MostKept)
            damage.assign(1, ScreenCastRules::boundingArea(areas));
    }

    void placeStreams()
    {
        std::vector<ScreenCastRules::StreamPlacement> placements;
        for (const auto& stream : streams)
            placements.push_back({ stream->portal.position, stream->portal.size, stream->width, stream->height });
        areas = ScreenCastRules::screenAreas(placements);
    }

    std::optional<Point> pointer() const
    {
        if (!pointerStream || *pointerStream >= areas.size())
            return std::nullopt;
        const std::optional<Point>& cursor = streams[*pointerStream]->cursor;
        if (!cursor)
            return std::nullopt;
        return ScreenCastRules::pointerOnScreen(areas[*pointerStream], *cursor);
    }

    bool anyFrame() const
    {
        return std::any_of(streams.begin(), streams.end(), [](const auto& stream) { return stream->pixels; });
    }

    void read(const Rect& area, std::uint32_t* out) const
    {
        std::fill(out, out + static_cast<std::ptrdiff_t>(area.width) * area.height, Black);
        for (std::size_t i = 0; i < streams.size() && i < areas.size(); ++i) {
            const Stream& stream = *streams[i];
            if (!stream.pixels)
                continue;
            const Rect& screen = areas[i];
            const Rect common = Chromapick::intersected(area, screen);
            const int left = common.left;
            const int right = common.right();
            for (int y = common.top; y < common.bottom(); ++y) {
                // Source rows step by the stride in bytes, output rows by area.width in pixels.
                // With a screen starting at column 1920 and an area of 40 columns from 1900, left
                // is 1920: the source begins at its column 0 and the target at column 20.
                const auto* source = stream.pixels + static_cast<std::ptrdiff_t>(y - screen.top) * stream.stride
                    + static_cast<std::ptrdiff_t>(left - screen.left) * 4;
                std::uint32_t* target
                    = out + static_cast<std::ptrdiff_t>(y - area.top) * area.width + (left - area.left);
                for (int x = left; x < right; ++x, source += 4) {
                    // B, G, R, x in memory is 0xxxRRGGBB on this little-endian word; R, G, B, x swaps.
                    const std::uint32_t red = stream.swapRedBlue ? source[0] : source[2];
                    const std::uint32_t blue = stream.swapRedBlue ? source[2] : source[0];
                    *target++ = Black | red << 16 | std::uint32_t { source[1] } << 8 | blue;
                }
            }
        }
    }
};

namespace {

// Empties the stream's queue into one batch, takes at most one frame and one cursor from it and
// gives the other buffers back, so a reader that fell behind skips old frames instead of working
// through them.
void onProcess(void* data)
{
    Stream& stream = *static_cast<Stream*>(data);
    std::array<pw_buffer*, LargestBatch> batch {};
    std::array<ScreenCastRules::BatchEntry, LargestBatch> entries {};
    std::array<spa_meta_cursor*, LargestBatch> cursors {};
    std::size_t count = 0;
    while (count < LargestBatch) {
        pw_buffer* buffer = pw_stream_dequeue_buffer(stream.stream);
        if (!buffer)
            break;
        spa_buffer* spa = buffer->buffer;
        ScreenCastRules::BufferChunk chunk;
        // A buffer without a chunk leaves the defaults in place and is still looked at, as it may
        // carry cursor metadata.
        if (spa->n_datas > 0 && spa->datas[0].chunk) {
            const spa_data& plane = spa->datas[0];
            chunk = { plane.data != nullptr, plane.chunk->offset, plane.chunk->size, plane.chunk->stride,
                (static_cast<std::uint32_t>(plane.chunk->flags) & SPA_CHUNK_FLAG_CORRUPTED) != 0, plane.maxsize };
        }
        auto* cursor
            = static_cast<spa_meta_cursor*>(spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        ScreenCastRules::CursorMeta meta;
        if (cursor)
            meta = { true, cursor->id, { cursor->position.x, cursor->position.y } };
        batch[count] = buffer;
        cursors[count] = cursor;
        entries[count] = { ScreenCastRules::bufferKind(chunk, stream.width, stream.height),
            ScreenCastRules::cursorNews(meta, stream.width, stream.height) };
        ++count;
    }
    if (count == 0)
        return;
    PipeWireScreen::Loop& loop = *stream.loop;
    const ScreenCastRules::BatchChoice choice = ScreenCastRules::chooseFromBatch({ entries.data(), count });
    std::size_t index = 0;
    while (index < loop.streams.size() && loop.streams[index].get() != &stream)
        ++index;
    const Rect area = index < loop.areas.size() ? loop.areas[index] : Rect {};
    // Every frame of the batch drew something, the ones skipped too.
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].kind == ScreenCastRules::BufferKind::Frame)
            loop.addDamage(area, batch[i]->buffer);
    }
    const std::optional<Point> pointerBefore = loop.pointer();
    bool changed = false;
    if (choice.cursor) {
        const spa_meta_cursor& cursor = *cursors[*choice.cursor];
        const std::optional<Point> before = stream.cursor;
        if (entries[*choice.cursor].cursor == ScreenCastRules::CursorNews::Moved)
            stream.cursor = Point { cursor.position.x, cursor.position.y };
        else
            stream.cursor.reset();
        changed = stream.cursor != before;
        // When the pointer crosses from stream 0 to stream 1, stream 1's news may come first and
        // set pointerStream to 1. Stream 0's later loss of its cursor then finds 1, not its own
        // index 0, and leaves the pointer alone.
        if (stream.cursor)
            loop.pointerStream = index;
        else if (loop.pointerStream == index)
            loop.pointerStream.reset();
        if (loop.pointer() != pointerBefore)
            loop.pointerMoved = true;
    }
    // The cursor and damage metadata lie in the buffers themselves, so both are read before this
    // point: PipeWire may refill a buffer as soon as it is queued.
    for (std::size_t i = 0; i < count; ++i) {
        if (choice.frame && i == *choice.frame)
            continue;
        pw_stream_queue_buffer(stream.stream, batch[i]);
    }
    if (choice.frame) {
        // The old frame goes back only when a new one replaces it, so read() has pixels even while
        // the screen stands still and no frames arrive.
        if (stream.held)
            pw_stream_queue_buffer(stream.stream, stream.held);
        stream.held = batch[*choice.frame];
        const spa_data& plane = stream.held->buffer->datas[0];
        stream.pixels = static_cast<const std::uint8_t*>(plane.data) + plane.chunk->offset;
        stream.stride = ScreenCastRules::lineBytes(
            { true, plane.chunk->offset, plane.chunk->size, plane.chunk->stride, false, plane.maxsize }, stream.width);
        changed = true;
    }
    if (changed)
        loop.bump();
}

void onRemoveBuffer(void* data, pw_buffer* buffer)
{
    Stream& stream = *static_cast<Stream*>(data);
    if (stream.held != buffer)
        return;
    // The mapped memory goes with the buffer, so the pointer into it must go too. The stream then
    // counts as having no frame until onProcess() picks the next one.
    stream.held = nullptr;
    stream.pixels = nullptr;
}

void onParamChanged(void* data, uint32_t id, const spa_pod* param)
{
    Stream& stream = *static_cast<Stream*>(data);
    if (!param || id != SPA_PARAM_Format)
        return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
        || mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
        return;
    spa_video_info_raw info {};
    if (spa_format_video_raw_parse(param, &info) < 0)
        return;
    stream.width = static_cast<int>(info.size.width);
    stream.height = static_cast<int>(info.size.height);
    stream.swapRedBlue = info.format == SPA_VIDEO_FORMAT_RGBx || info.format == SPA_VIDEO_FORMAT_RGBA;
    stream.loop->placeStreams();

    std::array<std::uint8_t, 1024> space {};
    std::array<const spa_pod*, PipeWireParams::BufferParamCount> params {};
    PipeWireParams::bufferParams(space.data(), space.size(), CursorBitmapSide, params.data());
    pw_stream_update_params(stream.stream, params.data(), static_cast<uint32_t>(params.size()));
}

void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    Stream& stream = *static_cast<Stream*>(data);
    if (state == PW_STREAM_STATE_ERROR) {
        stream.ended = true;
        stream.loop->fail(std::string("the screen cast stream failed") + (error ? std::string(": ") + error : ""));
    } else if (state == PW_STREAM_STATE_UNCONNECTED) {
        stream.ended = true;
        stream.loop->fail("the screen cast stream ended");
    }
}

void onCoreError(void* data, uint32_t id, int, int result, const char* message)
{
    auto& loop = *static_cast<PipeWireScreen::Loop*>(data);
    // Errors of other objects on the connection arrive here too, under their own ids; only the
    // core's own count as a failure. -EPIPE means that the connection was closed, as when the
    // daemon stops.
    if (id != PW_ID_CORE)
        return;
    loop.fail(
        result == -EPIPE ? std::string("PipeWire ended") : std::string("PipeWire failed: ") + (message ? message : ""));
}

const pw_stream_events StreamEvents = [] {
    pw_stream_events events {};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = onStateChanged;
    events.param_changed = onParamChanged;
    events.remove_buffer = onRemoveBuffer;
    events.process = onProcess;
    return events;
}();

const pw_core_events CoreEvents = [] {
    pw_core_events events {};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = onCoreError;
    return events;
}();

} // namespace

PipeWireScreen::PipeWireScreen(
    int pipeWireFd, const std::vector<PortalScreenCast::Stream>& streams, std::function<void()> changed)
    : m_loop(std::make_unique<Loop>())
{
    pw_init(nullptr, nullptr);
    Loop& loop = *m_loop;
    loop.changed = std::move(changed);
    loop.serial = &m_serial;
    loop.thread = pw_thread_loop_new("chromapick-screen", nullptr);
    if (!loop.thread) {
        ::close(pipeWireFd);
        loop.failure = "cannot start a PipeWire thread";
        return;
    }
    loop.context = pw_context_new(pw_thread_loop_get_loop(loop.thread), nullptr, 0);
    if (!loop.context) {
        ::close(pipeWireFd);
        loop.failure = "cannot set up PipeWire";
        return;
    }
    pw_thread_loop_lock(loop.thread);
    // The call takes the descriptor over and closes it on an error as well as on disconnecting, so
    // close() is needed only on the two ways out above.
    loop.core = pw_context_connect_fd(loop.context, pipeWireFd, nullptr, 0);
    if (!loop.core) {
        loop.failure = "cannot connect to the screen cast's PipeWire";
        pw_thread_loop_unlock(loop.thread);
        return;
    }
    PipeWireParams::addCoreListener(loop.core, &loop.coreListener, &CoreEvents, &loop);
    for (const PortalScreenCast::Stream& portal : streams) {
        auto stream = std::make_unique<Stream>();
        stream->loop = &loop;
        stream->portal = portal;
        stream->stream = pw_stream_new(loop.core, "chromapick",
            pw_properties_new(
                PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!stream->stream) {
            loop.failure = "cannot make a PipeWire stream";
            break;
        }
        pw_stream_add_listener(stream->stream, &stream->listener, &StreamEvents, stream.get());
        std::array<std::uint8_t, 1024> space {};
        std::array<const spa_pod*, 1> params { PipeWireParams::videoFormats(space.data(), space.size()) };
        // Without MAP_BUFFERS a MemFd buffer would come with no data pointer to read from. As
        // RT_PROCESS is not set, onProcess() runs on the loop's thread under its lock; on the
        // realtime thread that lock would not hold it back.
        const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
        if (pw_stream_connect(stream->stream, PW_DIRECTION_INPUT, portal.node, flags, params.data(), 1) < 0) {
            loop.failure = "cannot connect to the screen cast stream";
            // Kept although it failed: the destructor reaches the pw_stream through this list, and
            // the listener registered with it lies inside this Stream.
            loop.streams.push_back(std::move(stream));
            break;
        }
        loop.streams.push_back(std::move(stream));
    }
    pw_thread_loop_unlock(loop.thread);
    // Started last, even after a failure in the loop above, so that no callback on the thread sees
    // the list of streams half built.
    if (pw_thread_loop_start(loop.thread) < 0)
        loop.failure = "cannot start a PipeWire thread";
}

PipeWireScreen::~PipeWireScreen()
{
    Loop& loop = *m_loop;
    // Stopping joins the thread, so no callback runs there beside the steps below and they need no
    // lock; holding it here would keep the thread from finishing. Then each thing goes before the
    // one it was built on: streams, core, context, thread loop.
    if (loop.thread)
        pw_thread_loop_stop(loop.thread);
    // The streams' ends are ours, not news.
    loop.changed = nullptr;
    for (auto& stream : loop.streams) {
        if (stream->stream)
            pw_stream_destroy(stream->stream);
    }
    if (loop.core)
        pw_core_disconnect(loop.core);
    if (loop.context)
        pw_context_destroy(loop.context);
    if (loop.thread)
        pw_thread_loop_destroy(loop.thread);
}

namespace {

// The loop's lock for as long as it lives, where there is a loop.
class Locked {
public:
    explicit Locked(pw_thread_loop* thread)
        : m_thread(thread)
    {
        if (m_thread)
            pw_thread_loop_lock(m_thread);
    }
    ~Locked()
    {
        if (m_thread)
            pw_thread_loop_unlock(m_thread);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pw_thread_loop* m_thread;
};

} // namespace

std::optional<std::string> PipeWireScreen::failure() const
{
    const Locked locked(m_loop->thread);
    return m_loop->failure;
}

bool PipeWireScreen::hasFrames() const
{
    const Locked locked(m_loop->thread);
    // all_of is true for an empty list, hence the separate check. Every stream needs a frame here,
    // while read() makes do with one.
    return !m_loop->streams.empty()
        && std::all_of(m_loop->streams.begin(), m_loop->streams.end(), [](const auto& s) { return s->pixels; });
}

std::optional<Point> PipeWireScreen::pointer() const
{
    const Locked locked(m_loop->thread);
    return m_loop->pointer();
}

Rect PipeWireScreen::screenArea() const
{
    const Locked locked(m_loop->thread);
    return ScreenCastRules::boundingArea(m_loop->areas);
}

// With keepWhenChanged, a change that meets watched stays pending for a later call, while damage
// elsewhere is dropped at once; without it each call clears everything. A pointer move counts
// wherever watched lies.
bool PipeWireScreen::takeChanges(const Rect& watched, bool keepWhenChanged)
{
    const Locked locked(m_loop->thread);
    Loop& loop = *m_loop;
    const bool changed = loop.pointerMoved || ScreenCastRules::damageMeets(loop.damage, watched);
    if (!changed || !keepWhenChanged) {
        loop.pointerMoved = false;
        loop.damage.clear();
    }
    return changed;
}

bool PipeWireScreen::read(const Rect& area, std::uint32_t* pixels) const
{
    const Locked locked(m_loop->thread);
    if (!m_loop->anyFrame() || area.isEmpty())
        return false;
    m_loop->read(area, pixels);
    return true;
}

PipeWireScreen::Look PipeWireScreen::lookAtPointer(
    const std::function<Rect(Point)>& around, std::vector<std::uint32_t>& pixels) const
{
    const Locked locked(m_loop->thread);
    Look look;
    look.pointer = m_loop->pointer();
    if (!look.pointer || !m_loop->anyFrame())
        return look;
    // around runs under the lock, so the pointer it is given and the pixels read next belong to
    // the same moment. PipeWire's callbacks wait meanwhile, so it should be quick.
    const Rect area = around(*look.pointer);
    // A negative side counts as 0: an area of -3 x 10 empties the vector, where a plain conversion
    // to size_t would ask for a huge one. The pointer is still reported, without pixels.
    pixels.resize(
        static_cast<std::size_t>(std::max(area.width, 0)) * static_cast<std::size_t>(std::max(area.height, 0)));
    if (area.width > 0 && area.height > 0) {
        m_loop->read(area, pixels.data());
        look.read = true;
    }
    return look;
}

} // namespace Platform
