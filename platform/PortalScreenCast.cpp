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
constexpr dbus_uint32_t CursorMetadata = 4;
constexpr dbus_uint32_t PersistUntilRevoked = 2;
// How often a blocking wait looks at the cancel flag.
constexpr int WaitSliceMilliseconds = 100;

// One option of an a{sv}, a string, a 32-bit unsigned or a boolean.
struct Option {
    const char* key;
    int type;
    std::string text;
    dbus_uint32_t number = 0;
};

bool appendOptions(DBusMessageIter& args, const std::vector<Option>& options)
{
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &array))
        return false;
    for (const Option& option : options) {
        DBusMessageIter entry;
        DBusMessageIter value;
        const char signature[2] = { static_cast<char>(option.type), '\0' };
        if (!dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
            || !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &option.key)
            || !dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &value))
            return false;
        bool appended = false;
        if (option.type == DBUS_TYPE_STRING) {
            const char* text = option.text.c_str();
            appended = dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &text);
        } else if (option.type == DBUS_TYPE_BOOLEAN) {
            const dbus_bool_t flag = option.number != 0;
            appended = dbus_message_iter_append_basic(&value, DBUS_TYPE_BOOLEAN, &flag);
        } else {
            appended = dbus_message_iter_append_basic(&value, DBUS_TYPE_UINT32, &option.number);
        }
        if (!appended || !dbus_message_iter_close_container(&entry, &value)
            || !dbus_message_iter_close_container(&array, &entry))
            return false;
    }
    return dbus_message_iter_close_container(&args, &array);
}

// Calls `visit` with each key of an a{sv} at `dict` and an iterator into its variant's value.
void forEachEntry(DBusMessageIter& dict, const std::function<void(std::string_view, DBusMessageIter&)>& visit)
{
    if (dbus_message_iter_get_arg_type(&dict) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter entries;
    for (dbus_message_iter_recurse(&dict, &entries); dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        DBusMessageIter value;
        dbus_message_iter_recurse(&entry, &value);
        visit(key, value);
    }
}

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
        forEachEntry(fields, [&stream](std::string_view key, DBusMessageIter& entry) {
            if (key == "position")
                stream.position = pairOf(entry);
            else if (key == "size")
                stream.size = pairOf(entry);
        });
        streams.push_back(stream);
    }
    return streams;
}

PortalScreenCast::Outcome failed(std::string error)
{
    PortalScreenCast::Outcome outcome;
    outcome.error = std::move(error);
    return outcome;
}

std::string failedCallText(DBusMessage* reply)
{
    Error error;
    dbus_set_error_from_message(error.get(), reply);
    const std::string name = error.name();
    if (name == DBUS_ERROR_SERVICE_UNKNOWN || name == DBUS_ERROR_NAME_HAS_NO_OWNER)
        return "no desktop portal on the session bus (" + std::string(PortalService) + ")";
    if (name == DBUS_ERROR_UNKNOWN_METHOD || name == DBUS_ERROR_UNKNOWN_INTERFACE
        || name == "org.freedesktop.DBus.Error.UnknownObject" || name == DBUS_ERROR_UNKNOWN_PROPERTY
        || name == DBUS_ERROR_INVALID_ARGS)
        return "the desktop portal has no screen cast (ScreenCast)";
    return "the desktop portal refused the screen cast: " + error.message();
}

} // namespace

struct PortalScreenCast::Bus {
    DBusConnection* connection = nullptr;
    std::string sender; // our unique name as request paths spell it
    std::string session; // the session's object path once created
    std::optional<std::string> ended; // why the session or the bus ended
    unsigned requests = 0;

    ~Bus()
    {
        if (!connection)
            return;
        if (!session.empty() && !ended) {
            Message close(dbus_message_new_method_call(PortalService, session.c_str(), SessionInterface, "Close"));
            if (close) {
                dbus_connection_send(connection, close.get(), nullptr);
                dbus_connection_flush(connection);
            }
        }
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }

