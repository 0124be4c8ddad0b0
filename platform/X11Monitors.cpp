/*
 * Answers which rectangles an X11 root shows and how fast they refresh, from a cached layout.
 * Change events and root resizes only mark the cache stale; the next query goes through update(),
 * which asks RandR in read() and turns to Xinerama and VidMode when that leaves neither monitors
 * nor CRTCs. Monitors refer to their CRTCs by index into m_layout.crtcs, so both lists are rebuilt
 * together. m_areas is derived from them afterwards and falls back to the whole root, so it holds
 * at least one rectangle after a read.
 */
#include "platform/X11Monitors.h"

#include "platform/XcbSupport.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinerama.h>

#include <cstddef>
#include <cstdlib>
#include <utility>

namespace Platform {

namespace {

// XFree86-VidMode, which libxcb has no binding for: GetModeLine as <X11/extensions/xf86vmproto.h> lays it
// out. A client that never announced a version of its own (SetClientVersion) gets the replies of protocol 0.x.
// Its mode lines are per X screen, which are the Xinerama screens in order; the dot clock is in kHz.
xcb_extension_t vidModeExtension { "XFree86-VidModeExtension", 0 };
constexpr uint8_t vidModeGetModeLine = 1;

// xcb_send_request writes the opcodes and the length itself; only `screen` carries a value that
// matters here.
struct VidModeGetModeLineRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint16_t screen;
    uint16_t pad;
};
struct VidModeGetModeLineReply {
    uint8_t type;
    uint8_t pad;
    uint16_t sequence;
    uint32_t length;
    uint32_t dotClock;
    uint16_t hDisplay;
    uint16_t hSyncStart;
    uint16_t hSyncEnd;
    uint16_t hTotal;
    uint16_t vDisplay;
    uint16_t vSyncStart;
    uint16_t vSyncEnd;
    uint16_t vTotal;
    uint32_t flags;
};
// An X reply is at least 32 bytes long, so a struct of that size can be read without looking at
// `length`.
static_assert(sizeof(VidModeGetModeLineReply) == 32);

// The current mode of X screen `screen`; null when the server answers with an error.
XcbReply<VidModeGetModeLineReply> vidModeLine(xcb_connection_t* connection, uint16_t screen)
{
    VidModeGetModeLineRequest request { 0, vidModeGetModeLine, 0, screen, 0 };
    const xcb_protocol_request_t protocol { 2, &vidModeExtension, vidModeGetModeLine, 0 };
    // xcb_send_request uses the two entries before the pointer it is given for itself, hence four
    // entries with the request starting at parts + 2. The last one stands for padding, empty
    // because the request is 8 bytes, already a multiple of 4.
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    // Checked, so that a server error comes back through xcb_wait_for_reply instead of landing in
    // the event queue that the caller reads.
    const unsigned int sequence = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    xcb_generic_error_t* error = nullptr;
    XcbReply<VidModeGetModeLineReply> reply(
        static_cast<VidModeGetModeLineReply*>(xcb_wait_for_reply(connection, sequence, &error)));
    std::free(error);
    return reply;
}

// The refresh rates of the X screens' current modes, by screen number; nullopt where VidMode gives none.
std::vector<std::optional<double>> vidModeRates(xcb_connection_t* connection, int screens)
{
    // Starts with nullopt for each screen, which is also the answer when the extension is absent.
    std::vector<std::optional<double>> rates(static_cast<std::size_t>(screens));
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &vidModeExtension);
    if (extension == nullptr || !extension->present)
        return rates;
    for (int screen = 0; screen < screens; ++screen) {
        const XcbReply<VidModeGetModeLineReply> mode = vidModeLine(connection, static_cast<uint16_t>(screen));
        // The clock goes from kHz to Hz; the interlace and double-scan bits of VidMode have the
        // same values as RandR's. A clock of 148500 with totals of 2200 by 1125 gives 148500000 /
        // 2475000 = 60 Hz.
        if (mode)
            rates[static_cast<std::size_t>(screen)]
                = X11Monitors::modeRefreshRate(mode->dotClock * 1000, mode->hTotal, mode->vTotal, mode->flags);
    }
    return rates;
}

} // namespace

