/*
 * Performs the desktop portal's screen cast handshake over a private session bus connection and
 * hands back the monitor streams, a restore token and a PipeWire file descriptor. The order is
 * fixed: read the properties, create a session, select its sources, start it, then fetch the
 * descriptor. Property reads, requests and the PipeWire call each give a Step, and start() returns
 * as soon as one holds an Outcome instead of an answer. Bus keeps what these steps share, and its
 * pump() does the waiting for them, watching for the session's end and the cancel flag as it goes.
 * The Bus stays alive after start() so that waitForEnd() can go on listening, and destroying it
 * closes the session.
 */
#include "platform/PortalScreenCast.h"

#include "platform/DBusSupport.h"

#include <algorithm>
#include <dbus/dbus.h>
#include <functional>
#include <string_view>
#include <unistd.h>
#include <variant>

namespace Platform {

namespace {

using DBusSupport::Error;
using DBusSupport::Message;
using DBusSupport::PortalPath;
using DBusSupport::PortalService;
using DBusSupport::RequestInterface;

constexpr const char* ScreenCastInterface = "org.freedesktop.portal.ScreenCast";
constexpr const char* SessionInterface = "org.freedesktop.portal.Session";

constexpr dbus_uint32_t SourceMonitor = 1;
// Serves both as the bit tested in AvailableCursorModes and as the value sent for cursor_mode.
constexpr dbus_uint32_t CursorMetadata = 4;
constexpr dbus_uint32_t PersistUntilRevoked = 2;
// How often a blocking wait looks at the cancel flag.
constexpr int WaitSliceMilliseconds = 100;

// One option of an a{sv}, a string, a 32-bit unsigned or a boolean.
struct Option {
    const char* key;
    // A D-Bus type code that chooses the member read: `text` for a string, `number` for the rest.
    // It also becomes the variant's signature, while whatever is neither string nor boolean is
    // appended as a uint32, so a further type needs a branch of its own in appendOptions().
    int type;
    std::string text;
    dbus_uint32_t number = 0;
};

// Appends `options` as one a{sv}; an empty list still writes an empty array, which
// OpenPipeWireRemote needs as its argument. False means libdbus ran out of memory and the message
// is half built, so callers must drop it unsent.
bool appendOptions(DBusMessageIter& args, const std::vector<Option>& options)
{
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &array))
        return false;
    for (const Option& option : options) {
        DBusMessageIter entry;
        DBusMessageIter value;
        // The code of a basic type is also its one-letter signature, so DBUS_TYPE_UINT32, 'u',
        // becomes "u".
        const char signature[2] = { static_cast<char>(option.type), '\0' };
        if (!dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
            || !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &option.key)
            || !dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &value))
            return false;
        bool appended = false;
        if (option.type == DBUS_TYPE_STRING) {
            // libdbus takes the address of the value, which for a string is the address of a char
            // pointer, hence the named local.
            const char* text = option.text.c_str();
            appended = dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &text);
        } else if (option.type == DBUS_TYPE_BOOLEAN) {
            // A D-Bus boolean is 32 bits wide on the wire and may hold just 0 or 1, so any other
            // number is reduced to 1 here.
            const dbus_bool_t flag = option.number != 0;
            appended = dbus_message_iter_append_basic(&value, DBUS_TYPE_BOOLEAN, &flag);
        } else {
            appended = dbus_message_iter_append_basic(&value, DBUS_TYPE_UINT32, &option.number);
        }
        // Containers close from the inside out: the variant, its entry, and after the loop the
        // array.
        if (!appended || !dbus_message_iter_close_container(&entry, &value)
            || !dbus_message_iter_close_container(&array, &entry))
            return false;
    }
    return dbus_message_iter_close_container(&args, &array);
}

