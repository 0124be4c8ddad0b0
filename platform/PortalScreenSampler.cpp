#include "platform/PortalScreenSampler.h"

#include "platform/PipeWireScreen.h"

#include <QMetaObject>
#include <QTimer>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

ScreenCastRules::Rect toRect(const QRect& area)
{
    return { area.x(), area.y(), area.width(), area.height() };
}

} // namespace

// How a handshake ended, on its way from the worker to the event loop. The PipeWire connection in it is closed
// with it unless started() takes it: the event that carries it is dropped unrun when the sampler goes first (a
// grant that came while it was being destroyed), and an answer to an older request is not taken.
struct PortalScreenSampler::StartNews {
    PortalScreenCast::Outcome outcome;

    explicit StartNews(PortalScreenCast::Outcome answer)
        : outcome(std::move(answer))
    {
    }
    ~StartNews()
    {
        if (outcome.pipeWireFd >= 0)
            ::close(outcome.pipeWireFd);
    }
    StartNews(const StartNews&) = delete;
    StartNews& operator=(const StartNews&) = delete;
};

PortalScreenSampler::PortalScreenSampler(TokenStore tokens, std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent)
    , m_tokens(std::move(tokens))
    , m_patience(new QTimer(this))
{
    m_patience->setSingleShot(true);
    m_patience->setInterval(patience);
    connect(m_patience, &QTimer::timeout, this, &PortalScreenSampler::lostPatience);
    m_access.state = ScreenCastRules::ScreenAccess::Unavailable;
    askForAccess();
}

PortalScreenSampler::~PortalScreenSampler()
{
    stopWorker();
    m_frames.reset();
}

void PortalScreenSampler::stopWorker()
{
    if (m_cast)
        m_cast->cancel();
    if (m_worker.joinable())
        m_worker.join();
    m_cast.reset();
}

void PortalScreenSampler::askForAccess()
{
    using ScreenCastRules::ScreenAccess;
    if (m_access.state == ScreenAccess::Live || m_access.state == ScreenAccess::Waiting)
        return;
    m_frames.reset();
    // A request still pending (Unanswered) is cancelled, which closes it and its dialog, before the new one.
    stopWorker();
    m_answered = false;
    std::string token;
    try {
        if (m_tokens.load)
            token = m_tokens.load();
    } catch (...) {
        token.clear(); // an unreadable settings file: the desktop asks the user
    }
    m_cast = std::make_unique<PortalScreenCast>();
    const unsigned generation = ++m_generation;
    m_worker = std::thread([this, cast = m_cast.get(), token, generation] {
        const auto news = std::make_shared<StartNews>(cast->start(token));
        const bool running = news->outcome.kind == PortalScreenCast::Outcome::Kind::Started;
        QMetaObject::invokeMethod(
            this, [this, generation, news] { started(generation, *news); }, Qt::QueuedConnection);
        if (!running)
            return;
        // Returns nullopt only when cancelled: this object is going, or asks again.
        if (const std::optional<std::string> why = cast->waitForEnd(-1)) {
            QMetaObject::invokeMethod(
                this, [this, generation, why = *why] { ended(generation, why); }, Qt::QueuedConnection);
        }
    });
    setAccess(ScreenAccess::Waiting);
    m_patience->start();
}

void PortalScreenSampler::lostPatience()
{
    using ScreenCastRules::ScreenAccess;
    if (m_access.state != ScreenAccess::Waiting)
        return;
    const std::string waited = std::to_string(m_patience->intervalAsDuration().count() / 1000) + " s";
    if (!m_answered)
        setAccess(ScreenAccess::Unanswered,
            "the desktop has not answered the screen sharing request for " + waited
                + "; its dialog may be hidden behind a window");
    else if (m_frames && !m_frames->hasFrames())
        setAccess(ScreenAccess::NoPicture, "the desktop's screen cast has sent no picture for " + waited);
}

void PortalScreenSampler::started(unsigned generation, StartNews& news)
{
    using Kind = PortalScreenCast::Outcome::Kind;
    using ScreenCastRules::ScreenAccess;
    const PortalScreenCast::Outcome& outcome = news.outcome;
    if (generation != m_generation)
        return;
    m_answered = true;
    if (outcome.kind == Kind::Refused) {
        setAccess(ScreenAccess::Refused, outcome.error);
        return;
    }
    if (outcome.kind != Kind::Started) {
        setAccess(ScreenAccess::Unavailable, outcome.error);
        return;
    }
    if (!outcome.restoreToken.empty() && m_tokens.store) {
        try {
            m_tokens.store(outcome.restoreToken);
        } catch (...) {
            // Not kept: the next run shows the desktop's dialog again, nothing worse.
        }
    }
    // A late answer after Unanswered: the view waits for the first frame again, as patiently.
    setAccess(ScreenAccess::Waiting);
    m_patience->start();
    m_frames = std::make_unique<PipeWireScreen>(std::exchange(news.outcome.pipeWireFd, -1), outcome.streams, [this] {
        // Once for each batch of news, however many frames come before the event loop gets to it.
        if (!m_newsQueued.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { framesArrived(); }, Qt::QueuedConnection);
    });
    framesArrived();
}

