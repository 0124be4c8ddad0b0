#pragma once

#include "core/palettes/PaletteTables.h"
#include "core/util/Rect.h"

#include <optional>

// Where the palette window puts its cells, how tall it is for each palette, and where it stands beside
// the main window. All values are pixels.
namespace PaletteGeometry {

using Rect = Chromapick::Rect;

// The rectangle of cell `index` (0-based, display order) of a palette in its panel's client area;
// nullopt for an index beyond the palette's cells.
std::optional<Rect> paletteCellRect(PaletteTables::Palette palette, int index);

// The outer window height for selector item 0..3 (355, 162, 389, 159); nullopt when no item is selected.
std::optional<int> paletteWindowHeight(int selectorItem);

// The height the menu command "查看标准色盘" gives the window (that of the web-safe palette).
inline constexpr int MenuOpenHeight = 355;

// The palette window's bounds after a docking tick, `screen` being the work area of the main window's
// monitor: to the right of the main window when the main window is nearer the screen's left edge than the
// palette window is wide, else to its left; bottoms aligned when the palette window would run past the
// screen's bottom at the main window's top, else tops.
Rect dockedPaletteBounds(const Rect& mainWindow, const Rect& paletteWindow, const Rect& screen);

// The palette window's bounds when the menu command opens it: to the left of the main window when the
// main window's left edge lies right of the screen's middle, else to its right; height MenuOpenHeight.
Rect menuOpenPaletteBounds(const Rect& mainWindow, const Rect& paletteWindow, const Rect& screen);

// The two rules on device pixels, for a scaled desktop: `mainWindow` and `screen` in device pixels, the palette
// window `paletteWindow` in the toolkit's pixels and drawn at the main window's monitor's scale `scale` (its
// device size the nearest pixels); the result in device pixels. The edges meet on every device pixel, odd ones
// at scale 2 too, which the toolkit's own coordinates do not reach.
Rect dockedPaletteDeviceBounds(const Rect& mainWindow, const Rect& paletteWindow, double scale, const Rect& screen);
Rect menuOpenPaletteDeviceBounds(const Rect& mainWindow, const Rect& paletteWindow, double scale, const Rect& screen);

} // namespace PaletteGeometry
