#pragma once

#include "core/program/RefreshRates.h"
#include "core/util/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace Platform {

// The monitors of an X11 display, on a connection the caller owns and reads events from, in device pixels of
// the root: RandR 1.5's monitors, the CRTCs and the rates of their modes; where RandR shows no CRTC (a
// server without RandR, as Xorg with Xinerama over several screens is), Xinerama's screens, each at the rate
// of its X screen's mode as XFree86-VidMode gives it. The layout is read when first asked for and again after
// the caller hands in a RandR change event or a new root size; asking costs nothing in between.
class X11Monitors {
public:
    // Asks for RandR's version and selects its screen and CRTC change events on `root`. `rootWidth` and
    // `rootHeight`: the root's size, the one monitor of a server without RandR.
    X11Monitors(xcb_connection_t* connection, uint32_t root, int rootWidth, int rootHeight);

    X11Monitors(const X11Monitors&) = delete;
    X11Monitors& operator=(const X11Monitors&) = delete;

    // True for an event of this type (`response_type` without the sent bit) that tells of a change of the
    // layout, RandR's screen and CRTC changes; the next question reads the layout again.
    bool handleEvent(uint8_t eventType);
    // The root has a new size (its ConfigureNotify); the next question reads the layout again.
    void rootResized(int width, int height);

    // The CRTCs and monitors that the refresh rate is chosen from.
    const RefreshRates::Layout& layout();
    // RandR 1.5's monitors; the CRTCs before 1.5; Xinerama's screens where RandR shows no CRTC; else the
    // root: what a read leaves black outside.
    const std::vector<Chromapick::Rect>& areas();
    // The rate, in Hz, of the monitor `pointer` is on (RefreshRates::rateAt); nullopt when none is known.
    std::optional<double> rateAt(Chromapick::Point pointer);

    // The refresh rate, in Hz, of a mode with these timings and RandR mode flags; nullopt when they give
    // none (a zero clock or total, as virtual servers report) or an implausible one.
    static std::optional<double> modeRefreshRate(uint32_t dotClock, int hTotal, int vTotal, uint32_t flags);

private:
    void update();
    void read();
    void readXinerama();

    xcb_connection_t* m_connection;
    uint32_t m_root;
    int m_rootWidth;
    int m_rootHeight;
    bool m_hasRandr = false;
    bool m_hasRandrMonitors = false; // RandR 1.5
    bool m_hasXinerama = false;
    uint8_t m_randrFirstEvent = 0;
    bool m_stale = true;
    RefreshRates::Layout m_layout;
    std::vector<Chromapick::Rect> m_areas;
};

} // namespace Platform
