// Another client that takes the whole keyboard for the end-to-end tests, as a screen locker or another
// picker would: an active grab on the root window of $DISPLAY, released again at once; with --hold it keeps
// the grab (printing "held") until it is ended.
// Usage: grab_keyboard [--hold]
// Exit status 0 when the server granted the grab, 1 when another client holds the keyboard, 2 on a usage or
// connection error.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv)
{
    const bool hold = argc == 2 && std::strcmp(argv[1], "--hold") == 0;
    if (argc > 2 || (argc == 2 && !hold)) {
        std::fputs("usage: grab_keyboard [--hold]\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("grab_keyboard: cannot connect to the display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
        xcb_grab_keyboard_reply(connection,
            xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr),
        &std::free);
    if (!reply) {
        std::fputs("grab_keyboard: the server did not answer\n", stderr);
        xcb_disconnect(connection);
        return 2;
    }
    const bool granted = reply->status == XCB_GRAB_STATUS_SUCCESS;
    if (granted && hold) {
        std::puts("held");
        std::fflush(stdout);
        // The server releases the grab when the connection closes, that is when the process is ended.
        for (;;)
            pause();
    }
    if (granted)
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
    xcb_disconnect(connection);
    return granted ? 0 : 1;
}