    // Notes an end of the session in `message`; true when the message was one of those.
    bool noteEnd(DBusMessage* message)
    {
        if (dbus_message_is_signal(message, SessionInterface, "Closed") && dbus_message_get_path(message)
            && !session.empty() && session == dbus_message_get_path(message)) {
            ended = "the desktop ended the screen cast";
            return true;
        }
        if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
            const char* name = nullptr;
            const char* before = nullptr;
            const char* after = nullptr;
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
    bool pump(
        const std::function<bool(DBusMessage*)>& take, const std::atomic<bool>& cancelled, int timeoutMilliseconds = -1)
    {
        int waited = 0;
        for (;;) {
            while (Message message { dbus_connection_pop_message(connection) }) {
                if (noteEnd(message.get()))
                    return false;
                if (take(message.get()))
                    return true;
            }
            if (ended || cancelled)
                return false;
            if (timeoutMilliseconds >= 0 && waited >= timeoutMilliseconds)
                return false;
            const int slice = timeoutMilliseconds >= 0 ? std::min(WaitSliceMilliseconds, timeoutMilliseconds - waited)
                                                       : WaitSliceMilliseconds;
            if (!dbus_connection_read_write(connection, slice)) {
                ended = "lost the session bus";
                return false;
            }
            waited += slice;
        }
    }

    std::string requestPath(const std::string& token) const
    {
        return std::string(PortalPath) + "/request/" + sender + "/" + token;
    }
};

PortalScreenCast::PortalScreenCast() = default;

PortalScreenCast::~PortalScreenCast() = default;

void PortalScreenCast::cancel()
{
    m_cancelled = true;
}

PortalScreenCast::Outcome PortalScreenCast::start(const std::string& restoreToken)
{
    Error error;
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, error.get());
    if (!connection)
        return failed("cannot reach the session bus: " + error.message());
    m_bus = std::make_unique<Bus>();
    m_bus->connection = connection;
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    std::string sender = dbus_bus_get_unique_name(connection);
    if (!sender.empty() && sender[0] == ':')
        sender.erase(0, 1);
    std::replace(sender.begin(), sender.end(), '.', '_');
    m_bus->sender = sender;

    // Subscribed before any call: a portal may answer before its reply reaches us.
    for (const char* rule : { "type='signal',interface='org.freedesktop.portal.Request',member='Response'",
             "type='signal',interface='org.freedesktop.portal.Session',member='Closed'",
             "type='signal',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
             "arg0='org.freedesktop.portal.Desktop'" }) {
        dbus_bus_add_match(connection, rule, error.get());
        if (error.isSet())
            return failed("cannot listen on the session bus: " + error.message());
    }

    // The version and the cursor modes tell, before any dialog, whether the desktop can give what we need.
    dbus_uint32_t version = 0;
    dbus_uint32_t cursorModes = 0;
    for (const char* property : { "version", "AvailableCursorModes" }) {
        Message call(dbus_message_new_method_call(PortalService, PortalPath, DBUS_INTERFACE_PROPERTIES, "Get"));
        if (!call)
            return failed("out of memory for the portal call");
        const char* interfaceName = ScreenCastInterface;
        dbus_message_append_args(
            call.get(), DBUS_TYPE_STRING, &interfaceName, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
        dbus_uint32_t serial = 0;
        if (!dbus_connection_send(connection, call.get(), &serial))
            return failed("out of memory for the portal call");
        Message reply;
        const bool answered = m_bus->pump(
            [&](DBusMessage* message) {
                const int type = dbus_message_get_type(message);
                if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR)
                    && dbus_message_get_reply_serial(message) == serial) {
                    reply.reset(dbus_message_ref(message));
                    return true;
                }
                return false;
            },
            m_cancelled);
        if (!answered)
            return failed(m_bus->ended.value_or("the screen cast request was cancelled"));
        if (dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR)
            return failed(failedCallText(reply.get()));
        DBusMessageIter args;
        DBusMessageIter value;
        if (!dbus_message_iter_init(reply.get(), &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
            return failed("the desktop portal sent an answer that is not one");
        dbus_message_iter_recurse(&args, &value);
        if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_UINT32)
            return failed("the desktop portal sent an answer that is not one");
        dbus_message_iter_get_basic(&value, std::string_view(property) == "version" ? &version : &cursorModes);
    }
    if ((cursorModes & CursorMetadata) == 0)
        return failed("the desktop's screen cast gives no pointer position");

