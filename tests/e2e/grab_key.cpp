// Another program's hotkey for the end-to-end tests: grabs one key combination on the root window of
// $DISPLAY, as a desktop's shortcut daemon would, and releases it again at once; with --hold it keeps the
// grab (printing "held") until it is ended.
// Usage: grab_key [--hold] KEY MODIFIERS, KEY a lower-case letter, MODIFIERS an X modifier mask (Shift 1,
// Control 4, Mod1 8).
// Exit status 0 when the server granted the grab, 1 when it refused it (another client holds the
// combination), 2 on a usage or connection error.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv)
{
    const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    if (hold) {
        --argc;
        ++argv;
    }
    if (argc != 3 || std::strlen(argv[1]) != 1 || argv[1][0] < 'a' || argv[1][0] > 'z') {
        std::fputs("usage: grab_key [--hold] KEY MODIFIERS (KEY a lower-case letter)\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long modifiers = std::strtoul(argv[2], &end, 10);
    if (*end != '\0' || modifiers > 0xFF) {
        std::fputs("grab_key: MODIFIERS is an X modifier mask, 0..255\n", stderr);
        return 2;
    }

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        std::fputs("grab_key: cannot connect to the display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    // The keysym of a lower-case Latin letter is its character code.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, static_cast<xcb_keysym_t>(argv[1][0]));
    const xcb_keycode_t keycode = keycodes != nullptr ? keycodes[0] : 0;
    std::free(keycodes);
    xcb_key_symbols_free(symbols);
    if (keycode == 0) {
        std::fprintf(stderr, "grab_key: no key carries '%s'\n", argv[1]);
        xcb_disconnect(connection);
        return 2;
    }

    const auto mask = static_cast<std::uint16_t>(modifiers);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection,
            xcb_grab_key_checked(connection, 0, root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        &std::free);
    int status = 0;
    if (error) {
        status = error->error_code == XCB_ACCESS ? 1 : 2;
        if (status == 2)
            std::fprintf(stderr, "grab_key: the server answered error %d\n", error->error_code);
    } else if (hold) {
        std::puts("held");
        std::fflush(stdout);
        // The server releases the grab when the connection closes, that is when the process is ended.
        for (;;)
            pause();
    } else {
        xcb_ungrab_key(connection, keycode, root, mask);
    }
    xcb_flush(connection);
    xcb_disconnect(connection);
    return status;
}
