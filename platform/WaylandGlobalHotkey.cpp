/*
 * Puts one hotkey interface in front of two backends, X11 grabs and the desktop portal, and
 * switches from the first to the second at most once. The constructor sends the portal question
 * without blocking; the reply, or a missing bus, settles which backend serves. Every registration
 * is also recorded here, so that it can be replayed on the portal when the switch comes. Both
 * backends report through the same forwarding handlers, which drop whatever comes from the one not
 * in use.
 */
#include "platform/WaylandGlobalHotkey.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

// How long the question may go unanswered before the portal counts as not there: long enough for one that is
// started at login while the program starts.
constexpr int QuestionTimeoutMilliseconds = 120000;

} // namespace

WaylandGlobalHotkey::WaylandGlobalHotkey(GlobalHotkey& x11, const QDBusConnection& bus,
    PortalGlobalHotkey::ShortcutOf shortcutOf, std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent)
    , m_x11(x11)
    , m_bus(bus)
    , m_shortcutOf(std::move(shortcutOf))
    , m_patience(new QTimer(this))
{
    listenTo(m_x11);
    if (!m_bus.isConnected()) {
        // Deferred to the event loop, so that a listener set right after construction still hears
        // of the change.
        QTimer::singleShot(0, this, [this] { setPortal(Portal::NotOffered); });
        return;
    }
    m_question = new QDBusPendingCallWatcher(
        m_bus.asyncCall(PortalGlobalHotkey::offerQuestion(), QuestionTimeoutMilliseconds), this);
    connect(m_question, &QDBusPendingCallWatcher::finished, this, &WaylandGlobalHotkey::answered);
    m_patience->setSingleShot(true);
    m_patience->setInterval(patience);
    connect(m_patience, &QTimer::timeout, this, [this] {
        // Only the state changes here: the question stays open, and a later yes still moves the
        // registrations.
        if (m_portal == Portal::Asking)
            setPortal(Portal::Unanswered);
    });
    m_patience->start();
}

WaylandGlobalHotkey::~WaylandGlobalHotkey()
{
    // The X11 backend outlives this object and its handlers capture `this`, so they must be
    // cleared here.
    m_desktop.reset();
    m_x11.setPressHandler({});
    m_x11.setInForceHandler({});
    m_x11.setTriggerHandler({});
}

GlobalHotkey::Result WaylandGlobalHotkey::registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey)
{
    // Registering an id again moves it to the end of the order: 1, 2, then 1 again leaves 2, 1. A
    // refused registration is recorded too, so the portal gets to try it later.
    std::erase_if(m_registrations, [id](const Registration& registration) { return registration.id == id; });
    const Result result = current().registerHotKey(id, modifiers, virtualKey);
    m_registrations.push_back({ id, modifiers, virtualKey, result == Result::Registered });
    return result;
}

bool WaylandGlobalHotkey::hasKey(std::uint16_t virtualKey) const
{
    return m_x11.hasKey(virtualKey);
}

void WaylandGlobalHotkey::unregisterHotKey(std::uint32_t id)
{
    current().unregisterHotKey(id);
    std::erase_if(m_registrations, [id](const Registration& registration) { return registration.id == id; });
}

void WaylandGlobalHotkey::answered(QDBusPendingCallWatcher* reply)
{
    reply->deleteLater();
    m_question = nullptr;
    m_patience->stop();
    // An error reply, which includes the question's timeout, counts as no portal.
    if (reply->reply().type() != QDBusMessage::ReplyMessage) {
        setPortal(Portal::NotOffered);
        return;
    }
    // Moved first, so that a listener told of Offered finds the registrations already there.
    moveToThePortal();
    setPortal(Portal::Offered);
}

void WaylandGlobalHotkey::moveToThePortal()
{
    // From here on the X11 grabs' reports are not passed on.
    m_desktop = std::make_unique<PortalGlobalHotkey>(m_x11, m_bus, m_shortcutOf);
    listenTo(*m_desktop);
    for (const Registration& registration : m_registrations)
        m_x11.unregisterHotKey(registration.id);
    std::vector<std::pair<std::uint32_t, bool>> turned;
    for (Registration& registration : m_registrations) {
        const bool before = registration.inForce;
        registration.inForce
            = m_desktop->registerHotKey(registration.id, registration.modifiers, registration.virtualKey)
            == Result::Registered;
        // A grab refused on X11 but accepted by the portal goes from false to true and is
        // reported; true to true is not.
        if (registration.inForce != before)
            turned.emplace_back(registration.id, registration.inForce);
    }
    // Told after the move: a handler may register anew.
    for (const auto& [id, inForce] : turned) {
        if (m_inForceHandler)
            m_inForceHandler(id, inForce);
    }
}

void WaylandGlobalHotkey::setPortal(Portal portal)
{
    const bool changed = portal != m_portal;
    m_portal = portal;
    if (changed && m_portalListener)
        m_portalListener();
}

GlobalHotkey& WaylandGlobalHotkey::current()
{
    if (m_desktop)
        return *m_desktop;
    return m_x11;
}

void WaylandGlobalHotkey::listenTo(GlobalHotkey& from)
{
    from.setPressHandler([this, &from](std::uint32_t id) {
        if (&current() == &from && m_pressHandler)
            m_pressHandler(id);
    });
    from.setInForceHandler([this, &from](std::uint32_t id, bool inForce) {
        if (&current() != &from)
            return;
        // Recorded before the handler runs, so that a later move compares against the latest
        // state.
        for (Registration& registration : m_registrations) {
            if (registration.id == id)
                registration.inForce = inForce;
        }
        if (m_inForceHandler)
            m_inForceHandler(id, inForce);
    });
    from.setTriggerHandler([this, &from](std::uint32_t id, const std::string& trigger) {
        if (&current() == &from && m_triggerHandler)
            m_triggerHandler(id, trigger);
    });
}

} // namespace Platform