// Calls `visit` with each key of an a{sv} at `dict` and an iterator into its variant's value.
void forEachEntry(DBusMessageIter& dict, const std::function<void(std::string_view, DBusMessageIter&)>& visit)
{
    // A missing argument has the type DBUS_TYPE_INVALID, so it ends here too and reads like an
    // empty dictionary.
    if (dbus_message_iter_get_arg_type(&dict) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter entries;
    // Past the last entry the type is DBUS_TYPE_INVALID, which ends the loop; an empty array gives
    // that at once.
    for (dbus_message_iter_recurse(&dict, &entries); dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        // The text belongs to the message, so the key passed to `visit` must be copied if it is to
        // outlive the message.
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        // A separate iterator for each value: a visitor may advance or recurse into it without
        // disturbing the walk over the entries.
        DBusMessageIter value;
        dbus_message_iter_recurse(&entry, &value);
        visit(key, value);
    }
}

// Copies a string or an object path out of the message, so a handle is accepted in either form.
// Other types give nothing, which start() turns into an empty text.
std::optional<std::string> textOf(DBusMessageIter& value)
{
    const int type = dbus_message_iter_get_arg_type(&value);
    if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH)
        return std::nullopt;
    const char* text = nullptr;
    dbus_message_iter_get_basic(&value, &text);
    return std::string(text);
}

// An (ii) pair.
std::optional<ScreenCastRules::Point> pairOf(DBusMessageIter& value)
{
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_STRUCT)
        return std::nullopt;
    DBusMessageIter fields;
    dbus_message_iter_recurse(&value, &fields);
    dbus_int32_t numbers[2] = { 0, 0 };
    // Both fields must be int32: a struct with one number fails on the second round, where the
    // iterator has run out. Fields after the second are ignored. For example, (1920, 0) gives
    // Point { 1920, 0 }.
    for (dbus_int32_t& number : numbers) {
        if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_INT32)
            return std::nullopt;
        dbus_message_iter_get_basic(&fields, &number);
        dbus_message_iter_next(&fields);
    }
    return ScreenCastRules::Point { numbers[0], numbers[1] };
}

// The a(ua{sv}) of Start's "streams".
std::vector<PortalScreenCast::Stream> streamsOf(DBusMessageIter& value)
{
    // Keeps the portal's order. An item whose first field is not a uint32 node id is skipped, and
    // a value that is no array gives no streams, which start() treats as a failure.
    std::vector<PortalScreenCast::Stream> streams;
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_ARRAY)
        return streams;
    DBusMessageIter items;
    for (dbus_message_iter_recurse(&value, &items); dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&items)) {
        DBusMessageIter fields;
        dbus_message_iter_recurse(&items, &fields);
        if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_UINT32)
            continue;
        PortalScreenCast::Stream stream;
        dbus_message_iter_get_basic(&fields, &stream.node);
        dbus_message_iter_next(&fields);
        // Position and size are optional properties. A position that is not an (ii) pair is stored
        // as absent, while such a size leaves the stream's default in place; the stream is kept
        // either way.
        forEachEntry(fields, [&stream](std::string_view key, DBusMessageIter& entry) {
            if (key == "position")
                stream.position = pairOf(entry);
            else if (key == "size") {
                if (const std::optional<ScreenCastRules::Point> size = pairOf(entry))
                    stream.size = ScreenCastRules::Size { size->x, size->y };
            }
        });
        streams.push_back(stream);
    }
    return streams;
}

// Sets the error text alone and leaves the kind at its default; start() sets Started as its last
// act, so an outcome made here cannot carry it.
PortalScreenCast::Outcome failed(std::string error)
{
    PortalScreenCast::Outcome outcome;
    outcome.error = std::move(error);
    return outcome;
}

// Turns an error reply into text for the user by its error name, since the portal's own message
// would not say that a whole service or interface is absent.
std::string failedCallText(DBusMessage* reply)
{
    Error error;
    dbus_set_error_from_message(error.get(), reply);
    const std::string name = error.name();
    if (name == DBUS_ERROR_SERVICE_UNKNOWN || name == DBUS_ERROR_NAME_HAS_NO_OWNER)
        return "no desktop portal on the session bus (" + std::string(PortalService) + ")";
    // A portal without ScreenCast can answer in several ways, depending on the D-Bus library
    // behind it; GDBus, for one, answers a property read on an unknown interface with InvalidArgs.
    if (name == DBUS_ERROR_UNKNOWN_METHOD || name == DBUS_ERROR_UNKNOWN_INTERFACE
        || name == "org.freedesktop.DBus.Error.UnknownObject" || name == DBUS_ERROR_UNKNOWN_PROPERTY
        || name == DBUS_ERROR_INVALID_ARGS)
        return "the desktop portal has no screen cast (ScreenCast)";
    return "the desktop portal refused the screen cast: " + error.message();
}