void PortalScreenSampler::ended(unsigned generation, const std::string& why)
{
    if (generation != m_generation)
        return;
    m_frames.reset();
    setAccess(ScreenCastRules::ScreenAccess::Ended, why);
}

void PortalScreenSampler::framesArrived()
{
    using ScreenCastRules::ScreenAccess;
    m_newsQueued = false;
    if (!m_frames)
        return;
    if (const std::optional<std::string> failure = m_frames->failure()) {
        m_frames.reset();
        setAccess(ScreenAccess::Ended, *failure);
        return;
    }
    if ((m_access.state == ScreenAccess::Waiting || m_access.state == ScreenAccess::NoPicture) && m_frames->hasFrames())
        setAccess(ScreenAccess::Live);
    if (m_listening && m_changeListener && m_frames->takeChanges(toRect(m_watched), true)) {
        m_counter.add(SampleCounter::Count::Wakeups);
        m_listening = false;
        m_changeListener();
    }
}

void PortalScreenSampler::setAccess(ScreenCastRules::ScreenAccess state, std::string detail)
{
    if (m_access.state == state && m_access.detail == detail)
        return;
    m_access = { state, std::move(detail) };
    m_accessChanged = true;
    if (m_accessListener)
        m_accessListener();
    if (m_listening && m_changeListener) {
        m_listening = false;
        m_changeListener();
    }
}

std::optional<QPoint> PortalScreenSampler::pointerPosition()
{
    if (!m_frames || m_access.state != ScreenCastRules::ScreenAccess::Live)
        return std::nullopt;
    const std::optional<ScreenCastRules::Point> pointer = m_frames->pointer();
    if (!pointer)
        return std::nullopt;
    return QPoint(pointer->x, pointer->y);
}

QImage PortalScreenSampler::grab(const QRect& area)
{
    if (!m_frames || area.isEmpty())
        return QImage();
    m_counter.add(SampleCounter::Count::BlockReads);
    QImage image(area.size(), QImage::Format_RGB32);
    // RGB32 lines are whole 32-bit words: no padding between them.
    if (!m_frames->read(toRect(area), reinterpret_cast<std::uint32_t*>(image.bits())))
        return QImage();
    return image;
}

ScreenSampler::PointerSample PortalScreenSampler::sampleAtPointer(int radius)
{
    PointerSample sample;
    if (!m_frames || m_access.state != ScreenCastRules::ScreenAccess::Live)
        return sample;
    m_counter.add(SampleCounter::Count::Samples);
    std::vector<std::uint32_t> pixels;
    const PipeWireScreen::Look look = m_frames->lookAtPointer(
        [radius](ScreenCastRules::Point pointer) { return toRect(SampleArea(QPoint(pointer.x, pointer.y), radius)); },
        pixels);
    if (!look.pointer)
        return sample;
    sample.pointer = QPoint(look.pointer->x, look.pointer->y);
    if (look.read) {
        const QRect area = SampleArea(*sample.pointer, radius);
        QImage square(area.size(), QImage::Format_RGB32);
        std::memcpy(square.bits(), pixels.data(), pixels.size() * sizeof(std::uint32_t));
        sample.square = std::move(square);
    }
    return sample;
}

bool PortalScreenSampler::takeChanges(const QRect& watched)
{
    m_watched = watched;
    const bool changed = (m_frames && m_frames->takeChanges(toRect(watched))) || m_accessChanged;
    m_accessChanged = false;
    return changed;
}

bool PortalScreenSampler::setChangeListener(std::function<void()> listener)
{
    m_changeListener = std::move(listener);
    return true;
}

void PortalScreenSampler::listenForChanges(bool on)
{
    m_listening = on;
    const bool pending = m_accessChanged || (m_frames && m_frames->takeChanges(toRect(m_watched), true));
    if (on && pending && m_changeListener) {
        // Something came while the caller's ticks ran: tell at once, from the event loop.
        m_listening = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_changeListener)
                    m_changeListener();
            },
            Qt::QueuedConnection);
    }
}

QRect PortalScreenSampler::screenGeometry()
{
    if (!m_frames)
        return QRect();
    const ScreenCastRules::Rect area = m_frames->screenArea();
    return QRect(area.left, area.top, area.width, area.height);
}

} // namespace Platform
