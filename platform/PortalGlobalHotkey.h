#pragma once

#include "platform/GlobalHotkey.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace Platform {

// Global hotkeys through the GlobalShortcuts desktop portal on the session bus, for Wayland sessions where an
// X11 grab only sees keys pressed in XWayland windows. Each registration is one of the desktop's shortcuts
// (`shortcutOf` tells which: "capture" unless told otherwise), whose preferred trigger is the combination; a
// registration replaces the earlier one of its shortcut. All of them are in one portal session, opened anew
// from the event loop after each change. The desktop may let the user bind other keys in its own settings,
// and a press of whatever it binds is reported under the registration's id. The session's token is fixed, so
// that the desktop files the shortcuts under one name from run to run.
// Nothing waits for the portal: registerHotKey() returns Registered at once, and a session the desktop refuses,
// does not answer for or closes later, or a portal that leaves the bus, is reported as not in force. The keys
// the desktop binds are reported from its answer and from each change it announces (ShortcutsChanged), in the
// desktop's words; a change that binds no keys to a shortcut puts it out of force until keys are bound again.
// Which keys the keyboard has is asked of `keyboard` (the X11 hotkey over XWayland), which outlives this one.
class PortalGlobalHotkey : public QObject, public GlobalHotkey {
    Q_OBJECT

public:
    // One of the desktop's shortcuts: its id in the session and what the desktop's settings call it.
    struct Shortcut {
        QString id;
        QString description;
    };
    using ShortcutOf = std::function<Shortcut(std::uint32_t registration)>;
    static Shortcut captureShortcut();

    // The question whether the portal offers GlobalShortcuts: a reply says yes, an error no.
    static QDBusMessage offerQuestion();

    PortalGlobalHotkey(const GlobalHotkey& keyboard, const QDBusConnection& bus, ShortcutOf shortcutOf = {},
        QObject* parent = nullptr);
    ~PortalGlobalHotkey() override;

    PortalGlobalHotkey(const PortalGlobalHotkey&) = delete;
    PortalGlobalHotkey& operator=(const PortalGlobalHotkey&) = delete;

    // Unsupported when the bus is not there; Refused for a key the portal cannot name (the earlier registration
    // of its shortcut is released all the same).
    Result registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey) override;
    bool hasKey(std::uint16_t virtualKey) const override;
    void unregisterHotKey(std::uint32_t id) override;
    void setPressHandler(PressHandler handler) override;
    void setInForceHandler(InForceHandler handler) override;
    void setTriggerHandler(TriggerHandler handler) override;

private Q_SLOTS:
    void onCreated(QDBusPendingCallWatcher* reply);
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onSessionClosed(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    struct Binding {
        std::uint32_t id;
        QString description;
        std::string trigger; // the preferred one, in the portal's words
        bool inForce;
    };

    // Opens the session with the shortcuts bound now, from the event loop, once however many changes came.
    void scheduleSession();
    void openSession();
    // Closes the open session without waiting; a new session under the same token waits for the close first.
    void closeSession();
    void loseAll();
    void lose(Binding& binding);
    // Reports the triggers of our shortcuts among `shortcuts`, an a(sa{sv}); nothing for those not there.
    void reportTriggers(const QVariant& shortcuts);
    QString requestPath(const QString& token) const;
    QString sessionPath() const;

    const GlobalHotkey& m_keyboard;
    QDBusConnection m_bus;
    ShortcutOf m_shortcutOf;
    QDBusServiceWatcher* m_portalWatcher;
    PressHandler m_pressHandler;
    InForceHandler m_inForceHandler;
    TriggerHandler m_triggerHandler;
    std::map<QString, Binding> m_bindings; // by shortcut id
    bool m_sessionScheduled = false;
    QDBusPendingCallWatcher* m_creating = nullptr; // the CreateSession call awaiting its reply
    QString m_request; // the path of the CreateSession request awaiting its response
    QString m_session; // the path of the open session
    std::optional<QDBusPendingCall> m_closing; // the Close of the last session
    unsigned m_requestsMade = 0;
};

} // namespace Platform
