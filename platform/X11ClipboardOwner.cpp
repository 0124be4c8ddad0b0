/*
 * Owns the clipboard for one text and stays to deliver it, because the X11 server keeps no copy:
 * the owning client has to answer each paste itself. take() stores the text with its start time
 * and claims the selection; serveUntilTakenOver() then blocks, passing requests to answer(), until
 * another client claims the selection or the connection breaks. The stored text and time link the
 * two, so take() has to succeed before the serving loop starts.
 */
#include "platform/X11ClipboardOwner.h"

#include "platform/XcbSupport.h"

#include <xcb/xcb.h>

#include <cstring>
#include <utility>

namespace Platform {

X11ClipboardOwner::X11ClipboardOwner(const std::string& displayName)
    : m_display(displayName)
{
    if (!m_display.isOpen())
        return;
    m_window = xcb_generate_id(m_display.get());
    // An input-only window must have depth 0 and border 0, and XCB_COPY_FROM_PARENT is 0 here. Its
    // id is what names this client as the owner.
    xcb_create_window(m_display.get(), XCB_COPY_FROM_PARENT, m_window, m_display.root(), 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_clipboard = intern("CLIPBOARD");
    m_targets = intern("TARGETS");
    m_timestamp = intern("TIMESTAMP");
    m_utf8String = intern("UTF8_STRING");
    m_compoundText = intern("TEXT");
}

std::uint32_t X11ClipboardOwner::intern(const char* name)
{
    // The 0 for only-if-exists lets the server create a missing atom, so XCB_ATOM_NONE comes back
    // only when the request itself failed.
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_display.get(),
        xcb_intern_atom(m_display.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

bool X11ClipboardOwner::take(std::string text, std::uint32_t time, std::string& error)
{
    if (!m_display.isOpen() || m_clipboard == XCB_ATOM_NONE) {
        error = "cannot open the X11 display for the clipboard";
        return false;
    }
    // Both change even when the claim below fails, so after a false result the former text is
    // gone.
    m_text = std::move(text);
    m_ownedSince = time;
    xcb_set_selection_owner(m_display.get(), m_window, m_clipboard, time);
    // The server ignores the request when `time` lies before the current owner's; ask who owns it now.
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_display.get(), xcb_get_selection_owner(m_display.get(), m_clipboard), nullptr));
    if (!owner || owner->owner != m_window) {
        error = "the X11 server did not hand over the clipboard";
        return false;
    }
    return true;
}

bool X11ClipboardOwner::serveUntilTakenOver()
{
    if (!m_display.isOpen())
        return false;
    while (const XcbReply<xcb_generic_event_t> event { xcb_wait_for_event(m_display.get()) }) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            answer(event.get());
        } else if (type == XCB_SELECTION_CLEAR
            && reinterpret_cast<const xcb_selection_clear_event_t*>(event.get())->selection == m_clipboard) {
            return true;
        }
        // Errors (a requestor window that went away meanwhile) arrive here too, and change nothing.
    }
    return false;
}

void X11ClipboardOwner::answer(const void* requestEvent)
{
    const auto* request = static_cast<const xcb_selection_request_event_t*>(requestEvent);
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = XCB_ATOM_NONE; // refused, unless filled in below

    // Clients from before ICCCM 2 name no property: the target then serves as one.
    const xcb_atom_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
    // A request dated before the ownership is meant for an earlier owner. With m_ownedSince 5000,
    // one stamped 4990 is refused, while 5000 and XCB_CURRENT_TIME (0) pass.
    const bool ours
        = request->selection == m_clipboard && (request->time == XCB_CURRENT_TIME || request->time >= m_ownedSince);
    if (ours && request->target == m_targets) {
        const xcb_atom_t targets[] = { m_targets, m_timestamp, m_utf8String, m_compoundText, XCB_ATOM_STRING };
        xcb_change_property(m_display.get(), XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
            std::size(targets), targets);
        notify.property = property;
    } else if (ours && request->target == m_timestamp) {
        xcb_change_property(m_display.get(), XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_INTEGER, 32,
            1, &m_ownedSince);
        notify.property = property;
    } else if (ours
        && (request->target == m_utf8String || request->target == m_compoundText
            || request->target == XCB_ATOM_STRING)) {
        // The text is ASCII, so it is the same in UTF-8 and in Latin-1 (STRING).
        const xcb_atom_t type = request->target == XCB_ATOM_STRING ? xcb_atom_t { XCB_ATOM_STRING } : m_utf8String;
        xcb_change_property(m_display.get(), XCB_PROP_MODE_REPLACE, request->requestor, property, type, 8,
            static_cast<std::uint32_t>(m_text.size()), m_text.data());
        notify.property = property;
    }
    // Sent after the property is written, because the requestor reads it on this event. With an
    // empty event mask the server delivers to the client that created the requestor window.
    xcb_send_event(
        m_display.get(), 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    // xcb_wait_for_event does not flush, so without this the answer could stay in the buffer while
    // the serving loop blocks.
    xcb_flush(m_display.get());
}

} // namespace Platform
