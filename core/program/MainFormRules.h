#pragma once

#include <string>

// The rules of the main window that need no window: its sizes, the mixer row's toggle and the texts it
// builds from numbers.
namespace MainFormRules {

// Outer sizes in pixels: collapsed and expanded height, and the width after set-up.
inline constexpr int CollapsedHeight = 246;
inline constexpr int ExpandedHeight = 339;
inline constexpr int SetUpWidth = 386;

// The settings' defaults for the window's position.
inline constexpr int DefaultLeft = 255;
inline constexpr int DefaultTop = 280;

struct MixerRow {
    int outerHeight;
    bool bevelShown;
    friend bool operator==(const MixerRow&, const MixerRow&) = default;
};

// What the "调色板" button does at the window's outer height: 230..255 counts as collapsed and expands
// to 339 with the bevel shown; any other height counts as expanded and collapses to 246.
MixerRow ToggleMixerRow(int outerHeight);

// The selector's item for a stored "ComboxIndex": the index itself when it names a notation, else -1
// (no item selected).
int SelectorIndexFromSettings(int storedIndex);

// X window positions are 16-bit: the place for a stored coordinate is the nearest one X can represent.
int PlaceableCoordinate(int stored);

// The coordinate to store at close: the stored one while the window still stands at `placed`, where it
// was placed from it (so a value X cannot represent, or one moved onto a monitor, is kept), else where it
// stands now.
int CoordinateToStore(int stored, int placed, int current);

// The hint of swatch n (1..9): "调色盘" + n.
std::string SwatchHint(int n);

} // namespace MainFormRules
