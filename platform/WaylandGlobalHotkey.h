#pragma once

#include "platform/GlobalHotkey.h"
#include "platform/PortalGlobalHotkey.h"

#include <QDBusConnection>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QDBusPendingCallWatcher;
class QTimer;

namespace Platform {

// The global hotkey of a Wayland session. The desktop's GlobalShortcuts portal sees the keys pressed in every
// window, an X11 grab only those pressed in XWayland windows; but a portal that is stuck, or still starting at
// login, answers late or never, and nothing here waits for it. The portal is asked at once whether it offers
// GlobalShortcuts; until it answers, and for good when it answers no, the registrations are X11 grabs over
// XWayland, as on a desktop without the portal (the keys work at least while an XWayland window, ours among
// them, has the focus). When it answers yes they move to the portal under the same ids and in the order they
// were made; a registration whose state changes with the move is reported through the in-force handler, and
// the desktop's trigger follows from the portal's answer.
class WaylandGlobalHotkey : public QObject, public GlobalHotkey {
    Q_OBJECT

public:
    enum class Portal {
        Asking, // no answer yet
        Unanswered, // no answer within the patience; a late one is still taken
        Offered, // the registrations are the portal's
        NotOffered, // no portal, or one without GlobalShortcuts: they stay X11 grabs
    };
    static constexpr std::chrono::milliseconds DefaultPatience { 5000 };

    // `x11` (the grabs over XWayland, which also tell which keys the keyboard has) outlives this object;
    // `shortcutOf` names the portal's shortcut of each registration (PortalGlobalHotkey).
    WaylandGlobalHotkey(GlobalHotkey& x11, const QDBusConnection& bus, PortalGlobalHotkey::ShortcutOf shortcutOf = {},
        std::chrono::milliseconds patience = DefaultPatience, QObject* parent = nullptr);
    ~WaylandGlobalHotkey() override;

    WaylandGlobalHotkey(const WaylandGlobalHotkey&) = delete;
    WaylandGlobalHotkey& operator=(const WaylandGlobalHotkey&) = delete;

    Portal portal() const { return m_portal; }
    // Called from the event loop each time portal() changes (the first time even when the bus is not there).
    void setPortalListener(std::function<void()> listener) { m_portalListener = std::move(listener); }

    Result registerHotKey(std::uint32_t id, unsigned modifiers, std::uint16_t virtualKey) override;
    bool hasKey(std::uint16_t virtualKey) const override;
    void unregisterHotKey(std::uint32_t id) override;
    void setPressHandler(PressHandler handler) override { m_pressHandler = std::move(handler); }
    void setInForceHandler(InForceHandler handler) override { m_inForceHandler = std::move(handler); }
    void setTriggerHandler(TriggerHandler handler) override { m_triggerHandler = std::move(handler); }

private:
    struct Registration {
        std::uint32_t id;
        unsigned modifiers;
        std::uint16_t virtualKey;
        bool inForce;
    };

    void answered(QDBusPendingCallWatcher* reply);
    void moveToThePortal();
    void setPortal(Portal portal);
    GlobalHotkey& current();
    // Handlers for a backend: they pass on what `from` reports while it is the current one.
    void listenTo(GlobalHotkey& from);

    GlobalHotkey& m_x11;
    QDBusConnection m_bus;
    PortalGlobalHotkey::ShortcutOf m_shortcutOf;
    std::unique_ptr<PortalGlobalHotkey> m_desktop;
    QDBusPendingCallWatcher* m_question = nullptr;
    QTimer* m_patience;
    Portal m_portal = Portal::Asking;
    std::function<void()> m_portalListener;
    PressHandler m_pressHandler;
    InForceHandler m_inForceHandler;
    TriggerHandler m_triggerHandler;
    std::vector<Registration> m_registrations; // in the order they were made
};

} // namespace Platform
