#pragma once

#include "core/color/ExColor.h"

#include <optional>
#include <string>

// The rules of the live sampler that need no screen: the magnifier's settings, the colour of a pixel
// that cannot be read, the coordinates text and the swatch ring.
namespace SamplerRules {

// A screen pixel that cannot be read comes back with all bits set: its components read 255, 255, 255.
inline constexpr ExColor::TColor UnreadablePixel = 0xFFFFFFFFu;

// The magnifier's setting: whether it is drawn, and half the side in screen pixels of the square it
// enlarges into its 125 x 125 view.
struct Zoom {
    bool enabled;
    int radius;
    friend bool operator==(const Zoom&, const Zoom&) = default;
};

// The setting at start: "3倍".
inline constexpr Zoom DefaultZoom { true, 21 };

// The setting a zoom item's Tag chooses: 1 "3倍" (radius 21), 2 "9倍" (radius 7), 3 "禁止" (off, the
// radius kept from `current`); nullopt for any other Tag, which changes nothing.
std::optional<Zoom> ZoomOfTag(int tag, Zoom current);

// The radius a sample reads around the pointer: the zoom's radius, 0 (the pointer's pixel alone) when off.
constexpr int SampleRadius(Zoom zoom)
{
    return zoom.enabled ? zoom.radius : 0;
}

// The text of the coordinates label: "[" + x + ", " + y + "]" in signed decimal, as in "[512, 384]".
std::string CoordinatesText(int x, int y);

// Swatches are numbered 1..9; the ring goes on from 9 to 1.
inline constexpr int SwatchCount = 9;
constexpr int NextSwatch(int n)
{
    return n % SwatchCount + 1;
}

} // namespace SamplerRules
