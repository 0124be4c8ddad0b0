// How often the other clients of a display read the screen while the pointer moves: XTest motion (as a real
// mouse moves it) 240 times a second, one pixel at a time round a 16-pixel square whose top left corner is
// (X, Y), for SECONDS seconds; meanwhile XRecord reports every GetImage and MIT-SHM GetImage request any
// client makes, stamped with the server's time. Prints "reads/s N" for the reads after the first half second
// (which leaves the readers time to notice the pointer's new place): the reads between the first and the last
// of them over the time between. A read that the server handled late at either end then moves the figure by a
// fraction of a read, where a count over a fixed window can gain a whole one.
// Usage: screen_read_rate X Y SECONDS
#include "support/XRecordRequests.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using XRecord::Reply;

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

    XRecord::Recording recording;
    std::string error = recording.connect();
    if (error.empty()) {
        xcb_record_range_t ranges[2] {};
        ranges[0].core_requests = { getImageOpcode, getImageOpcode };
        std::size_t rangeCount = 1;
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(recording.control(), &xcb_shm_id);
        if (shm != nullptr && shm->present != 0) {
            ranges[1].ext_requests.major = { shm->major_opcode, shm->major_opcode };
            ranges[1].ext_requests.minor = { XCB_SHM_GET_IMAGE, XCB_SHM_GET_IMAGE };
            rangeCount = 2;
        }
        error = recording.record(XCB_RECORD_CS_ALL_CLIENTS, std::span(ranges, rangeCount), true);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "screen_read_rate: %s\n", error.c_str());
        return 1;
    }

    std::thread mover;
    std::uint32_t start = 0;
    std::vector<std::uint32_t> reads; // the server's times since the start, after the settling
    const auto window = static_cast<std::uint32_t>(seconds * 1000);
    error = recording.run(
        [&](std::uint32_t serverTime) {
            start = serverTime;
            const long count = static_cast<long>(seconds * movesPerSecond);
            mover = std::thread([=, &recording] {
                move(nullptr, left, top, count);
                recording.stop();
            });
        },
        [&](const XRecord::Request& request) {
            const std::uint32_t since = request.serverTime - start;
            if (since >= settleMilliseconds && since < window)
                reads.push_back(since);
        });
    if (mover.joinable())
        mover.join();
    if (!error.empty()) {
        std::fprintf(stderr, "screen_read_rate: %s\n", error.c_str());
        return 1;
    }
    // Two reads in the same millisecond and none else still count as too many.
    const double span = reads.size() < 2 ? 0.0 : std::max<double>(reads.back() - reads.front(), 1.0);
    const double rate = reads.size() < 2 ? 0.0 : static_cast<double>(reads.size() - 1) * 1000.0 / span;
    std::printf("reads/s %.1f\n", rate);
    return 0;
}
