#pragma once

// The X requests of other clients, as the server's RECORD extension reports them: the set-up and the reading
// that the tools counting requests share (tests/e2e/screen_read_rate, tests/bench/request_census).
#include <xcb/record.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace XRecord {

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// The length, in bytes, of the request at `data` (BIG-REQUESTS: a zero length field, then the real one); 0 when
// the `available` bytes do not hold its length.
std::size_t requestLength(const std::uint8_t* data, std::size_t available);

// One request as recorded: its bytes, and the server's time (milliseconds) when it handled the request, when
// the recording asked for it.
struct Request {
    std::uint32_t serverTime = 0;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// Two connections to the default display: one that sets the recording up and ends it, and one that the
// recorded requests come on, which stays blocked in run() until they end.
class Recording {
public:
    Recording() = default;
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Opens the connections and checks for RECORD. Each of these returns an error message, empty on success.
    std::string connect();
    // Where to ask about extensions before choosing the ranges.
    xcb_connection_t* control() const { return m_control; }
    // Records `ranges` of `clients` (XCB_RECORD_CS_ALL_CLIENTS, or a resource of one client), each request
    // with the server's time when `serverTimes`.
    std::string record(xcb_record_client_spec_t clients, std::span<const xcb_record_range_t> ranges, bool serverTimes);
    // Starts the recording and hands over what comes until stop(): `started` once, with the server's time when
    // the recording started, then every request.
    std::string run(const std::function<void(std::uint32_t serverTime)>& started,
        const std::function<void(const Request&)>& request);
    // Ends run(), from any thread.
    void stop();

private:
    xcb_connection_t* m_control = nullptr;
    xcb_connection_t* m_data = nullptr;
    xcb_record_context_t m_context = 0;
    bool m_serverTimes = false;
};

} // namespace XRecord
