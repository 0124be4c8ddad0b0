#pragma once

#include "core/util/Rect.h"

#include <cstddef>
#include <optional>
#include <vector>

// The monitors of the desktop and where windows stand on them, in device pixels (as the X server has
// them), whatever scale the toolkit draws at.
namespace ScreenLayout {

using Point = Chromapick::Point;
using Rect = Chromapick::Rect;

// One monitor: its whole area, and the part of it that panels and task bars leave to windows.
struct Monitor {
    Rect geometry;
    Rect workArea;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

// The monitor that `window` is on: the one holding the largest part of it; when it touches none, the one
// nearest to it. nullopt only without monitors.
std::optional<std::size_t> monitorOf(const Rect& window, const std::vector<Monitor>& monitors);

// Where a window of `size` (width, height) stored at `stored` opens: there when some of it lies on a
// monitor, else moved the least distance into the work area of the monitor nearest to where it was (one
// that is no longer there). Without monitors it stays at `stored`.
Point placeStoredWindow(Point stored, Point size, const std::vector<Monitor>& monitors);

// Where a window of `size` opens at a default place `at` that the program chose, not the user: there when
// it lies wholly inside the work area of the monitor it is on (see monitorOf), else moved the least distance
// into that work area; a window larger than the area keeps its top-left corner on it. Without monitors it
// stays at `at`.
Point placeDefaultWindow(Point at, Point size, const std::vector<Monitor>& monitors);

// The top-left corner of a window of `size` centred over `owner` (half the difference of the sizes, rounded
// toward zero), then moved the least distance that keeps it wholly inside the work area of the monitor the
// owner is on (see monitorOf); a window larger than that area keeps its top-left corner on it. A modal dialog
// off the screen, or on another monitor than its owner, would leave the user looking for it. Without
// monitors it is centred alone.
Point centredOverOwner(const Rect& owner, Point size, const std::vector<Monitor>& monitors);

// The monitor the toolkit puts a window on when the window system reports it at `window`: `current` while that
// holds the window's middle pixel (halves rounded toward zero), else the first monitor holding it, else the last
// one the window touches, else `current`. nullopt only without monitors or with `current` out of range.
std::optional<std::size_t> monitorHoldingCentre(
    const Rect& window, std::size_t current, const std::vector<Monitor>& monitors);

// Where a window comes to rest once a move has ended: on monitor `monitor`, top-left corner at `topLeft`.
struct Settled {
    std::size_t monitor = 0;
    Point topLeft;
    friend bool operator==(const Settled&, const Settled&) = default;
};

// Where a window that is drawn at size `sizes[i]` on monitors[i] (each monitor's scale) comes to rest when a
// move has left it at `window` while the toolkit drew it for monitor `current`. It stays where it was moved,
// on the monitor holding its middle once it has that monitor's size (the one holding its middle now, else
// `current`); when neither does, taking the new size would put its middle back across the join, and it goes
// the least distance onto the monitor holding its middle now, so that its size there keeps it there. The
// result is settled: fed back with its own size and monitor it comes back unchanged. nullopt without monitors
// or when the arguments do not match.
std::optional<Settled> settleAfterMove(
    const Rect& window, std::size_t current, const std::vector<Monitor>& monitors, const std::vector<Point>& sizes);

// The toolkit's scaled coordinates of one monitor keep the monitor's top-left corner and divide the
// distances from it by the monitor's scale; these convert a point both ways (to the nearest pixel).
Point toDevice(Point scaled, Point origin, double scale);
Point toScaled(Point device, Point origin, double scale);

} // namespace ScreenLayout
