// The position pattern of the scaled-desktop tests: every root pixel's colour names its place,
// (x << 11) | y as 0xRRGGBB.
//   position_pattern paint                  makes the pattern the root window's background and exits
//   position_pattern capture PROBE_X PROBE_Y  for each "x y" line of the standard input: moves the pointer
//       there, presses Alt+C and waits until root pixel (PROBE_X, PROBE_Y), the newest row of the list, shows
//       the pattern's colour of (x, y); prints the positions whose row never did and exits 1 if there were any
//   position_pattern drag FROM_X FROM_Y PROBE_X PROBE_Y  the same with a drag in place of Alt+C: presses the
//       left button at (FROM_X, FROM_Y), moves there in a few XTest steps and releases
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The row takes the low 11 bits and the column the bits above, so two places differ in colour as
// long as y stays below 2048, and the value fits 24 bits while x stays below 8192. Place (3, 5)
// gives 3 * 2048 + 5 = 6149, that is 001805.
uint32_t patternColour(int x, int y)
{
    return (static_cast<uint32_t>(x) << 11) | static_cast<uint32_t>(y);
}

// Draws the pattern into a pixmap as large as the root, so the background, which the server tiles
// from the root's origin, shows each pixel at its own place.
int paint(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    // The colour can need all 24 bits, and the strips below are packed as four bytes per pixel.
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "position_pattern: the root is %d bits deep, not 24\n", screen->root_depth);
        return 1;
    }
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, static_cast<uint16_t>(width),
        static_cast<uint16_t>(height));
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, pixmap, 0, nullptr);
    // Strips that keep each request well below the server's limit.
    const int rows = 32;
    std::vector<uint32_t> strip(static_cast<std::size_t>(width) * rows);
    for (int top = 0; top < height; top += rows) {
        // The last strip is cut to the rows that remain: at height 1080 the strip at 1056 has 24
        // rows instead of 32.
        const int count = top + rows <= height ? rows : height - top;
        for (int row = 0; row < count; ++row)
            for (int x = 0; x < width; ++x)
                strip[static_cast<std::size_t>(row * width + x)] = patternColour(x, top + row);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, static_cast<uint16_t>(width),
            static_cast<uint16_t>(count), 0, static_cast<int16_t>(top), 0, screen->root_depth,
            static_cast<uint32_t>(width * count * 4), reinterpret_cast<const uint8_t*>(strip.data()));
    }
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    // A new background pixmap isn't drawn until the window is cleared; width and height 0 reach to
    // the right and bottom edges.
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    // The pixmap outlives this client.
    xcb_set_close_down_mode(connection, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // The reply is of no interest, but waiting for it makes the server work through every request
    // above before main disconnects.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return 0;
}

// Fetches a one-pixel image and waits for the reply. A refused request, such as a place outside
// the root, gives no value instead of a colour.
std::optional<uint32_t> rootPixel(xcb_connection_t* connection, xcb_window_t root, int x, int y)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x), static_cast<int16_t>(y), 1,
            1, 0xFFFFFFFF),
        nullptr);
    if (reply == nullptr)
        return std::nullopt;
    uint32_t pixel = 0;
    if (xcb_get_image_data_length(reply) >= 4)
        std::memcpy(&pixel, xcb_get_image_data(reply), 4);
    std::free(reply);
    // The top byte of the four is padding outside the 24-bit colour, so it must not take part in
    // the comparison.
    return pixel & 0xFFFFFF;
}

// Queues a synthetic key event through XTEST, which the server handles like a real key, key grabs
// included. Nothing is flushed here; the caller does that after the whole sequence.
void key(xcb_connection_t* connection, uint8_t type, xcb_keycode_t code)
{
    xcb_test_fake_input(connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// Waits until root pixel (probeX, probeY) shows the pattern's colour of (x, y); says so when it never does.
bool shownAt(xcb_connection_t* connection, xcb_window_t root, int probeX, int probeY, int x, int y)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::optional<uint32_t> shown;
    while ((shown = rootPixel(connection, root, probeX, probeY)) != patternColour(x, y)
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (shown == patternColour(x, y))
        return true;
    std::printf("%d %d: the newest row shows %06X, expected %06X\n", x, y, shown.value_or(0), patternColour(x, y));
    return false;
}

void motion(xcb_connection_t* connection, xcb_window_t root, int x, int y)
{
    xcb_test_fake_input(
        connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
}

int drag(xcb_connection_t* connection, const xcb_screen_t* screen, int fromX, int fromY, int probeX, int probeY)
{
    // Enough steps for the drag to be seen moving, each one a motion event of its own.
    constexpr int steps = 6;
    int missed = 0;
    int x = 0;
    int y = 0;
    while (std::scanf("%d %d", &x, &y) == 2) {
        motion(connection, screen->root, fromX, fromY);
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int step = 1; step <= steps; ++step) {
            motion(connection, screen->root, fromX + (x - fromX) * step / steps, fromY + (y - fromY) * step / steps);
            xcb_flush(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        if (!shownAt(connection, screen->root, probeX, probeY, x, y))
            ++missed;
    }
    return missed == 0 ? 0 : 1;
}

int capture(xcb_connection_t* connection, const xcb_screen_t* screen, int probeX, int probeY)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* alt = xcb_key_symbols_get_keycode(symbols, 0xffe9); // Alt_L
    xcb_keycode_t* c = xcb_key_symbols_get_keycode(symbols, 0x63); // c
    if (alt == nullptr || c == nullptr || *alt == 0 || *c == 0) {
        std::fprintf(stderr, "position_pattern: no key codes for Alt_L and c\n");
        return 2;
    }
    int missed = 0;
    int x = 0;
    int y = 0;
    while (std::scanf("%d %d", &x, &y) == 2) {
        xcb_warp_pointer(
            connection, XCB_NONE, screen->root, 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
        key(connection, XCB_KEY_PRESS, *alt);
        key(connection, XCB_KEY_PRESS, *c);
        key(connection, XCB_KEY_RELEASE, *c);
        key(connection, XCB_KEY_RELEASE, *alt);
        xcb_flush(connection);
        if (!shownAt(connection, screen->root, probeX, probeY, x, y))
            ++missed;
    }
    std::free(alt);
    std::free(c);
    xcb_key_symbols_free(symbols);
    return missed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "position_pattern: cannot open the display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    int status = 2;
    if (argc == 2 && std::strcmp(argv[1], "paint") == 0)
        status = paint(connection, screen);
    else if (argc == 4 && std::strcmp(argv[1], "capture") == 0)
        status = capture(connection, screen, std::atoi(argv[2]), std::atoi(argv[3]));
    else if (argc == 6 && std::strcmp(argv[1], "drag") == 0)
        status
            = drag(connection, screen, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    else
        std::fprintf(
            stderr, "usage: position_pattern paint | capture PROBE_X PROBE_Y | drag FROM_X FROM_Y PROBE_X PROBE_Y\n");
    xcb_disconnect(connection);
    return status;
}