// Whether a restore token from the settings file can be sent. One that D-Bus cannot carry (not UTF-8, a NUL in it)
// would fail every request until the file was mended by hand; without it the desktop asks the user instead.
bool usableToken(const std::string& token)
{
    constexpr std::size_t Longest = 4096; // the desktops' tokens are UUIDs
    // The search for a NUL must come before the UTF-8 check, because c_str() would end at the NUL
    // and only the part before it would be checked. A token of 4096 bytes still passes, one of
    // 4097 does not.
    return !token.empty() && token.size() <= Longest && token.find('\0') == std::string::npos
        && dbus_validate_utf8(token.c_str(), nullptr);
}

// How a request the portal answered with a code other than 0 ends the handshake.
PortalScreenCast::Outcome refusedOrFailed(dbus_uint32_t code)
{
    // Code 1 gets a kind of its own, so that callers can tell a refusal from a failure; other
    // codes keep the default kind and differ in the text.
    PortalScreenCast::Outcome outcome;
    if (code == 1) {
        outcome.kind = PortalScreenCast::Outcome::Kind::Refused;
        outcome.error = "the screen cast was refused";
    } else {
        outcome.error = "the desktop ended the screen cast request";
    }
    return outcome;
}

// What a step of the handshake gives: the portal's answer, or the outcome the handshake ends with there.
template <typename T> using Step = std::variant<T, PortalScreenCast::Outcome>;

} // namespace

// One connection and the one session on it. A new start() makes a new Bus, so nothing here needs
// resetting between handshakes.
struct PortalScreenCast::Bus {
    DBusConnection* connection = nullptr;
    // Refers to the flag of the owning PortalScreenCast, which must outlive this object. It is
    // atomic, so cancel() can be called from another thread while pump() waits.
    const std::atomic<bool>& cancelled;
    std::string sender; // our unique name as request paths spell it
    std::string portal; // the portal's unique name, from its first reply; signals from others are not its
    std::string session; // the session's object path once created
    // Once set it is not cleared: later waits give up, and the destructor sends no Close.
    std::optional<std::string> ended; // why the session or the bus ended
    // Numbers the request tokens, so that two requests on this connection cannot share an object
    // path.
    unsigned requests = 0;

    explicit Bus(const std::atomic<bool>& cancelFlag)
        : cancelled(cancelFlag)
    {
    }

    ~Bus()
    {
        if (!connection)
            return;
        // Sent only while the session is open as far as we know; after an end there is nothing
        // left to close.
        if (!session.empty() && !ended)
            sendWithoutReply(session, SessionInterface, "Close");
        // libdbus requires a private connection to be closed before its last reference goes. The
        // Close above is already flushed by then.
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }

