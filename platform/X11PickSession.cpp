#include "platform/X11PickSession.h"

#include "platform/X11PickGrab.h"
#include "platform/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <chrono>

namespace Platform {

namespace {

// A menu of ours closing, or the hotkey that started the mode while its key is down, holds a grab for a moment.
constexpr std::chrono::milliseconds AskFor { 1000 };
constexpr std::chrono::milliseconds AskEvery { 10 };
constexpr std::chrono::milliseconds ReleaseWaitFor { 2000 };

} // namespace

X11PickSession::X11PickSession(const QByteArray& displayName)
    : m_displayName(displayName)
{
    m_retry.setInterval(AskEvery);
    QObject::connect(&m_retry, &QTimer::timeout, [this] { tryGrab(); });
    m_releaseWait.setSingleShot(true);
    m_releaseWait.setInterval(ReleaseWaitFor);
    QObject::connect(&m_releaseWait, &QTimer::timeout, [this] { close(); });
}

X11PickSession::~X11PickSession()
{
    close();
}

void X11PickSession::begin(Handlers handlers)
{
    if (m_state != State::Idle)
        return;
    m_handlers = std::move(handlers);
    m_display = std::make_unique<XcbConnection>(m_displayName.toStdString());
    m_state = State::Asking;
    if (m_display->isOpen())
        m_grab = std::make_unique<X11PickGrab>(*m_display);
    m_asking.start();
    // The first try runs from the event loop too, after the menu or hotkey that asked has had its turn.
    m_retry.start(0);
}

void X11PickSession::tryGrab()
{
    m_retry.setInterval(AskEvery);
    const X11PickGrab::Attempt attempt = m_grab ? m_grab->tryGrab() : X11PickGrab::Attempt::Lost;
    if (attempt == X11PickGrab::Attempt::Granted) {
        m_retry.stop();
        m_state = State::Held;
        m_notifier
            = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_display->get()), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
        // A handler may end the session, and with it the handlers: each is called from a copy.
        if (const auto granted = m_handlers.granted)
            granted();
        // Events the grab replies brought along are queued already: the socket tells nothing of them.
        readEvents();
        return;
    }
    if (attempt != X11PickGrab::Attempt::Lost && !m_asking.hasExpired(AskFor.count()))
        return;
    const Handlers handlers = std::move(m_handlers);
    close();
    if (handlers.refused)
        handlers.refused(attempt == X11PickGrab::Attempt::Lost  ? Refusal::NoDisplay
                : attempt == X11PickGrab::Attempt::KeyboardHeld ? Refusal::KeyboardHeld
                                                                : Refusal::PointerHeld);
}

void X11PickSession::readEvents()
{
    const auto now = std::chrono::steady_clock::now();
    while (m_grab && (m_state == State::Held || m_state == State::Ending)) {
        const std::optional<X11PickGrab::Input> input = m_grab->takeInput(now);
        if (!input)
            break;
        if (m_state == State::Held && input->kind == X11PickGrab::Input::Kind::Press
            && input->step.action != PickModeRules::Action::None) {
            if (const auto pressed = m_handlers.pressed)
                pressed(input->step);
        }
        if (m_state == State::Ending && !m_grab->holdsPresses())
            close();
    }
    if (m_display && xcb_connection_has_error(m_display->get()) != 0) {
        const bool held = m_state == State::Held;
        const Handlers handlers = std::move(m_handlers);
        close();
        if (held && handlers.lost)
            handlers.lost();
    }
}

void X11PickSession::end()
{
    if (m_state == State::Held && m_grab->holdsPresses()) {
        m_state = State::Ending;
        m_handlers = {};
        m_releaseWait.start();
        return;
    }
    if (m_state != State::Ending)
        close();
}

void X11PickSession::close()
{
    m_retry.stop();
    m_releaseWait.stop();
    m_notifier.reset();
    m_grab.reset();
    m_display.reset();
    m_handlers = {};
    m_state = State::Idle;
}

} // namespace Platform