X11Monitors::X11Monitors(xcb_connection_t* connection, uint32_t root, int rootWidth, int rootHeight)
    : m_connection(connection)
    , m_root(root)
    , m_rootWidth(rootWidth)
    , m_rootHeight(rootHeight)
{
    const xcb_query_extension_reply_t* xinerama = xcb_get_extension_data(m_connection, &xcb_xinerama_id);
    m_hasXinerama = xinerama != nullptr && xinerama->present;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(m_connection, &xcb_randr_id);
    if (randr == nullptr || !randr->present)
        return;
    // GetScreenResourcesCurrent needs 1.3, GetMonitors 1.5.
    XcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 5), nullptr));
    // Returning here leaves m_hasRandr false, so read() yields nothing, handleEvent() claims no
    // event and update() goes on to Xinerama.
    if (!version || (version->major_version == 1 && version->minor_version < 3))
        return;
    m_hasRandr = true;
    m_hasRandrMonitors = version->major_version > 1 || version->minor_version >= 5;
    m_randrFirstEvent = randr->first_event;
    xcb_randr_select_input(
        m_connection, m_root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
}

bool X11Monitors::handleEvent(uint8_t eventType)
{
    // The server assigns RandR's event numbers at run time: with a first event of 89, types 89 and
    // 90 match. Without RandR the base is still 0 and means nothing, so m_hasRandr is tested
    // first.
    if (!m_hasRandr
        || (eventType != m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY
            && eventType != m_randrFirstEvent + XCB_RANDR_NOTIFY))
        return false;
    // Only marks the layout, so a burst of events from one reconfiguration costs a single read at
    // the next query.
    m_stale = true;
    return true;
}

void X11Monitors::rootResized(int width, int height)
{
    m_rootWidth = width;
    m_rootHeight = height;
    m_stale = true;
}

// The reference is to the cached member: a later query that follows a change rewrites what it
// shows.
const RefreshRates::Layout& X11Monitors::layout()
{
    update();
    return m_layout;
}

const std::vector<Chromapick::Rect>& X11Monitors::areas()
{
    update();
    return m_areas;
}

std::optional<double> X11Monitors::rateAt(Chromapick::Point pointer)
{
    update();
    return RefreshRates::rateAt(pointer, m_layout);
}

// Divides the pixel clock by the pixels of one vertical scan. Double scan sends each line twice;
// interlace sends half the lines per field, so the result is the field rate: 74250000 Hz with
// totals of 2200 by 1125 interlaced is 74250000 / (2200 * 562.5) = 60.
std::optional<double> X11Monitors::modeRefreshRate(uint32_t dotClock, int hTotal, int vTotal, uint32_t flags)
{
    double lines = vTotal;
    if ((flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) != 0)
        lines *= 2;
    if ((flags & XCB_RANDR_MODE_FLAG_INTERLACE) != 0)
        lines /= 2;
    if (dotClock == 0 || hTotal <= 0 || lines <= 0)
        return std::nullopt;
    const double rate = dotClock / (hTotal * lines);
    if (rate < 1 || rate > 1000)
        return std::nullopt;
    return rate;
}

void X11Monitors::update()
{
    if (!m_stale)
        return;
    // Cleared whatever the read brings: after a failed one the fallback areas stand until the next
    // change, rather than each query asking the server again.
    m_stale = false;
    read();
    // Both lists must be empty: CRTCs without monitors are the normal result before RandR 1.5 and
    // must not be mixed with Xinerama's screens.
    if (m_layout.monitors.empty() && m_layout.crtcs.empty())
        readXinerama();
    m_areas.clear();
    for (const RefreshRates::Monitor& monitor : m_layout.monitors)
        m_areas.push_back(monitor.area);
    if (m_areas.empty()) {
        for (const RefreshRates::Crtc& crtc : m_layout.crtcs)
            m_areas.push_back(crtc.area);
    }
    if (m_areas.empty())
        m_areas.push_back({ 0, 0, m_rootWidth, m_rootHeight });
}

