// How often the other clients of a display read the screen while the pointer moves: XTest motion (as a real
// mouse moves it) 240 times a second, one pixel at a time round a 16-pixel square whose top left corner is
// (X, Y), for SECONDS seconds; meanwhile XRecord reports every GetImage and MIT-SHM GetImage request any
// client makes, stamped with the server's time. Prints "reads/s N" over all but the first half second, which
// leaves the readers time to notice the pointer's new place. Usage: screen_read_rate X Y SECONDS
#include <xcb/record.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

namespace {

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

constexpr long movesPerSecond = 240;
constexpr int side = 16;
constexpr std::uint32_t settleMilliseconds = 500;
constexpr std::uint8_t getImageOpcode = 73;

timespec plusNanoseconds(timespec time, long nanoseconds)
{
    time.tv_nsec += nanoseconds;
    time.tv_sec += time.tv_nsec / 1000000000L;
    time.tv_nsec %= 1000000000L;
    return time;
}

// Point `step` of the walk round the square's edge.
void squarePoint(long step, int left, int top, int& x, int& y)
{
    const int along = static_cast<int>(step % (4 * side));
    const int edge = along / side;
    const int offset = along % side;
    const int xs[] = { offset, side, side - offset, 0 };
    const int ys[] = { 0, offset, side, side - offset };
    x = left + xs[edge];
    y = top + ys[edge];
}

void move(const char* display, int left, int top, long count)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "screen_read_rate: the mover cannot open the display\n");
        std::exit(1);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    timespec due {};
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (long step = 0; step < count; ++step) {
        due = plusNanoseconds(due, 1000000000L / movesPerSecond);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) { }
        int x = 0;
        int y = 0;
        squarePoint(step, left, top, x, y);
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
            static_cast<int16_t>(y), 0);
        xcb_flush(connection);
    }
    // The last moves reach the server before the recording ends.
    Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

// The length, in bytes, of the request at `data` (BIG-REQUESTS: a zero length field, then the real one).
std::size_t requestLength(const std::uint8_t* data, std::size_t available)
{
    if (available < 4)
        return 0;
    std::uint16_t units = 0;
    std::memcpy(&units, data + 2, sizeof units);
    if (units != 0)
        return std::size_t { units } * 4;
    if (available < 8)
        return 0;
    std::uint32_t bigUnits = 0;
    std::memcpy(&bigUnits, data + 4, sizeof bigUnits);
    return std::size_t { bigUnits } * 4;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: screen_read_rate X Y SECONDS\n");
        return 2;
    }
    const int left = std::atoi(argv[1]);
    const int top = std::atoi(argv[2]);
    const double seconds = std::atof(argv[3]);
    if (seconds * 1000 <= settleMilliseconds + 500) {
        std::fprintf(stderr, "screen_read_rate: SECONDS must be above 1\n");
        return 2;
    }

    xcb_connection_t* control = xcb_connect(nullptr, nullptr);
    xcb_connection_t* data = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(control) != 0 || xcb_connection_has_error(data) != 0) {
        std::fprintf(stderr, "screen_read_rate: cannot open the display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(control, &xcb_record_id);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(control, &xcb_shm_id);
    if (record == nullptr || record->present == 0) {
        std::fprintf(stderr, "screen_read_rate: the server has no RECORD extension\n");
        return 1;
    }
    Reply<xcb_record_query_version_reply_t>(
        xcb_record_query_version_reply(control, xcb_record_query_version(control, 1, 13), nullptr));

    xcb_record_range_t ranges[2] {};
    ranges[0].core_requests = { getImageOpcode, getImageOpcode };
    std::uint32_t rangeCount = 1;
    if (shm != nullptr && shm->present != 0) {
        ranges[1].ext_requests.major = { shm->major_opcode, shm->major_opcode };
        ranges[1].ext_requests.minor = { XCB_SHM_GET_IMAGE, XCB_SHM_GET_IMAGE };
        rangeCount = 2;
    }
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
    const xcb_record_context_t context = xcb_generate_id(control);
    Reply<xcb_generic_error_t> error(xcb_request_check(control,
        xcb_record_create_context_checked(
            control, context, XCB_RECORD_H_TYPE_FROM_CLIENT_TIME, 1, rangeCount, &clients, ranges)));
    if (error) {
        std::fprintf(stderr, "screen_read_rate: cannot create a recording context (error %d)\n", error->error_code);
        return 1;
    }

    const xcb_record_enable_context_cookie_t enabled = xcb_record_enable_context(data, context);
    xcb_flush(data);
    std::thread mover;
    std::uint32_t start = 0;
    long reads = 0;
    const auto window = static_cast<std::uint32_t>(seconds * 1000);
    for (;;) {
        Reply<xcb_record_enable_context_reply_t> reply(xcb_record_enable_context_reply(data, enabled, nullptr));
        if (!reply) {
            std::fprintf(stderr, "screen_read_rate: the recording ended early\n");
            return 1;
        }
        if (reply->category == 4) { // start of data: the server's time now
            start = reply->server_time;
            const long count = static_cast<long>(seconds * movesPerSecond);
            mover = std::thread([=] {
                move(nullptr, left, top, count);
                // Ends the recording: the server answers with the end of data on the other connection.
                xcb_record_disable_context(control, context);
                xcb_flush(control);
            });
            continue;
        }
        if (reply->category == 5) // end of data
            break;
        if (reply->category != 1) // requests from clients
            continue;
        const auto* bytes = xcb_record_enable_context_data(reply.get());
        const auto length = static_cast<std::size_t>(xcb_record_enable_context_data_length(reply.get()));
        // Each element: the server's time, then the request.
        for (std::size_t at = 0; at + 4 <= length;) {
            std::uint32_t time = 0;
            std::memcpy(&time, bytes + at, sizeof time);
            const std::size_t size = requestLength(bytes + at + 4, length - at - 4);
            if (size == 0)
                break;
            const std::uint32_t since = time - start;
            if (since >= settleMilliseconds && since < window)
                ++reads;
            at += 4 + size;
        }
    }
    if (mover.joinable())
        mover.join();
    xcb_record_free_context(control, context);
    xcb_flush(control);
    std::printf("reads/s %.1f\n", static_cast<double>(reads) * 1000.0 / (window - settleMilliseconds));
    xcb_disconnect(data);
    xcb_disconnect(control);
    return 0;
}
