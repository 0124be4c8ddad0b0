// How long a capture takes to reach the screen, seen from another X client as a user would see it. Drives
// the server $DISPLAY names with XTest and reads the screen with GetImage:
//   capture_latency hotkey X Y [COUNT]  paints the root in one of two colours, presses Alt+C and waits until
//                                      screen pixel (X, Y) (the top row of the captured list) shows it;
//   capture_latency drag X Y SX SY [COUNT]  presses the left button on screen pixel (SX, SY) (a swatch), then
//                                      moves between two painted squares with XTest motion and waits until
//                                      pixel (X, Y) (the dragged swatch) shows the square's colour; releases.
// Prints the median, the 90th percentile and the largest time in milliseconds over COUNT (default 100) runs.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t Colours[2] = { 0xFF8000, 0x0000FF };

class Display {
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection)) {
            std::fputs("capture_latency: cannot connect to the X server\n", stderr);
            std::exit(2);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, m_gc, m_root, 0, nullptr);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void paintRoot(std::uint32_t colour)
    {
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
        sync();
    }

    void fill(std::int16_t x, std::int16_t y, std::uint16_t side, std::uint32_t colour)
    {
        xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t square { x, y, side, side };
        xcb_poly_fill_rectangle(m_connection, m_root, m_gc, 1, &square);
        sync();
    }

    // 0xRRGGBB of a screen pixel (a 24-bit TrueColor screen, as Xvfb's).
    std::uint32_t pixel(int x, int y)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr);
        std::uint32_t value = 0;
        if (reply && xcb_get_image_data_length(reply) >= 4)
            std::memcpy(&value, xcb_get_image_data(reply), 4);
        std::free(reply);
        return value & 0xFFFFFF;
    }

    void key(xcb_keysym_t symbol, bool press)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, symbol);
        if (codes && codes[0])
            fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], 0, 0);
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }

    void button(bool press) { fake(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, 0, 0); }
    void moveTo(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }

    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    void fake(std::uint8_t type, std::uint8_t detail, int x, int y)
    {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(x),
            static_cast<std::int16_t>(y), 0);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_gcontext_t m_gc;
};

// Milliseconds until pixel (x, y) shows `colour`, or a negative number after two seconds.
double waitForPixel(Display& display, int x, int y, std::uint32_t colour, Clock::time_point start)
{
    while (display.pixel(x, y) != colour) {
        if (Clock::now() - start > std::chrono::seconds(2))
            return -1.0;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("%s: median %.2f ms, 90th percentile %.2f ms, largest %.2f ms over %zu runs\n", what, median,
        times[n * 9 / 10], times.back(), n);
}

void settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode != "hotkey" || argc < 4) && (mode != "drag" || argc < 6)) {
        std::fputs("usage: capture_latency hotkey X Y [COUNT] | drag X Y SX SY [COUNT]\n", stderr);
        return 2;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int countArgument = mode == "hotkey" ? 4 : 6;
    const int count = argc > countArgument ? std::atoi(argv[countArgument]) : 100;
    Display display;
    std::vector<double> times;
    constexpr xcb_keysym_t AltL = 0xFFE9;
    constexpr xcb_keysym_t LetterC = 0x63;

    if (mode == "hotkey") {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t colour = Colours[i % 2];
            display.paintRoot(colour);
            settle();
            const Clock::time_point start = Clock::now();
            display.key(AltL, true);
            display.key(LetterC, true);
            display.key(LetterC, false);
            display.key(AltL, false);
            display.sync();
            const double ms = waitForPixel(display, x, y, colour, start);
            if (ms < 0) {
                std::fprintf(stderr, "capture_latency: press %d never showed on screen\n", i);
                return 1;
            }
            times.push_back(ms);
        }
        report("hotkey press to new row on screen", times);
        return 0;
    }

    // Two squares of different colours on the bare root; the pointer alternates between their centres.
    display.paintRoot(0x000000);
    display.fill(1000, 600, 100, Colours[0]);
    display.fill(1100, 600, 100, Colours[1]);
    display.moveTo(std::atoi(argv[4]), std::atoi(argv[5]));
    display.sync();
    settle();
    display.button(true);
    display.sync();
    settle();
    for (int i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        display.moveTo(i % 2 ? 1150 : 1050, 650);
        display.sync();
        const double ms = waitForPixel(display, x, y, Colours[i % 2], start);
        if (ms < 0) {
            std::fprintf(stderr, "capture_latency: movement %d never showed in the swatch\n", i);
            display.button(false);
            display.sync();
            return 1;
        }
        times.push_back(ms);
        settle();
    }
    display.button(false);
    display.sync();
    report("drag movement to the swatch showing the new pixel", times);
    return 0;
}
