#pragma once

#include "core/capture/SamplerRules.h"
#include "core/util/Rect.h"

#include <array>
#include <optional>
#include <vector>

// The rules of precise sampling that need no screen: the sides of the averaged square, the zoom levels
// of the magnifier and where the averaged square shows in the magnified view.
namespace PrecisionRules {

// Sides in pixels of the square whose mean a sample takes, in menu order; 1 (the pointer's pixel alone)
// is the default.
inline constexpr std::array<int, 7> AverageSides { 1, 3, 5, 7, 9, 15, 31 };
inline constexpr int DefaultAverageSide = 1;

// A side from the table, or the default for any other value (as read from a settings file).
int ValidAverageSide(int side);
// The side `steps` entries on in the table (negative: back), held at both ends.
int SteppedAverageSide(int side, int steps);

// Magnification levels the wheel steps through; 3 and 9 are the zoom items "3倍" and "9倍".
inline constexpr std::array<int, 9> ZoomLevels { 2, 3, 4, 6, 9, 12, 16, 24, 32 };
inline constexpr int DefaultZoomLevel = 3;
// Side in pixels of the square magnifier view.
inline constexpr int ViewSide = 125;

// A level from the table, or the default for any other value.
int ValidZoomLevel(int level);
// The level `steps` entries on in the table (negative: back), held at both ends.
int SteppedZoomLevel(int level, int steps);
// Half the side of the screen square that a level enlarges into the view: the view's side over twice the
// level, rounded half up (3 gives 21, 9 gives 7).
int RadiusOfLevel(int level);
// The level whose radius this is; nullopt when none has it.
std::optional<int> LevelOfRadius(int radius);

// Half the side of the square a sample reads around the pointer so that both the magnifier's square and the
// averaged square lie in it: the pointer's pixel is at offset (r, r) of a square of side 2r (1 x 1 for 0).
int ReadRadius(SamplerRules::Zoom zoom, int averageSide);

// How a magnified view shows the screen along one axis: view pixel x shows the screen pixel
// `first + floor((x * numerator + shift) / denominator)`, counted from the pointer's; the view shows `pixels`
// screen pixels from `first`, and its one-pixel crosshair line lies at view pixel `crosshair`.
struct ViewAxis {
    int first;
    int pixels;
    int numerator;
    int denominator;
    int shift;
    int crosshair;
    friend bool operator==(const ViewAxis&, const ViewAxis&) = default;
};
// The axis of a view of `viewLength` device pixels enlarging the square of 2 * radius (> 0) pixels around the
// pointer, drawn at `scale` device pixels per pixel of the toolkit. At scale 1 the square fills the view:
// view pixel x shows square pixel x * 2R / W, and the crosshair lies at W / 2. At any other scale each screen
// pixel is a block of a whole number of device pixels, the zoom level (that of the radius) times the scale,
// rounded; the pointer's block lies at the view's centre (its left edge at (W - block) / 2), the crosshair
// through its middle (block / 2 in), and the view shows as many pixels on either side as it has room for,
// the outer ones cut at the view's edges.
ViewAxis MagnifiedAxis(int radius, int viewLength, double scale);

// The view pixels, first to last, that show the averaged square of `side` pixels along one axis of a view
// of `viewLength` pixels enlarging a square of 2 * radius (> 0) pixels whose pointer pixel is at offset
// radius; not clipped, so either end may lie outside the view.
struct Span {
    int first;
    int last;
    friend bool operator==(const Span&, const Span&) = default;
};
Span AverageOutline(int radius, int side, int viewLength);

// One run of the outline of the averaged square: pixels of a view in one shade.
struct OutlineRun {
    Chromapick::Rect area;
    bool light;
    friend bool operator==(const OutlineRun&, const OutlineRun&) = default;
};
// The outline of the averaged square of `side` (> 1) in a view of viewWidth x viewHeight enlarging a square of
// 2 * radius: a one-pixel frame just outside the view pixels that show the square, clipped to the view, whose
// pixel (x, y) is light when (x + y) / 2 is odd, so that it shows on any colour; as runs of one shade along the
// frame's four sides, none overlapping another.
std::vector<OutlineRun> AverageOutlineRuns(int radius, int side, int viewWidth, int viewHeight);

} // namespace PrecisionRules
