// What one client asks of the X server: for SECONDS seconds XRecord reports every request of the client that
// owns resource WINDOW (any of its windows), and the census prints, per request, how many a second and how
// many bytes a second, the most frequent first ("name per-second bytes-per-second"; an extension's request as
// "EXTENSION.minor"). Usage: request_census WINDOW SECONDS
#include "support/XRecordRequests.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using XRecord::Reply;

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

// The server's extensions by major opcode.
std::map<int, std::string> extensionNames(xcb_connection_t* connection)
{
    // Stays empty when the server gives no list. The census still runs then and prints the bare
    // major opcode in place of a name.
    std::map<int, std::string> names;
    const Reply<xcb_list_extensions_reply_t> list(
        xcb_list_extensions_reply(connection, xcb_list_extensions(connection), nullptr));
    if (!list)
        return names;
    // The iterator points into the reply's own memory, so `list` has to outlive the loop.
    for (auto name = xcb_list_extensions_names_iterator(list.get()); name.rem > 0; xcb_str_next(&name)) {
        // Names in the reply carry a length and no terminating zero, so the length has to be
        // passed along.
        const std::string text(xcb_str_name(name.data), xcb_str_name_length(name.data));
        // The reply is awaited inside the loop, which costs one round trip for each extension.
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
    // Base 0 takes decimal as well as 0x-prefixed hex ids. Text that is no number gives 0, which
    // the check below refuses, as it does for SECONDS.
    const auto owner = static_cast<xcb_record_client_spec_t>(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    if (owner == 0 || seconds <= 0) {
        std::fprintf(stderr, "request_census: WINDOW must be a window id and SECONDS above 0\n");
        return 2;
    }
    XRecord::Recording recording;
    std::string error = recording.connect();
    if (!error.empty()) {
        std::fprintf(stderr, "request_census: %s\n", error.c_str());
        return 1;
    }
    // Looked up before recording begins, because the request callback below needs the table from
    // its first call.
    const std::map<int, std::string> extensions = extensionNames(recording.control());

    // Zeroed first, so that the fields left alone select no replies, events or errors. Core and
    // extension requests need separate ranges: a core request is known by its major opcode alone,
    // an extension's by major and minor.
    xcb_record_range_t ranges[2] {};
    ranges[0].core_requests = { 1, 127 };
    ranges[1].ext_requests.major = { 128, 255 };
    ranges[1].ext_requests.minor = { 0, 0xffff };
    error = recording.record(owner, ranges, false);
    if (!error.empty()) {
        std::fprintf(stderr, "request_census: resource %s's client: %s\n", argv[1], error.c_str());
        return 1;
    }

    // Declared outside the callback that starts it, so that it can be joined once run() has
    // returned.
    std::thread timer;
    std::map<std::string, std::pair<long, long>> counts; // name -> requests, bytes
    error = recording.run(
        [&](std::uint32_t) {
            // The sleep needs a thread of its own, as run() occupies this one. Starting it in the
            // callback keeps the time spent before that call out of the measured period.
            timer = std::thread([&recording, seconds] {
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                recording.stop();
            });
        },
        [&](const XRecord::Request& request) {
            // An X request begins with its major opcode; for an extension's request the second
            // byte is the minor one.
            const int major = request.bytes[0];
            std::string name;
            // Opcodes below 128 are core. One not in the table still gets a line of its own, such
            // as "core.45".
            if (major < 128) {
                const auto known = coreNames.find(major);
                name = known != coreNames.end() ? known->second : "core." + std::to_string(major);
            } else {
                const auto known = extensions.find(major);
                name = (known != extensions.end() ? known->second : std::to_string(major)) + "."
                    + std::to_string(request.bytes[1]);
            }
            // The first request of a name creates its entry with both figures at 0. The binding
            // refers to the map's entry, so the additions land there.
            auto& [requests, sent] = counts[name];
            ++requests;
            sent += static_cast<long>(request.size);
        });
    // Not joinable when run() failed before the callback started the timer. Otherwise the join
    // must come before any return, since the thread uses `recording`; after an early failure it
    // waits out the rest of the sleep.
    if (timer.joinable())
        timer.join();
    if (!error.empty()) {
        std::fprintf(stderr, "request_census: %s\n", error.c_str());
        return 1;
    }
    // The map is ordered by name, so the entries are copied to be sorted by count. Names with
    // equal counts come in no particular order.
    std::vector<std::pair<std::string, std::pair<long, long>>> sorted(counts.begin(), counts.end());
    std::sort(
        sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    // 1200 requests of 48000 bytes in all over 10 seconds print as "120.0 4800".
    for (const auto& [name, figures] : sorted)
        std::printf("%s %.1f %.0f\n", name.c_str(), static_cast<double>(figures.first) / seconds,
            static_cast<double>(figures.second) / seconds);
    return 0;
}