    // One request: the call, its reply naming the request object, and that object's Response.
    struct Answer {
        dbus_uint32_t code = 2;
        Message response;
    };
    const auto request = [this, connection](const char* method, const std::string& objectPath,
                             std::vector<Option> options) -> std::variant<Answer, std::string> {
        const std::string token = "chromapick" + std::to_string(::getpid()) + "_" + std::to_string(++m_bus->requests);
        const std::string expected = m_bus->requestPath(token);
        Message call(dbus_message_new_method_call(PortalService, PortalPath, ScreenCastInterface, method));
        if (!call)
            return std::string("out of memory for the portal call");
        DBusMessageIter args;
        dbus_message_iter_init_append(call.get(), &args);
        bool built = true;
        if (!objectPath.empty()) {
            const char* path = objectPath.c_str();
            built = dbus_message_iter_append_basic(&args, DBUS_TYPE_OBJECT_PATH, &path);
        }
        if (built && std::string_view(method) == "Start") {
            const char* parentWindow = "";
            built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parentWindow);
        }
        options.push_back({ "handle_token", DBUS_TYPE_STRING, token });
        if (!built || !appendOptions(args, options))
            return std::string("out of memory for the portal call");
        dbus_uint32_t serial = 0;
        if (!dbus_connection_send(connection, call.get(), &serial))
            return std::string("out of memory for the portal call");

