/*
 * Asks the desktop portal for one colour over a private session-bus connection and blocks until an
 * answer, an error or the loss of the portal or bus. pick() subscribes to the signals, sends the
 * call, then reads messages in one loop: the method reply tells which request object and which
 * sender to believe, and the Response signal carries the colour. The helpers above it build the
 * call and turn replies and signals into a ColorPick::Result, so every way out of the loop is a
 * finished result.
 */
#include "platform/PortalColorPick.h"

#include "platform/DBusSupport.h"

#include <algorithm>
#include <cmath>
#include <dbus/dbus.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {

namespace {

using DBusSupport::Connection;
using DBusSupport::Error;
using DBusSupport::Message;
using DBusSupport::PortalPath;
using DBusSupport::PortalService;
using DBusSupport::RequestInterface;

constexpr const char* ScreenshotInterface = "org.freedesktop.portal.Screenshot";

// Maps 0..1 to 0..255, rounding halves up: 0.5 * 255 = 127.5 gives 128. Values above 1, infinity
// included, give 255. The clamping comes before lround, whose result is unspecified for NaN or
// values out of range.
int portalComponent(double value)
{
    if (!(value > 0.0)) // NaN too
        return 0;
    return static_cast<int>(std::lround(std::min(value, 1.0) * 255.0));
}

ColorPick::Result failed(std::string error)
{
    return { ColorPick::Result::Kind::Failed, 0, std::move(error) };
}

// The path of the request object the portal makes for our call: its sender name without the colon, dots
// as underscores, and our token.
std::string requestPath(const char* uniqueName, const std::string& token)
{
    // A unique name such as :1.42 becomes 1_42 in the path.
    std::string sender = uniqueName[0] == ':' ? uniqueName + 1 : uniqueName;
    std::replace(sender.begin(), sender.end(), '.', '_');
    return std::string(PortalPath) + "/request/" + sender + "/" + token;
}

// Builds PickColor's two arguments, the parent window and a dictionary of options whose one entry
// is our token. The token makes the request's path predictable, which lets pick() recognise an
// answer that overtakes the reply. Null when memory runs out.
Message pickColorCall(const std::string& token)
{
    Message call(dbus_message_new_method_call(PortalService, PortalPath, ScreenshotInterface, "PickColor"));
    if (!call)
        return nullptr;
    DBusMessageIter args;
    DBusMessageIter options;
    DBusMessageIter entry;
    DBusMessageIter value;
    const char* parentWindow = "";
    const char* key = "handle_token";
    const char* tokenText = token.c_str();
    dbus_message_iter_init_append(call.get(), &args);
    // Containers are closed innermost first, as libdbus requires. The chain stops at the first
    // failed append, and the half-built message is then dropped instead of sent.
    const bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parentWindow)
        && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options)
        && dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
        && dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key)
        && dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value)
        && dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &tokenText)
        && dbus_message_iter_close_container(&entry, &value) && dbus_message_iter_close_container(&options, &entry)
        && dbus_message_iter_close_container(&args, &options);
    return built ? std::move(call) : nullptr;
}

// The unique name of the client that sent `message`; empty when the bus names none.
std::string senderOf(DBusMessage* message)
{
    const char* sender = dbus_message_get_sender(message);
    return sender ? sender : "";
}

// The "color" entry, (ddd), of a Response's results.
std::optional<ExColor::TColor> colorOfResults(DBusMessageIter& results)
{
    if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY)
        return std::nullopt;
    DBusMessageIter entries;
    // Entries with other keys are passed over, so a portal may add results of its own. A "color"
    // of the wrong shape ends the search with nullopt.
    for (dbus_message_iter_recurse(&results, &entries);
         dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        dbus_message_iter_get_basic(&entry, &key);
        // Besides testing for a value, the next() call moves the iterator from the key to the
        // variant that is opened below.
        if (std::string_view(key) != "color" || !dbus_message_iter_next(&entry))
            continue;
        DBusMessageIter variant;
        DBusMessageIter components;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRUCT)
            return std::nullopt;
        dbus_message_iter_recurse(&variant, &components);
        double rgb[3];
        for (double& component : rgb) {
            // Checked before each read: get_basic writes whatever type is there into the double
            // without converting it. A struct with fewer than three members fails here too, as the
            // iterator is then at its end.
            if (dbus_message_iter_get_arg_type(&components) != DBUS_TYPE_DOUBLE)
                return std::nullopt;
            dbus_message_iter_get_basic(&components, &component);
            dbus_message_iter_next(&components);
        }
        return colorFromPortal(rgb[0], rgb[1], rgb[2]);
    }
    return std::nullopt;
}

