/*
 * Opens a display and finds its default screen, keeping a message for the user if either step
 * fails. m_screen is set only when both succeed, and isOpen() rests on it.
 */
#include "platform/XcbConnection.h"

#include "platform/XcbSupport.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace Platform {

namespace {

std::string displayLabel(const std::string& displayName)
{
    if (!displayName.empty())
        return displayName;
    const char* fromEnvironment = std::getenv("DISPLAY");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "(DISPLAY is not set)";
}

} // namespace

XcbConnection::XcbConnection(const std::string& displayName)
{
    // Filled in by xcb_connect from the display name: \":1.2\" gives 2.
    int screenNumber = 0;
    // xcb_connect never returns null: a failed connection is an object in an error state.
    xcb_connection_t* connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        // Even a connection in an error state has to be disconnected, which frees it.
        xcb_disconnect(connection);
        m_openError = "cannot open the X11 display " + displayLabel(displayName);
        return;
    }
    m_connection = connection;
    // With no such screen the connection still stays in m_connection, so that the destructor
    // closes it.
    m_screen = xcbScreen(m_connection, screenNumber);
    if (m_screen == nullptr) {
        m_openError = "the X11 display " + displayLabel(displayName) + " has no screen " + std::to_string(screenNumber);
        return;
    }
    m_root = m_screen->root;
}

XcbConnection::~XcbConnection()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool XcbConnection::isOpen() const
{
    // m_screen is tested first: it is null whenever m_connection is, so xcb is not handed a null
    // connection.
    return m_screen != nullptr && xcb_connection_has_error(m_connection) == 0;
}

} // namespace Platform
