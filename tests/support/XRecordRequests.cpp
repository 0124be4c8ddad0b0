/*
 * Has the X server copy other clients' requests to this process and cuts the stream back into
 * single requests. connect() opens both connections, record() creates the context on the control
 * one, run() then blocks reading the data one, and stop() disables the context through the control
 * one, which lets that loop finish. m_context stays 0 until record() succeeds, and m_serverTimes,
 * set there as well, tells run() how the elements are laid out.
 */
#include "support/XRecordRequests.h"

#include <cstring>

namespace XRecord {

namespace {

// The categories of RECORD's replies.
constexpr std::uint8_t fromClient = 1;
constexpr std::uint8_t startOfData = 4;
constexpr std::uint8_t endOfData = 5;

} // namespace

std::size_t requestLength(const std::uint8_t* data, std::size_t available)
{
    if (available < 4)
        return 0;
    // The 16-bit field at offset 2 counts units of four bytes: 3 means a request of 12 bytes.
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

Recording::~Recording()
{
    // xcb only buffers the request, so without the flush the disconnect below could drop it.
    if (m_context != 0) {
        xcb_record_free_context(m_control, m_context);
        xcb_flush(m_control);
    }
    if (m_data != nullptr)
        xcb_disconnect(m_data);
    if (m_control != nullptr)
        xcb_disconnect(m_control);
}

std::string Recording::connect()
{
    m_control = xcb_connect(nullptr, nullptr);
    m_data = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_control) != 0 || xcb_connection_has_error(m_data) != 0)
        return "cannot open the display";
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_control, &xcb_record_id);
    if (extension == nullptr || extension->present == 0)
        return "the server has no RECORD extension";
    Reply<xcb_record_query_version_reply_t>(
        xcb_record_query_version_reply(m_control, xcb_record_query_version(m_control, 1, 13), nullptr));
    return {};
}

std::string Recording::record(
    xcb_record_client_spec_t clients, std::span<const xcb_record_range_t> ranges, bool serverTimes)
{
    m_serverTimes = serverTimes;
    const xcb_record_context_t context = xcb_generate_id(m_control);
    const Reply<xcb_generic_error_t> error(xcb_request_check(m_control,
        xcb_record_create_context_checked(m_control, context, serverTimes ? XCB_RECORD_H_TYPE_FROM_CLIENT_TIME : 0, 1,
            static_cast<std::uint32_t>(ranges.size()), &clients, ranges.data())));
    if (error)
        return "cannot create a recording context (error " + std::to_string(error->error_code) + ")";
    // Stored after the checked request succeeded, so the destructor does not free a context the
    // server refused.
    m_context = context;
    return {};
}

std::string Recording::run(
    const std::function<void(std::uint32_t)>& started, const std::function<void(const Request&)>& request)
{
    // One enable request is answered by a series of replies, so the loop asks for the next one
    // with this same cookie.
    const xcb_record_enable_context_cookie_t enabled = xcb_record_enable_context(m_data, m_context);
    xcb_flush(m_data);
    const std::size_t header = m_serverTimes ? sizeof(std::uint32_t) : 0;
    for (;;) {
        const Reply<xcb_record_enable_context_reply_t> reply(xcb_record_enable_context_reply(m_data, enabled, nullptr));
        if (!reply)
            return "the recording ended early";
        if (reply->category == startOfData) {
            started(reply->server_time);
            continue;
        }
        if (reply->category == endOfData)
            return {};
        if (reply->category != fromClient)
            continue;
        const std::uint8_t* bytes = xcb_record_enable_context_data(reply.get());
        const auto length = static_cast<std::size_t>(xcb_record_enable_context_data_length(reply.get()));
        // Each element: the server's time when asked for, then the request.
        for (std::size_t at = 0; at + header < length;) {
            Request element;
            if (header != 0)
                std::memcpy(&element.serverTime, bytes + at, sizeof element.serverTime);
            // Points into the reply, which is freed at the end of this turn: a callback that keeps
            // the bytes must copy them.
            element.bytes = bytes + at + header;
            element.size = requestLength(element.bytes, length - at - header);
            // A length of 0 would leave `at` in place when there is no header, and a longer one
            // would read past the reply. With a header of 4 and a request of 8 bytes, the next
            // element starts at 12.
            if (element.size == 0 || element.size > length - at - header)
                break;
            request(element);
            at += header + element.size;
        }
    }
}

void Recording::stop()
{
    // The server answers with the end of data on the other connection.
    xcb_record_disable_context(m_control, m_context);
    xcb_flush(m_control);
}

} // namespace XRecord