    // Connects to the session bus and listens for the portal's answers; the error text when it cannot.
    std::optional<std::string> connect()
    {
        Error error;
        // A private connection, because pump() takes every message off the queue and would
        // otherwise swallow those meant for other users of a shared one in this process.
        connection = dbus_bus_get_private(DBUS_BUS_SESSION, error.get());
        if (!connection)
            return "cannot reach the session bus: " + error.message();
        // By default libdbus ends the whole process when a bus connection obtained this way is
        // lost; here pump() reports the loss instead.
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        sender = dbus_bus_get_unique_name(connection);
        // Request paths spell the unique name without its colon and with underscores for dots:
        // ":1.42" becomes "1_42". request() needs this to predict the path of its request object.
        if (!sender.empty() && sender[0] == ':')
            sender.erase(0, 1);
        std::replace(sender.begin(), sender.end(), '.', '_');
        // Subscribed before any call: a portal may answer before its reply reaches us.
        for (const char* rule : { "type='signal',interface='org.freedesktop.portal.Request',member='Response'",
                 "type='signal',interface='org.freedesktop.portal.Session',member='Closed'",
                 "type='signal',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                 "arg0='org.freedesktop.portal.Desktop'" }) {
            // Given an error to fill, this call waits for the bus to answer, so the rule is in
            // force when it returns and a rejected one shows up below.
            dbus_bus_add_match(connection, rule, error.get());
            if (error.isSet())
                return "cannot listen on the session bus: " + error.message();
        }
        return std::nullopt;
    }

    void sendWithoutReply(const std::string& path, const char* interfaceName, const char* method)
    {
        Message call(dbus_message_new_method_call(PortalService, path.c_str(), interfaceName, method));
        if (!call)
            return;
        // Nobody would read a reply, so none is asked for. The flush writes the message out before
        // returning, which the destructor relies on as it closes the connection next.
        dbus_message_set_no_reply(call.get(), TRUE);
        dbus_connection_send(connection, call.get(), nullptr);
        dbus_connection_flush(connection);
    }

    // Whether `message` comes from the portal: a client that is not it could otherwise answer our requests
    // or end our session with signals of its own.
    bool fromPortal(DBusMessage* message) const
    {
        // Signals carry the sender's unique name, not the well-known one, so the comparison is
        // with the name learnt from a reply. Until call() has had one, no signal counts as the
        // portal's; start() reads a property before its first request for this to be known.
        const char* from = dbus_message_get_sender(message);
        return from && !portal.empty() && portal == from;
    }

    // Notes an end of the session in `message`; true when the message was one of those.
    bool noteEnd(DBusMessage* message)
    {
        // The match rule lets in Closed signals of other sessions as well, so the path must be
        // ours.
        if (dbus_message_is_signal(message, SessionInterface, "Closed") && dbus_message_get_path(message)
            && !session.empty() && session == dbus_message_get_path(message) && fromPortal(message)) {
            ended = "the desktop ended the screen cast";
            return true;
        }
        if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")
            && dbus_message_has_sender(message, DBUS_SERVICE_DBUS)) {
            const char* name = nullptr;
            const char* before = nullptr;
            const char* after = nullptr;
            // The arguments are the name, its old owner and its new owner; an empty new owner
            // means the name has left the bus. A change from ":1.20" to "" is an end, whereas one
            // from "" to ":1.31" is the portal starting and is passed over.
            if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                    DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID)
                && std::string_view(name) == PortalService && *after == '\0') {
                ended = "the desktop portal ended";
                return true;
            }
        }
        return false;
    }

    // Reads and hands each message to `take` until it answers true; false when the bus is lost, the session
    // ended or the wait is cancelled (after `timeoutMilliseconds` too, when not -1).
    bool pump(const std::function<bool(DBusMessage*)>& take, int timeoutMilliseconds = -1)
    {
        int waited = 0;
        for (;;) {
            // Queued messages are handled before the flags are looked at, so an answer that has
            // already arrived still counts after a cancel. An end is noted before `take` sees the
            // message, so takers need not look for one.
            while (Message message { dbus_connection_pop_message(connection) }) {
                if (noteEnd(message.get()))
                    return false;
                if (take(message.get()))
                    return true;
            }
            if (ended || cancelled)
                return false;
            // With a timeout of 250 the slices are 100, 100 and 50, and the wait ends with 250
            // counted. A timeout of 0 handles what is queued and returns without reading the
            // socket.
            if (timeoutMilliseconds >= 0 && waited >= timeoutMilliseconds)
                return false;
            const int slice = timeoutMilliseconds >= 0 ? std::min(WaitSliceMilliseconds, timeoutMilliseconds - waited)
                                                       : WaitSliceMilliseconds;
            // Reads and writes without dispatching, so messages land in the queue popped above.
            // False means the connection is gone.
            if (!dbus_connection_read_write(connection, slice)) {
                ended = "lost the session bus";
                return false;
            }
            waited += slice;
        }
    }

    // Why a wait gave up, as the handshake's outcome.
    Outcome interrupted() const { return failed(ended.value_or("the screen cast request was cancelled")); }

    // An error counts as a reply too, so callers must look at the type before reading arguments.
    static bool isReplyTo(DBusMessage* message, dbus_uint32_t serial)
    {
        const int type = dbus_message_get_type(message);
        return (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR)
            && dbus_message_get_reply_serial(message) == serial;
    }

    // Sends `call` and waits for its reply; an error reply ends the handshake with what it means.
    Step<Message> call(const Message& call)
    {
        dbus_uint32_t serial = 0;
        // A null `call` is a failed allocation, reported here so that property() can pass its
        // message on without checking it.
        if (!call || !dbus_connection_send(connection, call.get(), &serial))
            return failed("out of memory for the portal call");
        Message reply;
        // Messages other than the reply are dropped. request() therefore has a wait of its own: a
        // Response that overtakes the reply would be lost here.
        const bool answered = pump([&](DBusMessage* message) {
            if (!isReplyTo(message, serial))
                return false;
            // pump() releases its reference after this returns, so the reply needs one of its own.
            reply.reset(dbus_message_ref(message));
            return true;
        });
        if (!answered)
            return interrupted();
        if (dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR)
            return failed(failedCallText(reply.get()));
        // The first successful reply tells the portal's unique name, against which fromPortal()
        // then checks signals.
        if (portal.empty() && dbus_message_get_sender(reply.get()))
            portal = dbus_message_get_sender(reply.get());
        return reply;
    }

    // A 32-bit unsigned property of the ScreenCast interface.
    Step<dbus_uint32_t> property(const char* name)
    {
        Message call(dbus_message_new_method_call(PortalService, PortalPath, DBUS_INTERFACE_PROPERTIES, "Get"));
        const char* interfaceName = ScreenCastInterface;
        if (call)
            dbus_message_append_args(
                call.get(), DBUS_TYPE_STRING, &interfaceName, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        // The local message hides the method of the same name, hence `this->`.
        Step<Message> reply = this->call(call);
        if (auto* stop = std::get_if<Outcome>(&reply))
            return std::move(*stop);
        DBusMessageIter args;
        DBusMessageIter value;
        if (!dbus_message_iter_init(std::get<Message>(reply).get(), &args)
            || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
            return failed("the desktop portal sent an answer that is not one");
        dbus_message_iter_recurse(&args, &value);
        if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_UINT32)
            return failed("the desktop portal sent an answer that is not one");
        dbus_uint32_t number = 0;
        dbus_message_iter_get_basic(&value, &number);
        return number;
    }

    // One request of the handshake: the ScreenCast method (on the session when there is one), its reply naming
    // the request object, and that object's Response, which is given when granted (code 0). A wait cancelled
    // before the Response closes the request, so that the desktop takes its dialog away.
    Step<Message> request(const char* method, std::vector<Option> options)
    {
        // With process 4242, the sender "1_42" and the first request, the token is
        // "chromapick4242_1" and the expected path ends in "/request/1_42/chromapick4242_1".
        const std::string token = "chromapick" + std::to_string(::getpid()) + "_" + std::to_string(++requests);
        const std::string expected = std::string(PortalPath) + "/request/" + sender + "/" + token;
        Message call(dbus_message_new_method_call(PortalService, PortalPath, ScreenCastInterface, method));
        if (!call)
            return failed("out of memory for the portal call");
        DBusMessageIter args;
        dbus_message_iter_init_append(call.get(), &args);
        bool built = true;
        // The appends follow the method's signature: CreateSession takes a{sv}, SelectSources
        // oa{sv} and Start osa{sv}. The session is still empty for CreateSession, which leaves its
        // path out.
        if (!session.empty()) {
            const char* path = session.c_str();
            built = dbus_message_iter_append_basic(&args, DBUS_TYPE_OBJECT_PATH, &path);
        }
        if (built && std::string_view(method) == "Start") {
            const char* parentWindow = "";
            built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parentWindow);
        }
        // Asks the portal to put the request object at `expected`, so that a Response can be
        // recognised even before the reply names the object.
        options.push_back({ "handle_token", DBUS_TYPE_STRING, token });
        if (!built || !appendOptions(args, options))
            return failed("out of memory for the portal call");
        dbus_uint32_t serial = 0;
        if (!dbus_connection_send(connection, call.get(), &serial))
            return failed("out of memory for the portal call");

        std::string handle = expected; // until the reply names the request object
        Message early; // a Response on `expected` before the reply
        bool replied = false;
        std::string callError;
        Message response;
        // The reply and the Response may come in either order, and the wait is over when both are
        // in or the reply is an error. There is no timeout, since the user may take any time over
        // a dialog.
        const bool answered = pump([&](DBusMessage* message) {
            if (isReplyTo(message, serial)) {
                if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_ERROR) {
                    callError = failedCallText(message);
                    return true;
                }
                const char* path = nullptr;
                if (dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
                    handle = path;
                replied = true;
                // An early Response counts only if the reply confirms its path. If the portal
                // named another object, the wait goes on for the Response there.
                if (early && handle == expected) {
                    response = std::move(early);
                    return true;
                }
            } else if (dbus_message_is_signal(message, RequestInterface, "Response") && dbus_message_get_path(message)
                && fromPortal(message)) {
                const std::string path = dbus_message_get_path(message);
                if (replied && path == handle) {
                    response.reset(dbus_message_ref(message));
                    return true;
                }
                if (!replied && path == expected)
                    early.reset(dbus_message_ref(message));
            }
            return false;
        });
        // Close goes out on a cancel only: if the session or the bus ended, no request is left to
        // take back. `handle` is still the expected path when the reply has not come.
        if (!answered) {
            if (cancelled && !ended)
                sendWithoutReply(handle, RequestInterface, "Close");
            return interrupted();
        }
        if (!callError.empty())
            return failed(callError);
        DBusMessageIter responseArgs;
        // A Response holds the code and then the results a{sv}. The message is returned whole, and
        // forEachResult() reads the second part.
        if (!dbus_message_iter_init(response.get(), &responseArgs)
            || dbus_message_iter_get_arg_type(&responseArgs) != DBUS_TYPE_UINT32)
            return failed("the desktop portal sent an answer that is not one");
        dbus_uint32_t code = 2;
        dbus_message_iter_get_basic(&responseArgs, &code);
        if (code != 0)
            return refusedOrFailed(code);
        return response;
    }

    // The PipeWire connection of the started session.
    Step<int> openPipeWireRemote()
    {
        Message call(
            dbus_message_new_method_call(PortalService, PortalPath, ScreenCastInterface, "OpenPipeWireRemote"));
        DBusMessageIter args;
        const char* sessionPath = session.c_str();
        if (!call)
            return failed("out of memory for the portal call");
        dbus_message_iter_init_append(call.get(), &args);
        if (!dbus_message_iter_append_basic(&args, DBUS_TYPE_OBJECT_PATH, &sessionPath) || !appendOptions(args, {}))
            return failed("out of memory for the portal call");
        // An ordinary call, with the answer in the reply itself and no request object, so call()
        // is enough.
        Step<Message> reply = this->call(call);
        if (auto* stop = std::get_if<Outcome>(&reply))
            return std::move(*stop);
        int fd = -1;
        // libdbus hands out a duplicate of the descriptor, so it outlives the message and must be
        // closed by whoever receives it.
        if (!dbus_message_get_args(std::get<Message>(reply).get(), nullptr, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)
            || fd < 0)
            return failed("the desktop portal gave no PipeWire connection");
        return fd;
    }
};