void X11Monitors::readXinerama()
{
    if (!m_hasXinerama || xcb_connection_has_error(m_connection))
        return;
    XcbReply<xcb_xinerama_is_active_reply_t> active(
        xcb_xinerama_is_active_reply(m_connection, xcb_xinerama_is_active(m_connection), nullptr));
    if (!active || active->state == 0)
        return;
    XcbReply<xcb_xinerama_query_screens_reply_t> screens(
        xcb_xinerama_query_screens_reply(m_connection, xcb_xinerama_query_screens(m_connection), nullptr));
    if (!screens)
        return;
    const xcb_xinerama_screen_info_t* info = xcb_xinerama_query_screens_screen_info(screens.get());
    const int count = xcb_xinerama_query_screens_screen_info_length(screens.get());
    // Asked for by screen number, including screens skipped below, so that `index` fits both
    // lists.
    const std::vector<std::optional<double>> rates = vidModeRates(m_connection, count);
    // Each screen scans itself out: it stands for a CRTC of its own, at its mode's rate.
    for (int index = 0; index < count; ++index) {
        if (info[index].width == 0 || info[index].height == 0)
            continue;
        const Chromapick::Rect area { info[index].x_org, info[index].y_org, info[index].width, info[index].height };
        // The monitor goes in first, while size() is still the index its CRTC is about to get; in
        // the other order it would point one past it.
        m_layout.monitors.push_back({ area, { m_layout.crtcs.size() } });
        m_layout.crtcs.push_back({ area, rates[static_cast<std::size_t>(index)] });
    }
}

void X11Monitors::read()
{
    // Cleared before the early returns, so that a failed read leaves empty lists for update() to
    // fall back on, not the old layout.
    m_layout.crtcs.clear();
    m_layout.monitors.clear();
    if (!m_hasRandr || xcb_connection_has_error(m_connection))
        return;
    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        m_connection, xcb_randr_get_screen_resources_current(m_connection, m_root), nullptr));
    if (!resources)
        return;
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    // The requests all go out before the first reply is awaited, which costs about one round trip
    // instead of one per CRTC.
    std::vector<xcb_randr_get_crtc_info_cookie_t> cookies;
    for (int index = 0; index < crtcCount; ++index)
        cookies.push_back(xcb_randr_get_crtc_info(m_connection, crtcs[index], resources->config_timestamp));
    const std::optional<xcb_randr_get_monitors_cookie_t> monitorsCookie
        = m_hasRandrMonitors ? std::optional(xcb_randr_get_monitors(m_connection, m_root, 1)) : std::nullopt;
    // The CRTC that drives each output, for the monitors that name outputs.
    std::vector<std::pair<xcb_randr_output_t, std::size_t>> outputCrtcs;
    for (const xcb_randr_get_crtc_info_cookie_t cookie : cookies) {
        XcbReply<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(m_connection, cookie, nullptr));
        // CRTCs that are switched off are left out, so positions in m_layout.crtcs differ from the
        // server's: if the first of two is off, the second gets index 0.
        if (!info || info->mode == XCB_NONE || info->width == 0 || info->height == 0)
            continue;
        RefreshRates::Crtc crtc { { info->x, info->y, info->width, info->height }, std::nullopt };
        for (int index = 0; index < modeCount; ++index) {
            const xcb_randr_mode_info_t& mode = modes[index];
            if (mode.id == info->mode)
                crtc.rate = modeRefreshRate(mode.dot_clock, mode.htotal, mode.vtotal, mode.mode_flags);
        }
        const xcb_randr_output_t* outputs = xcb_randr_get_crtc_info_outputs(info.get());
        // size() is the index this CRTC receives in the push_back below, so the outputs must be
        // recorded before it.
        for (int index = 0; index < xcb_randr_get_crtc_info_outputs_length(info.get()); ++index)
            outputCrtcs.emplace_back(outputs[index], m_layout.crtcs.size());
        m_layout.crtcs.push_back(crtc);
    }
    if (!monitorsCookie)
        return;
    XcbReply<xcb_randr_get_monitors_reply_t> monitors(
        xcb_randr_get_monitors_reply(m_connection, *monitorsCookie, nullptr));
    if (!monitors)
        return;
    for (xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem != 0;
         xcb_randr_monitor_info_next(&it)) {
        RefreshRates::Monitor monitor { { it.data->x, it.data->y, it.data->width, it.data->height }, {} };
        const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(it.data);
        // A monitor made of several outputs collects the CRTC of each; an output that no listed
        // CRTC drives adds nothing, so the list can stay empty.
        for (int index = 0; index < xcb_randr_monitor_info_outputs_length(it.data); ++index)
            for (const auto& [output, crtc] : outputCrtcs)
                if (output == outputs[index])
                    monitor.crtcs.push_back(crtc);
        m_layout.monitors.push_back(std::move(monitor));
    }
}

} // namespace Platform
