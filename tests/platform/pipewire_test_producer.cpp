// A screen for the PipeWire reader's tests: a video stream of known pixels with cursor metadata, on the
// PipeWire daemon of $PIPEWIRE_RUNTIME_DIR.
//   pipewire_test_producer NODE_FILE SCRIPT
// Writes its node id to NODE_FILE once it streams. The frame is 64 x 48, BGRx, the pixel at (x, y) of colour
// (4x, 4y, 0x80). SCRIPT is read a line at a time as it grows:
//   frame X Y    a buffer with the frame and the cursor at (X, Y), all of it damaged
//   damage X Y W H  a buffer with the frame, the cursor where it was, and damage over that rectangle alone
//   cursor X Y   a buffer with the cursor at (X, Y) alone (an empty, corrupted chunk, as desktops send)
//   away         a buffer whose cursor metadata says the pointer is not over this stream (id 0)
//   quit         ends the stream
#include <cstdio>
#include <cstring>
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <string>

namespace {

// Runs a PipeWire main loop whose stream callbacks and repeating timer share one Producer, which
// main keeps on its stack. Connecting offers a single fixed format; once a format is set,
// onParamChanged answers with the buffers and metadata the stream wants. onState publishes the
// node id and tells the timer whether the stream is streaming. While it is, onTimer reads whatever
// the script has gained, turns each command into at most one queued buffer and triggers a graph
// cycle. A quit command stops the loop, after which main destroys the stream before the loop.
constexpr int Width = 64;
constexpr int Height = 48;
constexpr int CursorSide = 64;
// Room for the cursor header, the bitmap header and side x side pixels of 4 bytes: a side of 64
// adds 16384 bytes to the two headers.
constexpr int cursorMetaSize(int side)
{
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + side * side * 4;
}

struct Producer {
    pw_main_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener {};
    const char* nodeFile = nullptr;
    FILE* script = nullptr;
    // Stays false when the node file cannot be opened, so the next pause tries again.
    bool nodeWritten = false;
    bool streaming = false;
    // Last position given by a frame or cursor command; damage reuses it, and away leaves it
    // alone.
    int cursorX = 0;
    int cursorY = 0;
};

// The stride is in bytes. The largest values are 4 * 63 = 252 and 4 * 47 = 188, so no colour wraps
// and each pixel identifies its position: (10, 5) at stride 256 starts at byte 1320 and holds
// 0x80, 20, 40, 0xFF.
void fillFrame(std::uint8_t* data, int stride)
{
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            std::uint8_t* pixel = data + y * stride + x * 4;
            pixel[0] = 0x80; // B
            pixel[1] = static_cast<std::uint8_t>(4 * y); // G
            pixel[2] = static_cast<std::uint8_t>(4 * x); // R
            pixel[3] = 0xFF;
        }
    }
}

