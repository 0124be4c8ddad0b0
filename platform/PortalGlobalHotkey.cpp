#include "platform/PortalGlobalHotkey.h"

#include "core/capture/PortalTrigger.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QList>
#include <QTimer>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace Platform {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// The desktop files the shortcuts of a session under its token (KDE: the global-shortcut component), so it
// stays the same from run to run and the user's own binding of it is kept.
const QString SessionToken = QStringLiteral("chromapick");
constexpr int CallTimeoutMilliseconds = 5000;

// The sender part of the portal's request and session paths: the unique name without ':', '.' as '_'.
QString senderPart(const QDBusConnection& bus)
{
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString pathText(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

} // namespace Platform

// One shortcut of the portal, (sa{sv}): its id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace Platform {

PortalGlobalHotkey::Shortcut PortalGlobalHotkey::captureShortcut()
{
    return { QStringLiteral("capture"), QStringLiteral("Chromapick: capture the colour under the pointer") };
}

QDBusMessage PortalGlobalHotkey::offerQuestion()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << ShortcutsInterface << QStringLiteral("version");
    return call;
}

PortalGlobalHotkey::PortalGlobalHotkey(
    const GlobalHotkey& keyboard, const QDBusConnection& bus, ShortcutOf shortcutOf, QObject* parent)
    : QObject(parent)
    , m_keyboard(keyboard)
    , m_bus(bus)
    , m_shortcutOf(shortcutOf ? std::move(shortcutOf) : [](std::uint32_t) { return captureShortcut(); })
    , m_portalWatcher(new QDBusServiceWatcher(PortalService, m_bus, QDBusServiceWatcher::WatchForUnregistration, this))
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_bus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusMessage)));
    m_bus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
        SLOT(onShortcutsChanged(QDBusMessage)));
    connect(m_portalWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        m_session.clear();
        m_request.clear();
        loseAll();
    });
}

PortalGlobalHotkey::~PortalGlobalHotkey()
{
    closeSession();
}

GlobalHotkey::Result PortalGlobalHotkey::registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey)
{
    const Shortcut shortcut = m_shortcutOf(id);
    // The earlier registration of the shortcut goes, whether or not this one can be made.
    m_bindings.erase(shortcut.id);
    scheduleSession();
    const std::string trigger = PortalTrigger::Text(modifiers, virtualKey);
    if (trigger.empty())
        return Result::Refused;
    if (!m_bus.isConnected())
        return Result::Unsupported;
    m_bindings[shortcut.id] = { id, shortcut.description, trigger, true };
    return Result::Registered;
}

bool PortalGlobalHotkey::hasKey(std::uint16_t virtualKey) const
{
    return m_keyboard.hasKey(virtualKey);
}

void PortalGlobalHotkey::unregisterHotKey(std::uint32_t id)
{
    if (id == 0)
        return;
    if (std::erase_if(m_bindings, [id](const auto& entry) { return entry.second.id == id; }) == 0)
        return;
    // At the program's end no event loop turns again: the session is closed here, and only the shortcuts still
    // bound open another one, later.
    closeSession();
    if (!m_bindings.empty())
        scheduleSession();
}

void PortalGlobalHotkey::setPressHandler(PressHandler handler)
{
    m_pressHandler = std::move(handler);
}

void PortalGlobalHotkey::setInForceHandler(InForceHandler handler)
{
    m_inForceHandler = std::move(handler);
}

void PortalGlobalHotkey::setTriggerHandler(TriggerHandler handler)
{
    m_triggerHandler = std::move(handler);
}

void PortalGlobalHotkey::scheduleSession()
{
    if (m_sessionScheduled)
        return;
    m_sessionScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_sessionScheduled = false;
        openSession();
    });
}

void PortalGlobalHotkey::openSession()
{
    closeSession();
    if (m_closing) {
        // The old session under the same token goes first (as long as the portal takes to answer, 5 s at most).
        m_closing->waitForFinished();
        m_closing.reset();
    }
    if (m_bindings.empty() || !m_bus.isConnected())
        return;
    const QString token = QStringLiteral("chromapick_capture_%1").arg(++m_requestsMade);
    m_request = requestPath(token);
    // Subscribed before the call: the portal may answer before its reply reaches us.
    m_bus.connect(
        PortalService, m_request, RequestInterface, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));

    QList<PortalShortcut> shortcuts;
    for (const auto& [shortcutId, binding] : m_bindings) {
        shortcuts.append({ shortcutId,
            { { QStringLiteral("description"), binding.description },
                { QStringLiteral("preferred_trigger"), QString::fromStdString(binding.trigger) } } });
    }
    const QVariantMap options { { QStringLiteral("handle_token"), token },
        { QStringLiteral("session_handle_token"), SessionToken },
        { QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts) } };
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, ShortcutsInterface, QStringLiteral("CreateSession"));
    call << options;
    // Not waited for: a portal that is stuck must not hold up the program. Its reply names the request; no reply
    // within the bus's timeout puts the shortcuts out of force.
    m_creating = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(m_creating, &QDBusPendingCallWatcher::finished, this, &PortalGlobalHotkey::onCreated);
}