namespace {

// Calls `visit` with each entry of the results a{sv} of a Response.
void forEachResult(const Message& response, const std::function<void(std::string_view, DBusMessageIter&)>& visit)
{
    DBusMessageIter results;
    // Steps over the response code; a Response with nothing after it visits nothing.
    if (dbus_message_iter_init(response.get(), &results) && dbus_message_iter_next(&results))
        forEachEntry(results, visit);
}

} // namespace

PortalScreenCast::PortalScreenCast() = default;

// Defined here, where Bus is a complete type, because destroying m_bus needs its destructor.
PortalScreenCast::~PortalScreenCast() = default;

void PortalScreenCast::cancel()
{
    // Only raises the flag; a wait in progress notices it after at most one slice, about 100 ms.
    // The flag is not lowered again here, so a later start() gives up as well.
    m_cancelled = true;
}

PortalScreenCast::Outcome PortalScreenCast::start(const std::string& restoreToken)
{
    // Replaces the Bus of an earlier start(), whose session is closed by that.
    m_bus = std::make_unique<Bus>(m_cancelled);
    if (const std::optional<std::string> failure = m_bus->connect())
        return failed(*failure);

    // The version and the cursor modes tell, before any dialog, whether the desktop can give what we need.
    Step<dbus_uint32_t> version = m_bus->property("version");
    if (auto* stop = std::get_if<Outcome>(&version))
        return std::move(*stop);
    Step<dbus_uint32_t> cursorModes = m_bus->property("AvailableCursorModes");
    if (auto* stop = std::get_if<Outcome>(&cursorModes))
        return std::move(*stop);
    // A bit mask: 7 contains the 4 and passes, 3 does not and fails before the user has seen a
    // dialog.
    if ((std::get<dbus_uint32_t>(cursorModes) & CursorMetadata) == 0)
        return failed("the desktop's screen cast gives no pointer position");

    Step<Message> created
        = m_bus->request("CreateSession", { { "session_handle_token", DBUS_TYPE_STRING, "chromapick" } });
    if (auto* stop = std::get_if<Outcome>(&created))
        return std::move(*stop);
    std::string session;
    forEachResult(std::get<Message>(created), [&session](std::string_view key, DBusMessageIter& value) {
        if (key == "session_handle")
            session = textOf(value).value_or("");
    });
    if (session.empty())
        return failed("the desktop portal made no screen cast session");
    // From here on request() sends the session path first, noteEnd() recognises the session's
    // Closed signal and the destructor closes it. Set earlier, it would spoil the arguments of
    // CreateSession.
    m_bus->session = session;

    // `multiple` lets the user choose several monitors, so the outcome can hold more than one
    // stream.
    std::vector<Option> selection { { "types", DBUS_TYPE_UINT32, {}, SourceMonitor },
        { "multiple", DBUS_TYPE_BOOLEAN, {}, 1 }, { "cursor_mode", DBUS_TYPE_UINT32, {}, CursorMetadata } };
    // Remembered answers came with version 4.
    if (std::get<dbus_uint32_t>(version) >= 4) {
        selection.push_back({ "persist_mode", DBUS_TYPE_UINT32, {}, PersistUntilRevoked });
        // An unusable token is left out while persist_mode still goes, so the user is asked and
        // the answer can be remembered anew.
        if (usableToken(restoreToken))
            selection.push_back({ "restore_token", DBUS_TYPE_STRING, restoreToken });
    }
    Step<Message> selected = m_bus->request("SelectSources", std::move(selection));
    if (auto* stop = std::get_if<Outcome>(&selected))
        return std::move(*stop);

    // The desktop's dialog, unless the token stands for an answer it remembers.
    Step<Message> started = m_bus->request("Start", {});
    if (auto* stop = std::get_if<Outcome>(&started))
        return std::move(*stop);
    Outcome outcome;
    // The restore token comes from this answer and not from the argument, as the portal may issue
    // a new one each time; it is empty when none was given.
    forEachResult(std::get<Message>(started), [&outcome](std::string_view key, DBusMessageIter& value) {
        if (key == "streams")
            outcome.streams = streamsOf(value);
        else if (key == "restore_token")
            outcome.restoreToken = textOf(value).value_or("");
    });
    if (outcome.streams.empty())
        return failed("the desktop started a screen cast without a monitor");

    // Must follow Start, since it is the started session whose streams the connection gives access
    // to.
    Step<int> remote = m_bus->openPipeWireRemote();
    if (auto* stop = std::get_if<Outcome>(&remote))
        return std::move(*stop);
    // Set once nothing can fail any more. The descriptor passes to the caller with the outcome.
    outcome.kind = Outcome::Kind::Started;
    outcome.pipeWireFd = std::get<int>(remote);
    return outcome;
}

// Gives the reason when the session or the bus has ended, and nothing when the timeout passed or
// the wait was cancelled with the session still open. A timeout of -1 waits for an end or a
// cancel.
std::optional<std::string> PortalScreenCast::waitForEnd(int timeoutMilliseconds)
{
    if (!m_bus)
        return std::string("no screen cast");
    // The taker accepts no message, so pump() discards what arrives and returns only for an end, a
    // cancel or the timeout.
    m_bus->pump([](DBusMessage*) { return false; }, timeoutMilliseconds);
    return m_bus->ended;
}

} // namespace Platform