// `damage` null: the damage metadata holds no valid rectangle, which says the whole frame.
bool send(Producer& p, bool frame, std::uint32_t id, int x, int y, const spa_region* damage = nullptr)
{
    // Null when no buffer is free; nothing has been changed by then, and the caller reports the
    // command and moves on without retrying it.
    pw_buffer* buffer = pw_stream_dequeue_buffer(p.stream);
    if (!buffer)
        return false;
    spa_buffer* spa = buffer->buffer;
    spa_data& plane = spa->datas[0];
    if (frame && plane.data) {
        fillFrame(static_cast<std::uint8_t*>(plane.data), Width * 4);
        plane.chunk->offset = 0;
        plane.chunk->size = Width * Height * 4;
        plane.chunk->stride = Width * 4;
        plane.chunk->flags = SPA_CHUNK_FLAG_NONE;
    } else {
        // Buffers are reused, so the chunk is rewritten here too; otherwise the size and flags of
        // an earlier frame would still describe it.
        plane.chunk->offset = 0;
        plane.chunk->size = 0;
        plane.chunk->stride = Width * 4;
        plane.chunk->flags = SPA_CHUNK_FLAG_CORRUPTED;
    }
    // Null when this metadata was not negotiated; the buffer then goes out without a cursor.
    if (auto* cursor
        = static_cast<spa_meta_cursor*>(spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
        cursor->id = id;
        cursor->flags = 0;
        cursor->position.x = x;
        cursor->position.y = y;
        cursor->hotspot.x = 0;
        cursor->hotspot.y = 0;
        cursor->bitmap_offset = 0;
    }
    if (spa_meta* meta = spa_buffer_find_meta(spa, SPA_META_VideoDamage)) {
        auto* regions = static_cast<spa_meta_region*>(meta->data);
        const std::size_t room = meta->size / sizeof(spa_meta_region);
        if (room > 0)
            regions[0].region = damage ? *damage : spa_region {};
        // An empty region ends the list, so rectangles left in later slots by an earlier use of
        // the buffer are not read.
        if (room > 1)
            regions[1].region = spa_region {};
    }
    // Hands the buffer back to the stream, so every write to its chunk and metadata has to come
    // before this.
    pw_stream_queue_buffer(p.stream, buffer);
    return true;
}

void onTimer(void* data, std::uint64_t)
{
    Producer& p = *static_cast<Producer*>(data);
    // Nothing is read before streaming starts, so commands written early wait in the file instead
    // of being lost.
    if (!p.streaming)
        return;
    char line[128];
    while (std::fgets(line, sizeof line, p.script)) {
        char word[16] = {};
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        // Numbers missing from the line keep their zeros: "frame 10 20" gives x = 10, y = 20 and
        // an empty size. The limit of 15 leaves room for the terminator in word.
        std::sscanf(line, "%15s %d %d %u %u", word, &x, &y, &width, &height);
        const std::string command = word;
        if (command == "quit") {
            pw_main_loop_quit(p.loop);
            return;
        }
        const spa_region damage { { x, y }, { width, height } };
        if (command == "frame" || command == "cursor") {
            p.cursorX = x;
            p.cursorY = y;
        }
        // An unknown word counts as sent, so it queues nothing and prints no message.
        const bool sent = command == "frame" ? send(p, true, 1, x, y)
            : command == "damage"            ? send(p, true, 1, p.cursorX, p.cursorY, &damage)
            : command == "cursor"            ? send(p, false, 1, x, y)
            : command == "away"              ? send(p, false, 0, -1, -1)
                                             : true;
        if (!sent)
            std::fprintf(stderr, "producer: no free buffer for %s", line);
        // As the driver, this stream has to start each graph cycle itself; without this the queued
        // buffer would not move on to the reader.
        pw_stream_trigger_process(p.stream);
    }
    // Reaching the end sets the stream's end-of-file flag; clearing it lets the next tick read
    // lines appended since.
    std::clearerr(p.script);
}

void onState(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    Producer& p = *static_cast<Producer*>(data);
    std::fprintf(stderr, "producer: %s%s%s\n", pw_stream_state_as_string(state), error ? " " : "", error ? error : "");
    if (state == PW_STREAM_STATE_PAUSED && !p.nodeWritten) {
        if (FILE* file = std::fopen(p.nodeFile, "w")) {
            std::fprintf(file, "%u\n", pw_stream_get_node_id(p.stream));
            std::fclose(file);
            p.nodeWritten = true;
        }
    }
    // Any state other than streaming, a pause or an error included, stops the timer from reading
    // the script.
    p.streaming = state == PW_STREAM_STATE_STREAMING;
}

void onParamChanged(void* data, std::uint32_t id, const spa_pod* param)
{
    Producer& p = *static_cast<Producer*>(data);
    // A null param means the format was cleared, which calls for no buffers.
    if (!param || id != SPA_PARAM_Format)
        return;
    std::uint8_t space[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    const spa_pod* params[4];
    // Asks for 8 buffers, accepting 2 to 16, each one block of 64 * 48 * 4 = 12288 bytes with a
    // stride of 256. The data type is a bit mask, hence the shift.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamBuffers,
        SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(8, 2, 16), SPA_PARAM_BUFFERS_blocks,
        SPA_POD_Int(1), SPA_PARAM_BUFFERS_size, SPA_POD_Int(Width * Height * 4), SPA_PARAM_BUFFERS_stride,
        SPA_POD_Int(Width * 4), SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
    params[1] = static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta,
        SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(CursorSide), cursorMetaSize(1), cursorMetaSize(CursorSide))));
    const int regions = static_cast<int>(sizeof(spa_meta_region));
    // Prefers room for 16 damage regions but accepts one; send checks the size actually granted.
    params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta,
        SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(regions * 16, regions, regions * 16)));
    pw_stream_update_params(p.stream, params, 4);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NODE_FILE SCRIPT\n", argv[0]);
        return 2;
    }
    pw_init(&argc, &argv);
    Producer p;
    p.nodeFile = argv[1];
    p.script = std::fopen(argv[2], "r");
    if (!p.script) {
        std::perror(argv[2]);
        return 2;
    }
    p.loop = pw_main_loop_new(nullptr);
    pw_stream_events events {};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = onState;
    events.param_changed = onParamChanged;
    p.stream = pw_stream_new_simple(pw_main_loop_get_loop(p.loop), "chromapick-test-screen",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
            "Source", PW_KEY_MEDIA_ROLE, "Screen", nullptr),
        &events, &p);
    std::uint8_t space[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    spa_rectangle size = SPA_RECTANGLE(Width, Height);
    // A rate of 0/1 declares a variable frame rate: buffers come when the script asks, not at a
    // fixed pace.
    spa_fraction rate = SPA_FRACTION(0, 1);
    const spa_pod* params[1]
        = { static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_Format,
            SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx),
            SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate))) };
    // MAP_BUFFERS gives send a plane.data pointer it can write through; DRIVER is what lets
    // onTimer trigger cycles.
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS);
    if (pw_stream_connect(p.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        std::fprintf(stderr, "producer: cannot connect\n");
        return 3;
    }
    spa_source* timer = pw_loop_add_timer(pw_main_loop_get_loop(p.loop), onTimer, &p);
    // 20 ms in nanoseconds, used for both the first expiry and the repeat; the final false makes
    // the first one relative to now.
    timespec interval { 0, 20 * 1000 * 1000 };
    pw_loop_update_timer(pw_main_loop_get_loop(p.loop), timer, &interval, &interval, false);
    pw_main_loop_run(p.loop);
    pw_stream_destroy(p.stream);
    pw_main_loop_destroy(p.loop);
    return 0;
}
