// What one client asks of the X server: for SECONDS seconds XRecord reports every request of the client that
// owns resource WINDOW (any of its windows), and the census prints, per request, how many a second and how
// many bytes a second, the most frequent first ("name per-second bytes-per-second"; an extension's request as
// "EXTENSION.minor"). Usage: request_census WINDOW SECONDS
#include <xcb/record.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// The core requests a picker's frame may make, by opcode.
const std::map<int, const char*> coreNames {
    { 2, "ChangeWindowAttributes" },
    { 3, "GetWindowAttributes" },
    { 12, "ConfigureWindow" },
    { 14, "GetGeometry" },
    { 15, "QueryTree" },
    { 16, "InternAtom" },
    { 18, "ChangeProperty" },
    { 20, "GetProperty" },
    { 38, "QueryPointer" },
    { 40, "TranslateCoordinates" },
    { 43, "GetInputFocus" },
    { 53, "CreatePixmap" },
    { 54, "FreePixmap" },
    { 55, "CreateGC" },
    { 56, "ChangeGC" },
    { 59, "SetClipRectangles" },
    { 60, "FreeGC" },
    { 61, "ClearArea" },
    { 62, "CopyArea" },
    { 66, "PolySegment" },
    { 70, "PolyFillRectangle" },
    { 72, "PutImage" },
    { 73, "GetImage" },
    { 98, "QueryExtension" },
};

// The length, in bytes, of the request at `data` (BIG-REQUESTS: a zero length field, then the real one).
std::size_t requestLength(const std::uint8_t* data, std::size_t available)
{
    if (available < 4)
        return 0;
    std::uint16_t units = 0;
    std::memcpy(&units, data + 2, sizeof units);
    if (units != 0)
        return std::size_t { units } * 4;
    if (available < 8)
        return 0;
    std::uint32_t bigUnits = 0;
    std::memcpy(&bigUnits, data + 4, sizeof bigUnits);
    return std::size_t { bigUnits } * 4;
}

// The server's extensions by major opcode.
std::map<int, std::string> extensionNames(xcb_connection_t* connection)
{
    std::map<int, std::string> names;
    const Reply<xcb_list_extensions_reply_t> list(
        xcb_list_extensions_reply(connection, xcb_list_extensions(connection), nullptr));
    if (!list)
        return names;
    for (auto name = xcb_list_extensions_names_iterator(list.get()); name.rem > 0; xcb_str_next(&name)) {
        const std::string text(xcb_str_name(name.data), xcb_str_name_length(name.data));
        const Reply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(connection,
            xcb_query_extension(connection, static_cast<std::uint16_t>(text.size()), text.c_str()), nullptr));
        if (extension && extension->present != 0)
            names.emplace(extension->major_opcode, text);
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: request_census WINDOW SECONDS\n");
        return 2;
    }
    const auto owner = static_cast<xcb_record_client_spec_t>(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    if (owner == 0 || seconds <= 0) {
        std::fprintf(stderr, "request_census: WINDOW must be a window id and SECONDS above 0\n");
        return 2;
    }
    xcb_connection_t* control = xcb_connect(nullptr, nullptr);
    xcb_connection_t* data = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(control) != 0 || xcb_connection_has_error(data) != 0) {
        std::fprintf(stderr, "request_census: cannot open the display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(control, &xcb_record_id);
    if (record == nullptr || record->present == 0) {
        std::fprintf(stderr, "request_census: the server has no RECORD extension\n");
        return 1;
    }
    Reply<xcb_record_query_version_reply_t>(
        xcb_record_query_version_reply(control, xcb_record_query_version(control, 1, 13), nullptr));
    const std::map<int, std::string> extensions = extensionNames(control);

    xcb_record_range_t ranges[2] {};
    ranges[0].core_requests = { 1, 127 };
    ranges[1].ext_requests.major = { 128, 255 };
    ranges[1].ext_requests.minor = { 0, 0xffff };
    const xcb_record_context_t context = xcb_generate_id(control);
    Reply<xcb_generic_error_t> error(
        xcb_request_check(control, xcb_record_create_context_checked(control, context, 0, 1, 2, &owner, ranges)));
    if (error) {
        std::fprintf(
            stderr, "request_census: cannot record resource %s's client (error %d)\n", argv[1], error->error_code);
        return 1;
    }

    const xcb_record_enable_context_cookie_t enabled = xcb_record_enable_context(data, context);
    xcb_flush(data);
    std::thread timer;
    std::map<std::string, std::pair<long, long>> counts; // name -> requests, bytes
    for (;;) {
        Reply<xcb_record_enable_context_reply_t> reply(xcb_record_enable_context_reply(data, enabled, nullptr));
        if (!reply) {
            std::fprintf(stderr, "request_census: the recording ended early\n");
            return 1;
        }
        if (reply->category == 4) { // start of data
            timer = std::thread([=] {
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                xcb_record_disable_context(control, context);
                xcb_flush(control);
            });
            continue;
        }
        if (reply->category == 5) // end of data
            break;
        if (reply->category != 1) // requests from clients
            continue;
        const auto* bytes = xcb_record_enable_context_data(reply.get());
        const auto length = static_cast<std::size_t>(xcb_record_enable_context_data_length(reply.get()));
        for (std::size_t at = 0; at < length;) {
            const std::size_t size = requestLength(bytes + at, length - at);
            if (size == 0)
                break;
            const int major = bytes[at];
            std::string name;
            if (major < 128) {
                const auto known = coreNames.find(major);
                name = known != coreNames.end() ? known->second : "core." + std::to_string(major);
            } else {
                const auto known = extensions.find(major);
                name = (known != extensions.end() ? known->second : std::to_string(major)) + "."
                    + std::to_string(bytes[at + 1]);
            }
            auto& [requests, sent] = counts[name];
            ++requests;
            sent += static_cast<long>(size);
            at += size;
        }
    }
    if (timer.joinable())
        timer.join();
    xcb_record_free_context(control, context);
    xcb_flush(control);
    std::vector<std::pair<std::string, std::pair<long, long>>> sorted(counts.begin(), counts.end());
    std::sort(
        sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    for (const auto& [name, figures] : sorted)
        std::printf("%s %.1f %.0f\n", name.c_str(), static_cast<double>(figures.first) / seconds,
            static_cast<double>(figures.second) / seconds);
    xcb_disconnect(data);
    xcb_disconnect(control);
    return 0;
}
