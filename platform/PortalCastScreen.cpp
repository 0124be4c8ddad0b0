/*
 * Opens a desktop screen cast and turns its PipeWire frames into a settled pointer position and
 * pixel colours. open() comes first: it starts the session and makes m_frames, without which the
 * other calls return nullopt or an empty area. The frame callback, on the PipeWire thread, only
 * raises m_newsCount under m_mutex and notifies m_news; waitFor() and pointerAfterPick() sleep on
 * that count and then ask m_frames for the actual state.
 */
#include "platform/PortalCastScreen.h"

#include "platform/PipeWireScreen.h"

#include <chrono>

namespace Platform {

namespace {

// How long the first frame may take once the session runs, and how long the stream must stay quiet after the
// click before its pointer counts as where the click was.
constexpr int FirstFrameMilliseconds = 10000;
constexpr int QuietMilliseconds = 150;
constexpr int LongestSettleMilliseconds = 2000;

} // namespace

PortalCastScreen::PortalCastScreen(TokenStore tokens)
    : m_tokens(std::move(tokens))
{
}

// Defined here, where PipeWireScreen is complete: the header only declares it, and unique_ptr
// needs the whole type to delete it.
PortalCastScreen::~PortalCastScreen() = default;

bool PortalCastScreen::waitFor(const std::function<bool()>& done, int milliseconds)
{
    // One deadline for all wake-ups, so steady news cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // m_mutex is released because done() and failure() may take the PipeWire loop's lock,
        // while that thread takes m_mutex in the callback; holding both here could deadlock.
        lock.unlock();
        const bool finished = done();
        const bool failed = m_frames->failure().has_value();
        lock.lock();
        if (finished)
            return true;
        if (failed)
            return false;
        const unsigned long seen = m_newsCount;
        if (!m_news.wait_until(lock, deadline, [this, seen] { return m_newsCount != seen; }))
            return done();
    }
}

bool PortalCastScreen::open(std::string& error)
{
    std::string token;
    try {
        if (m_tokens.load)
            token = m_tokens.load();
    } catch (...) {
        token.clear();
    }
    PortalScreenCast::Outcome outcome = m_cast.start(token);
    if (outcome.kind != PortalScreenCast::Outcome::Kind::Started) {
        error = outcome.error;
        return false;
    }
    if (!outcome.restoreToken.empty() && m_tokens.store) {
        try {
            m_tokens.store(outcome.restoreToken);
        } catch (...) {
            // Not kept: the next session shows the desktop's dialog again.
        }
    }
    m_frames = std::make_unique<PipeWireScreen>(outcome.pipeWireFd, outcome.streams, [this] {
        {
            const std::lock_guard lock(m_mutex);
            ++m_newsCount;
        }
        m_news.notify_all();
    });
    // A picture alone is not enough: a stream must also show the pointer, or open() fails.
    if (!waitFor([this] { return m_frames->hasFrames() && m_frames->pointer(); }, FirstFrameMilliseconds)) {
        error = m_frames->failure().value_or("the desktop's screen cast sent no picture of the screen");
        return false;
    }
    return true;
}

std::optional<Chromapick::Point> PortalCastScreen::pointerAfterPick()
{
    if (!m_frames)
        return std::nullopt;
    // Quiet for a while: what the desktop sent up to the click has arrived.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LongestSettleMilliseconds);
    std::uint64_t serial = m_frames->serial();
    // Ends once the serial stands still over one wait. With news every 100 ms each 150 ms wait is
    // cut short and the serial grows, so the loop runs on until 2000 ms have passed and the latest
    // pointer is taken as it is.
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::unique_lock lock(m_mutex);
            const unsigned long seen = m_newsCount;
            m_news.wait_for(
                lock, std::chrono::milliseconds(QuietMilliseconds), [this, seen] { return m_newsCount != seen; });
        }
        const std::uint64_t now = m_frames->serial();
        if (now == serial)
            break;
        serial = now;
    }
    if (m_frames->failure())
        return std::nullopt;
    return m_frames->pointer();
}

Chromapick::Rect PortalCastScreen::screenArea()
{
    return m_frames ? m_frames->screenArea() : Chromapick::Rect {};
}

std::optional<std::vector<ExColor::TColor>> PortalCastScreen::readArea(const Chromapick::Rect& area)
{
    if (!m_frames || area.isEmpty())
        return std::nullopt;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.pixelCount()));
    if (!m_frames->read(area, pixels.data()))
        return std::nullopt;
    std::vector<ExColor::TColor> colors;
    colors.reserve(pixels.size());
    // 0xFF336699 gives 51, 102, 153; the top byte is dropped.
    for (const std::uint32_t pixel : pixels)
        colors.push_back(ExColor::MakeColor(
            static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)));
    return colors;
}

} // namespace Platform
