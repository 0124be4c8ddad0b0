#pragma once

#include "core/util/Rect.h"

#include <cstddef>
#include <optional>
#include <vector>

// How often the monitor under the pointer shows a new frame, from what RandR tells of the desktop, in
// device pixels of the root window.
namespace RefreshRates {

// A CRTC that scans a part of the root out to its outputs, and the rate of its mode (nullopt: the mode
// gives none, as a virtual server's modes do).
struct Crtc {
    Chromapick::Rect area;
    std::optional<double> rate;
    friend bool operator==(const Crtc&, const Crtc&) = default;
};

// A monitor as RandR 1.5 lists it (the server derives the Xinerama screens from these): its area and the
// CRTCs of its outputs, as indices into the CRTC list; none for a monitor that names no output.
struct Monitor {
    Chromapick::Rect area;
    std::vector<std::size_t> crtcs;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// What RandR tells of the desktop's CRTCs and monitors.
struct Layout {
    std::vector<Crtc> crtcs;
    std::vector<Monitor> monitors;
    friend bool operator==(const Layout&, const Layout&) = default;
};

// The rate, in Hz, of the monitor that `pointer` is on: the monitor holding it, else the nearest one; without
// a monitor list (RandR before 1.5) each CRTC stands for a monitor. Of the monitor's CRTCs (those of its
// outputs, else those that show part of its area), the ones that show the pointer's pixel count, else all
// of them; of those the fastest known rate (clones show the pixel at the faster one's pace). nullopt when
// no rate is known there: a virtual monitor that no CRTC shows, modes without timings, no CRTCs.
std::optional<double> rateAt(Chromapick::Point pointer, const Layout& layout);

} // namespace RefreshRates
