// Moves the pointer as a real mouse does: XTest motion (the server raises raw, XInput 2 and core motion,
// unlike a warp), `count` moves at `rate` a second, one pixel at a time along rows of the bare root
// starting at (1000, 700). The moves keep to an absolute schedule, so a late one does not slow the rest.
// Prints "moves <count> seconds <elapsed>" when done. Usage: xtest_mover RATE COUNT
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

timespec plusNanoseconds(timespec time, long nanoseconds)
{
    time.tv_nsec += nanoseconds;
    time.tv_sec += time.tv_nsec / 1000000000L;
    time.tv_nsec %= 1000000000L;
    return time;
}

double secondsBetween(const timespec& from, const timespec& to)
{
    return static_cast<double>(to.tv_sec - from.tv_sec) + static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xtest_mover RATE COUNT\n");
        return 2;
    }
    const long rate = std::strtol(argv[1], nullptr, 10);
    const long count = std::strtol(argv[2], nullptr, 10);
    if (rate <= 0 || rate > 100000 || count <= 0) {
        std::fprintf(stderr, "xtest_mover: RATE must be 1..100000 and COUNT positive\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "xtest_mover: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) {
        std::fprintf(stderr, "xtest_mover: the server has no XTEST\n");
        return 1;
    }

    const long interval = 1000000000L / rate;
    timespec started {};
    clock_gettime(CLOCK_MONOTONIC, &started);
    timespec due = started;
    for (long move = 0; move < count; ++move) {
        const auto x = static_cast<int16_t>(1000 + move % 700);
        const auto y = static_cast<int16_t>(700 + (move / 700) % 200);
        // detail 0: absolute coordinates on `root`.
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
        xcb_flush(connection);
        due = plusNanoseconds(due, interval);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) { }
    }
    // Every move has been handled once the server answers.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    timespec ended {};
    clock_gettime(CLOCK_MONOTONIC, &ended);
    const bool broken = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (broken) {
        std::fprintf(stderr, "xtest_mover: the connection broke\n");
        return 1;
    }
    std::printf("moves %ld seconds %.3f\n", count, secondsBetween(started, ended));
    return 0;
}