void PortalGlobalHotkey::onCreated(QDBusPendingCallWatcher* reply)
{
    reply->deleteLater();
    if (reply != m_creating)
        return;
    m_creating = nullptr;
    const QDBusMessage message = reply->reply();
    if (message.type() != QDBusMessage::ReplyMessage || message.arguments().isEmpty()) {
        m_bus.disconnect(PortalService, m_request, RequestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(QDBusMessage)));
        m_request.clear();
        loseAll();
        return;
    }
    const QString handle = pathText(message.arguments().constFirst());
    if (handle != m_request && !m_request.isEmpty()) {
        // An older portal names the request itself; its answer comes on that path.
        m_bus.disconnect(PortalService, m_request, RequestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(QDBusMessage)));
        m_request = handle;
        m_bus.connect(PortalService, m_request, RequestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(QDBusMessage)));
    }
}

void PortalGlobalHotkey::onResponse(const QDBusMessage& message)
{
    if (message.path() != m_request || m_request.isEmpty())
        return;
    m_bus.disconnect(
        PortalService, m_request, RequestInterface, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
    m_request.clear();
    const QList<QVariant> arguments = message.arguments();
    const bool granted = arguments.size() >= 2 && arguments[0].toUInt() == 0;
    if (!granted) {
        loseAll();
        return;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments[1]);
    m_session = pathText(results.value(QStringLiteral("session_handle")));
    if (m_session.isEmpty())
        m_session = sessionPath();
    m_bus.connect(PortalService, m_session, SessionInterface, QStringLiteral("Closed"), this,
        SLOT(onSessionClosed(QDBusMessage)));
    reportTriggers(results.value(QStringLiteral("shortcuts")));
}

void PortalGlobalHotkey::onShortcutsChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 || pathText(arguments[0]) != m_session)
        return;
    reportTriggers(arguments[1]);
}

void PortalGlobalHotkey::reportTriggers(const QVariant& shortcuts)
{
    // A desktop may send anything: only an a(sa{sv}) is read.
    if (shortcuts.userType() != qMetaTypeId<QDBusArgument>())
        return;
    const QDBusArgument argument = shortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return;
    const QList<PortalShortcut> list = qdbus_cast<QList<PortalShortcut>>(argument);
    for (const PortalShortcut& shortcut : list) {
        const QVariant trigger = shortcut.properties.value(QStringLiteral("trigger_description"));
        const auto bound = m_bindings.find(shortcut.id);
        if (bound == m_bindings.end() || trigger.userType() != QMetaType::QString)
            continue;
        Binding& binding = bound->second;
        // No keys: the user took the binding away in the desktop's settings, and nothing triggers it until keys
        // are bound again.
        if (trigger.toString().isEmpty()) {
            lose(binding);
            continue;
        }
        const std::uint32_t id = binding.id;
        if (!binding.inForce) {
            binding.inForce = true;
            if (m_inForceHandler)
                m_inForceHandler(id, true);
        }
        if (m_triggerHandler)
            m_triggerHandler(id, trigger.toString().toStdString());
    }
}

void PortalGlobalHotkey::onActivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 || pathText(arguments[0]) != m_session)
        return;
    const auto bound = m_bindings.find(arguments[1].toString());
    if (bound != m_bindings.end() && m_pressHandler)
        m_pressHandler(bound->second.id);
}

void PortalGlobalHotkey::onSessionClosed(const QDBusMessage& message)
{
    if (m_session.isEmpty() || message.path() != m_session)
        return;
    m_bus.disconnect(PortalService, m_session, SessionInterface, QStringLiteral("Closed"), this,
        SLOT(onSessionClosed(QDBusMessage)));
    m_session.clear();
    loseAll();
}

void PortalGlobalHotkey::closeSession()
{
    if (m_creating) {
        // Its reply, when it comes, is for shortcuts that have changed since.
        m_creating->deleteLater();
        m_creating = nullptr;
    }
    if (!m_request.isEmpty()) {
        m_bus.disconnect(PortalService, m_request, RequestInterface, QStringLiteral("Response"), this,
            SLOT(onResponse(QDBusMessage)));
        m_request.clear();
    }
    if (m_session.isEmpty())
        return;
    m_bus.disconnect(PortalService, m_session, SessionInterface, QStringLiteral("Closed"), this,
        SLOT(onSessionClosed(QDBusMessage)));
    // Not waited for here: a release at the program's end must not wait for a portal that hangs.
    m_closing = m_bus.asyncCall(
        QDBusMessage::createMethodCall(PortalService, m_session, SessionInterface, QStringLiteral("Close")),
        CallTimeoutMilliseconds);
    m_session.clear();
}

void PortalGlobalHotkey::loseAll()
{
    // A handler may register anew: each binding is looked up again after the one before was told.
    std::vector<QString> shortcutIds;
    for (const auto& entry : m_bindings)
        shortcutIds.push_back(entry.first);
    for (const QString& shortcutId : shortcutIds) {
        const auto bound = m_bindings.find(shortcutId);
        if (bound != m_bindings.end())
            lose(bound->second);
    }
}

void PortalGlobalHotkey::lose(Binding& binding)
{
    if (!binding.inForce)
        return;
    binding.inForce = false;
    if (m_inForceHandler)
        m_inForceHandler(binding.id, false);
}

QString PortalGlobalHotkey::requestPath(const QString& token) const
{
    return PortalPath + QStringLiteral("/request/") + senderPart(m_bus) + QLatin1Char('/') + token;
}

QString PortalGlobalHotkey::sessionPath() const
{
    return PortalPath + QStringLiteral("/session/") + senderPart(m_bus) + QLatin1Char('/') + SessionToken;
}

} // namespace Platform
