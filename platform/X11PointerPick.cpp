/*
 * Runs one blocking pick on an X11 connection of its own. pick() takes the grabs, then handles
 * input until a press captures or cancels, or the input ends. It returns with the grabs still in
 * place, so waitForRelease() has to follow to let them go once the presses are over. Size and
 * block reads use the same connection and need no grab.
 */
#include "platform/X11PointerPick.h"

#include "platform/XcbSupport.h"

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <thread>

namespace Platform {

namespace {

// A window manager or the launcher of a key binding may hold a grab for a moment after starting us.
constexpr auto GrabRetryFor = std::chrono::seconds(1);
constexpr auto GrabRetryEvery = std::chrono::milliseconds(10);
constexpr auto ReleaseWaitFor = std::chrono::seconds(2);

} // namespace

X11PointerPick::X11PointerPick(const std::string& displayName)
    : m_display(displayName)
{
    if (!m_display.isOpen())
        return;
    m_reader = std::make_unique<XcbBlockReader>(m_display.get(), m_display.screen());
    m_grab = std::make_unique<X11PickGrab>(m_display);
}

// Members are destroyed in reverse order of declaration, so the grab and the reader go before the
// connection they were built on.
X11PointerPick::~X11PointerPick() = default;

// Needs m_grab, so pick() checks the connection first. Blocks the calling thread while it retries.
bool X11PointerPick::grab(std::string& error)
{
    const auto deadline = std::chrono::steady_clock::now() + GrabRetryFor;
    for (;;) {
        const X11PickGrab::Attempt attempt = m_grab->tryGrab();
        if (attempt == X11PickGrab::Attempt::Granted)
            return true;
        if (attempt == X11PickGrab::Attempt::Lost) {
            error = "lost the connection to the X11 display";
            return false;
        }
        // Checked after the attempt, so at least one is made; with 10 ms pauses, about 100 fit in
        // the second. The error names the device that blocked the last attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            error = attempt == X11PickGrab::Attempt::KeyboardHeld ? "another client holds the keyboard"
                                                                  : "another client holds the pointer";
            return false;
        }
        std::this_thread::sleep_for(GrabRetryEvery);
    }
}

X11PointerPick::Result X11PointerPick::pick()
{
    Result result;
    if (!m_display.isOpen()) {
        result.error = m_display.openError();
        return result;
    }
    if (!grab(result.error))
        return result;

    using PickModeRules::Action;
    // No deadline is passed: the wait lasts until input comes, and an empty result is reported
    // below as a lost connection.
    while (const std::optional<X11PickGrab::Input> input = m_grab->takeInput(std::nullopt)) {
        if (input->kind != X11PickGrab::Input::Kind::Press)
            continue;
        switch (input->step.action) {
        case Action::Move:
            m_grab->movePointerBy(input->step.dx, input->step.dy);
            break;
        case Action::Cancel:
            result.kind = Result::Kind::Cancelled;
            return result;
        case Action::Capture:
        // A single pick ends on either capture action.
        case Action::CaptureAndStay: {
            result.kind = Result::Kind::Picked;
            result.x = input->x;
            result.y = input->y;
            result.time = input->time;
            // A key press may have been made before the server moved the pointer as asked: the pointer as it is
            // after every move.
            if (input->fromKey) {
                // Without an answer, the position from the event stands.
                if (const std::optional<X11PickGrab::Point> now = m_grab->pointer()) {
                    result.x = now->x;
                    result.y = now->y;
                }
            }
            return result;
        }
        case Action::Zoom:
        case Action::Area:
        case Action::None:
            break;
        }
    }
    result.kind = Result::Kind::Failed;
    result.error = "lost the connection to the X11 display";
    return result;
}

void X11PointerPick::waitForRelease()
{
    if (!m_grab)
        return;
    const auto deadline = std::chrono::steady_clock::now() + ReleaseWaitFor;
    // Input is taken only to keep track of the releases. The loop stops at the first empty result,
    // so a key held down delays the ungrab by about two seconds at most.
    while (m_grab->holdsAnyGrab() && m_grab->holdsPresses() && m_grab->takeInput(deadline)) { }
    m_grab->ungrab();
}

std::optional<PointerPick::Size> X11PointerPick::screenSize()
{
    if (!m_display.isOpen())
        return std::nullopt;
    // The root's size now: RandR may have changed it since the connection was opened.
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_display.get(), xcb_get_geometry(m_display.get(), m_display.root()), nullptr));
    if (!geometry)
        return std::nullopt;
    return Size { geometry->width, geometry->height };
}

std::optional<std::vector<ExColor::TColor>> X11PointerPick::readArea(const AreaAverage::PixelArea& area)
{
    if (!m_display.isOpen() || area.isEmpty())
        return std::nullopt;
    const std::vector<std::uint32_t> words = m_reader->read(area.left, area.top, area.width, area.height);
    if (words.empty())
        return std::nullopt;
    std::vector<ExColor::TColor> pixels;
    pixels.reserve(words.size());
    // Each word is read as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99. Bits above
    // the low 24 are dropped.
    for (const std::uint32_t word : words)
        pixels.push_back(ExColor::MakeColor(
            static_cast<int>(word >> 16 & 0xff), static_cast<int>(word >> 8 & 0xff), static_cast<int>(word & 0xff)));
    return pixels;
}

} // namespace Platform