// Reads a Response's (ua{sv}): code 0 is success, 1 the user's cancel, and any other code a
// failure. The results are looked at only for code 0.
ColorPick::Result resultOfResponse(DBusMessage* response)
{
    DBusMessageIter args;
    dbus_uint32_t code = 2;
    if (!dbus_message_iter_init(response, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return failed("the desktop's colour picker sent an answer that is not one");
    dbus_message_iter_get_basic(&args, &code);
    if (code == 1)
        return { ColorPick::Result::Kind::Cancelled, 0, {} };
    if (code != 0)
        return failed("the desktop ended the pick without a colour");
    // When no results follow the code, the iterator has no valid type and colorOfResults() gives
    // nullopt, which ends as a failure.
    dbus_message_iter_next(&args);
    const std::optional<ExColor::TColor> color = colorOfResults(args);
    if (!color)
        return failed("the desktop's colour picker answered without a colour");
    return { ColorPick::Result::Kind::Picked, *color, {} };
}

// Turns an error reply into a sentence for the user. A missing portal and a portal without
// PickColor get their own wording; other errors keep the message from the bus.
ColorPick::Result failedCall(DBusMessage* reply)
{
    Error error;
    dbus_set_error_from_message(error.get(), reply);
    const std::string name = error.name();
    if (name == DBUS_ERROR_SERVICE_UNKNOWN || name == DBUS_ERROR_NAME_HAS_NO_OWNER)
        return failed("no desktop portal on the session bus (" + std::string(PortalService) + ")");
    if (name == DBUS_ERROR_UNKNOWN_METHOD || name == DBUS_ERROR_UNKNOWN_INTERFACE
        || name == "org.freedesktop.DBus.Error.UnknownObject")
        return failed("the desktop portal has no colour picker (Screenshot.PickColor)");
    return failed("the desktop portal refused the pick: " + error.message());
}

} // namespace

ExColor::TColor colorFromPortal(double red, double green, double blue)
{
    return ExColor::MakeColor(portalComponent(red), portalComponent(green), portalComponent(blue));
}

ColorPick::Result PortalColorPick::pick()
{
    Error error;
    // A private connection keeps this loop from taking messages meant for other users of a shared
    // one.
    Connection bus(dbus_bus_get_private(DBUS_BUS_SESSION, error.get()));
    if (!bus)
        return failed("cannot reach the session bus: " + error.message());
    // libdbus ends the process by default when a bus connection drops; switched off, the drop
    // reaches the end of pick() as a failure.
    dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);

    // The token repeats for picks of the same process, but each pick's connection has a new unique
    // name, so the request paths still differ.
    const std::string token = "chromapick" + std::to_string(::getpid());
    const std::string expected = requestPath(dbus_bus_get_unique_name(bus.get()), token);
    // Subscribed before the call: a portal may answer before its reply reaches us.
    dbus_bus_add_match(
        bus.get(), "type='signal',interface='org.freedesktop.portal.Request',member='Response'", error.get());
    // The first error must be looked at before error is passed on, as libdbus expects an unset
    // one. With an error given, add_match waits for the bus's answer, so both rules are in force
    // before the call goes out.
    if (!error.isSet())
        dbus_bus_add_match(bus.get(),
            "type='signal',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
            "arg0='org.freedesktop.portal.Desktop'",
            error.get());
    if (error.isSet())
        return failed("cannot listen on the session bus: " + error.message());

    const Message call = pickColorCall(token);
    dbus_uint32_t serial = 0;
    // Only queues the message; the read_write loop below sends it. The serial identifies its reply
    // among the incoming messages.
    if (!call || !dbus_connection_send(bus.get(), call.get(), &serial))
        return failed("out of memory for the portal call");

    std::string handle = expected; // until the reply names the request object
    std::string portal; // the portal's unique name, from its reply: only it may answer the request
    // Responses on `expected` before the reply, with their senders: the portal's is known once it replies.
    std::vector<std::pair<std::string, ColorPick::Result>> early;
    bool replied = false;
    while (dbus_connection_read_write(bus.get(), -1)) {
        // The queue is emptied before the next blocking read, which would not wake for messages
        // already received.
        while (Message message { dbus_connection_pop_message(bus.get()) }) {
            DBusMessage* m = message.get();
            const int type = dbus_message_get_type(m);
            if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR)
                && dbus_message_get_reply_serial(m) == serial) {
                if (type == DBUS_MESSAGE_TYPE_ERROR)
                    return failedCall(m);
                const char* path = nullptr;
                // The path belongs to the message, so it is copied. If the reply holds no object
                // path, handle stays at the expected one.
                if (dbus_message_get_args(m, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
                    handle = path;
                portal = senderOf(m);
                replied = true;
                // Early answers were gathered on the expected path only. If the reply names
                // another object they do not belong to it, and the loop waits for a Response
                // there.
                if (handle == expected)
                    for (const auto& [sender, result] : early)
                        if (sender == portal)
                            return result;
            } else if (dbus_message_is_signal(m, RequestInterface, "Response") && dbus_message_get_path(m)) {
                // Any client of the bus may send a signal on our request's path; only the portal's counts.
                const std::string path = dbus_message_get_path(m);
                if (path == handle && replied && senderOf(m) == portal)
                    return resultOfResponse(m);
                // Parsed now, since the message goes at the end of this round. Every sender's
                // answer is kept, so one from a stranger cannot displace the portal's.
                if (path == expected && !replied)
                    early.emplace_back(senderOf(m), resultOfResponse(m));
            } else if (dbus_message_is_signal(m, DBUS_INTERFACE_DBUS, "NameOwnerChanged")
                && dbus_message_has_sender(m, DBUS_SERVICE_DBUS)) {
                const char* name = nullptr;
                const char* before = nullptr;
                const char* after = nullptr;
                // An empty new owner means the name was given up, and no Response can follow. A
                // portal that is just being started by our call has a new owner and passes.
                if (dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                        DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID)
                    && *after == '\0')
                    return failed("the desktop portal ended before the pick was answered");
            }
        }
    }
    return failed("lost the session bus before the pick was answered");
}

} // namespace Platform
