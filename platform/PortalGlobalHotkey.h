#pragma once

#include "platform/GlobalHotkey.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace Platform {

// Global hotkeys through the GlobalShortcuts desktop portal on the session bus, for Wayland sessions where an
// X11 grab only sees keys pressed in XWayland windows. A registration opens a portal session with one
// shortcut, "capture", whose preferred trigger is the combination; the desktop may let the user bind
// another in its own settings, and a press of whatever it binds is reported under the registration's id.
// The session's token is fixed, so that the desktop files the shortcut under one name from run to run.
// Nothing waits for the portal: registerHotKey() returns Registered once the request is sent, and a session the
// desktop refuses, does not answer for or closes later, or a portal that leaves the bus, is reported as not in
// force. The keys the desktop binds are reported
// from its answer and from each change it announces (ShortcutsChanged), in the desktop's words; a change that
// binds no keys puts the hotkey out of force until one binds some again. Which keys the keyboard
// has is asked of `keyboard` (the X11 hotkey over XWayland), which outlives this one.
class PortalGlobalHotkey : public QObject, public GlobalHotkey {
    Q_OBJECT

public:
    // The question whether the portal offers GlobalShortcuts: a reply says yes, an error no.
    static QDBusMessage offerQuestion();

    PortalGlobalHotkey(const GlobalHotkey& keyboard, const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalGlobalHotkey() override;

    PortalGlobalHotkey(const PortalGlobalHotkey&) = delete;
    PortalGlobalHotkey& operator=(const PortalGlobalHotkey&) = delete;

    // Unsupported when the portal does not take the call; Refused for a key it cannot name. Registering
    // replaces any earlier registration (the portal session of the old one is closed).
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
    // Closes the open session without waiting; a new session under the same token waits for the close first.
    void closeSession();
    void lose();
    // Reports the trigger of our shortcut among `shortcuts`, an a(sa{sv}); nothing when it is not there.
    void reportTrigger(const QVariant& shortcuts);
    QString requestPath(const QString& token) const;
    QString sessionPath() const;

    const GlobalHotkey& m_keyboard;
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_portalWatcher;
    PressHandler m_pressHandler;
    InForceHandler m_inForceHandler;
    TriggerHandler m_triggerHandler;
    std::uint32_t m_id = 0; // the registration, 0 when none
    bool m_inForce = false;
    QDBusPendingCallWatcher* m_creating = nullptr; // the CreateSession call awaiting its reply
    QString m_request; // the path of the CreateSession request awaiting its response
    QString m_session; // the path of the open session
    std::optional<QDBusPendingCall> m_closing; // the Close of the last session
    unsigned m_requestsMade = 0;
};

} // namespace Platform