        std::string handle = expected; // until the reply names the request object
        Message early; // a Response on `expected` before the reply
        bool replied = false;
        std::string callError;
        Message response;
        const bool answered = m_bus->pump(
            [&](DBusMessage* message) {
                const int type = dbus_message_get_type(message);
                if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR)
                    && dbus_message_get_reply_serial(message) == serial) {
                    if (type == DBUS_MESSAGE_TYPE_ERROR) {
                        callError = failedCallText(message);
                        return true;
                    }
                    const char* path = nullptr;
                    if (dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
                        handle = path;
                    replied = true;
                    if (early && handle == expected) {
                        response = std::move(early);
                        return true;
                    }
                } else if (dbus_message_is_signal(message, RequestInterface, "Response")
                    && dbus_message_get_path(message)) {
                    const std::string path = dbus_message_get_path(message);
                    if (replied && path == handle) {
                        response.reset(dbus_message_ref(message));
                        return true;
                    }
                    if (!replied && path == expected)
                        early.reset(dbus_message_ref(message));
                }
                return false;
            },
            m_cancelled);
        if (!answered)
            return m_bus->ended.value_or("the screen cast request was cancelled");
        if (!callError.empty())
            return callError;
        Answer answer;
        DBusMessageIter responseArgs;
        if (!dbus_message_iter_init(response.get(), &responseArgs)
            || dbus_message_iter_get_arg_type(&responseArgs) != DBUS_TYPE_UINT32)
            return std::string("the desktop portal sent an answer that is not one");
        dbus_message_iter_get_basic(&responseArgs, &answer.code);
        answer.response = std::move(response);
        return answer;
    };
    // The results a{sv} of a Response.
    const auto resultsOf = [](DBusMessage* response, DBusMessageIter& results) {
        return dbus_message_iter_init(response, &results) && dbus_message_iter_next(&results);
    };
    const auto refusedOrFailed = [](dbus_uint32_t code) {
        Outcome outcome;
        if (code == 1) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.error = "the screen cast was refused";
        } else {
            outcome.error = "the desktop ended the screen cast request";
        }
        return outcome;
    };

    auto created = request("CreateSession", "", { { "session_handle_token", DBUS_TYPE_STRING, "chromapick" } });
    if (auto* text = std::get_if<std::string>(&created))
        return failed(*text);
    Answer& creation = std::get<Answer>(created);
    if (creation.code != 0)
        return refusedOrFailed(creation.code);
    DBusMessageIter results;
    if (resultsOf(creation.response.get(), results)) {
        forEachEntry(results, [this](std::string_view key, DBusMessageIter& value) {
            if (key == "session_handle")
                m_bus->session = textOf(value).value_or("");
        });
    }
    if (m_bus->session.empty())
        return failed("the desktop portal made no screen cast session");

    std::vector<Option> selection { { "types", DBUS_TYPE_UINT32, {}, SourceMonitor },
        { "multiple", DBUS_TYPE_BOOLEAN, {}, 1 }, { "cursor_mode", DBUS_TYPE_UINT32, {}, CursorMetadata } };
    // Remembered answers came with version 4.
    if (version >= 4) {
        selection.push_back({ "persist_mode", DBUS_TYPE_UINT32, {}, PersistUntilRevoked });
        if (!restoreToken.empty())
            selection.push_back({ "restore_token", DBUS_TYPE_STRING, restoreToken });
    }
    auto selected = request("SelectSources", m_bus->session, std::move(selection));
    if (auto* text = std::get_if<std::string>(&selected))
        return failed(*text);
    if (std::get<Answer>(selected).code != 0)
        return refusedOrFailed(std::get<Answer>(selected).code);

    auto started = request("Start", m_bus->session, {});
    if (auto* text = std::get_if<std::string>(&started))
        return failed(*text);
    Answer& start = std::get<Answer>(started);
    if (start.code != 0)
        return refusedOrFailed(start.code);
    Outcome outcome;
    if (resultsOf(start.response.get(), results)) {
        forEachEntry(results, [&outcome](std::string_view key, DBusMessageIter& value) {
            if (key == "streams")
                outcome.streams = streamsOf(value);
            else if (key == "restore_token")
                outcome.restoreToken = textOf(value).value_or("");
        });
    }
    if (outcome.streams.empty())
        return failed("the desktop started a screen cast without a monitor");

    Message call(dbus_message_new_method_call(PortalService, PortalPath, ScreenCastInterface, "OpenPipeWireRemote"));
    DBusMessageIter args;
    const char* sessionPath = m_bus->session.c_str();
    if (!call)
        return failed("out of memory for the portal call");
    dbus_message_iter_init_append(call.get(), &args);
    if (!dbus_message_iter_append_basic(&args, DBUS_TYPE_OBJECT_PATH, &sessionPath) || !appendOptions(args, {}))
        return failed("out of memory for the portal call");
    dbus_uint32_t serial = 0;
    if (!dbus_connection_send(connection, call.get(), &serial))
        return failed("out of memory for the portal call");
    Message reply;
    const bool answered = m_bus->pump(
        [&](DBusMessage* message) {
            const int type = dbus_message_get_type(message);
            if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR)
                && dbus_message_get_reply_serial(message) == serial) {
                reply.reset(dbus_message_ref(message));
                return true;
            }
            return false;
        },
        m_cancelled);
    if (!answered)
        return failed(m_bus->ended.value_or("the screen cast request was cancelled"));
    if (dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR)
        return failed(failedCallText(reply.get()));
    int fd = -1;
    if (!dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID) || fd < 0)
        return failed("the desktop portal gave no PipeWire connection");
    outcome.kind = Outcome::Kind::Started;
    outcome.pipeWireFd = fd;
    return outcome;
}

std::optional<std::string> PortalScreenCast::waitForEnd(int timeoutMilliseconds)
{
    if (!m_bus)
        return std::string("no screen cast");
    m_bus->pump([](DBusMessage*) { return false; }, m_cancelled, timeoutMilliseconds);
    return m_bus->ended;
}

} // namespace Platform
