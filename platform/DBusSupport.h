/*
 * Holds what libdbus clients share: the portal's names, and owners that give connections, messages
 * and error records back to libdbus when their scope ends.
 */
#pragma once

#include <dbus/dbus.h>
#include <memory>
#include <string>

// Small pieces shared by the libdbus clients of the desktop portals.
namespace Platform::DBusSupport {

inline constexpr const char* PortalService = "org.freedesktop.portal.Desktop";
inline constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* RequestInterface = "org.freedesktop.portal.Request";

struct ConnectionClose {
    void operator()(DBusConnection* connection) const
    {
        // libdbus wants a private connection closed before its last reference goes. A shared one
        // must not be closed by its user, so it does not belong in this pointer.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
// A private connection, closed and released with its owner.
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

class Error {
public:
    Error() { dbus_error_init(&m_error); }
    ~Error() { dbus_error_free(&m_error); }
    // A copy would free the same name and message strings a second time.
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &m_error; }
    bool isSet() const { return dbus_error_is_set(&m_error); }
    std::string name() const { return m_error.name ? m_error.name : ""; }
    std::string message() const { return m_error.message ? m_error.message : ""; }

private:
    DBusError m_error;
};

} // namespace Platform::DBusSupport
