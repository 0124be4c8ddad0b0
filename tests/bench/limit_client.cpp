// The least a live colour picker can do: once a display frame (60 a second) it queries the pointer and reads
// the one pixel under it, each a round trip, and does nothing else. tests/bench/measure-program.sh measures it
// beside the program as the limit. Runs until it is ended by a signal. Usage: limit_client
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr long framesPerSecond = 60;

timespec plusNanoseconds(timespec time, long nanoseconds)
{
    time.tv_nsec += nanoseconds;
    time.tv_sec += time.tv_nsec / 1000000000L;
    time.tv_nsec %= 1000000000L;
    return time;
}

} // namespace

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "limit_client: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    timespec due {};
    clock_gettime(CLOCK_MONOTONIC, &due);
    unsigned long colours = 0; // kept, so that the reads are not for nothing
    while (xcb_connection_has_error(connection) == 0) {
        xcb_query_pointer_reply_t* pointer
            = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        if (pointer != nullptr) {
            xcb_get_image_reply_t* pixel = xcb_get_image_reply(connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, pointer->root_x, pointer->root_y, 1, 1, ~0u),
                nullptr);
            if (pixel != nullptr && xcb_get_image_data_length(pixel) >= 4)
                colours += *xcb_get_image_data(pixel);
            std::free(pixel);
        }
        std::free(pointer);
        due = plusNanoseconds(due, 1000000000L / framesPerSecond);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) { }
    }
    std::fprintf(stderr, "limit_client: the connection broke (%lu)\n", colours);
    return 1;
}
