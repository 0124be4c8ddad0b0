#include "core/palettes/PaletteGeometry.h"

#include <array>
#include <cmath>

namespace PaletteGeometry {

namespace {

// One palette's grid: cells of equal size on a fixed pitch, `columns` to a row, filled row by row.
struct Grid {
    int cellCount;
    int columns;
    int originLeft;
    int originTop;
    int pitchX;
    int pitchY;
    int cellWidth;
    int cellHeight;
};

// In the order of PaletteTables::Palette.
constexpr std::array<Grid, PaletteTables::PaletteCount> grids = { {
    { 216, 6, 4, 3, 32, 16, 31, 15 },
    { 16, 6, 3, 3, 65, 32, 63, 30 },
    { 140, 10, 2, 2, 39, 23, 38, 22 },
    { 28, 7, 5, 3, 55, 23, 54, 22 },
} };

constexpr std::array<int, PaletteTables::PaletteCount> windowHeights = { 355, 162, 389, 159 };

// The web-safe palette stands in six 6 x 6 blocks, three above each other on the left and three on the
// right; the right column of blocks starts at 200, five pixels after the left one ends.
constexpr int webSafeBlockCells = 36;
constexpr int webSafeBlocksPerColumn = 3;
constexpr int webSafeBlockPitchY = 96;
constexpr int webSafeRightBlocksLeft = 200;

Rect webSafeCellRect(const Grid& grid, int index)
{
    const int block = index / webSafeBlockCells;
    const int inBlock = index % webSafeBlockCells;
    const int row = inBlock / grid.columns;
    const int column = inBlock % grid.columns;
    const int blocksLeft = block < webSafeBlocksPerColumn ? grid.originLeft : webSafeRightBlocksLeft;
    const int blocksTop = grid.originTop + webSafeBlockPitchY * (block % webSafeBlocksPerColumn);
    return { blocksLeft + grid.pitchX * column, blocksTop + grid.pitchY * row, grid.cellWidth, grid.cellHeight };
}

int toDevice(int length, double scale)
{
    return static_cast<int>(std::lround(length * scale));
}

Rect deviceSized(const Rect& window, double scale)
{
    return { window.left, window.top, toDevice(window.width, scale), toDevice(window.height, scale) };
}

} // namespace

std::optional<Rect> paletteCellRect(PaletteTables::Palette palette, int index)
{
    const Grid& grid = grids[static_cast<std::size_t>(palette)];
    if (index < 0 || index >= grid.cellCount)
        return std::nullopt;
    if (palette == PaletteTables::Palette::WebSafe)
        return webSafeCellRect(grid, index);
    const int row = index / grid.columns;
    const int column = index % grid.columns;
    return Rect { grid.originLeft + grid.pitchX * column, grid.originTop + grid.pitchY * row, grid.cellWidth,
        grid.cellHeight };
}

std::optional<int> paletteWindowHeight(int selectorItem)
{
    if (selectorItem < 0 || selectorItem >= static_cast<int>(windowHeights.size()))
        return std::nullopt;
    return windowHeights[static_cast<std::size_t>(selectorItem)];
}

Rect dockedPaletteBounds(const Rect& mainWindow, const Rect& paletteWindow, const Rect& screen)
{
    Rect bounds = paletteWindow;
    if (mainWindow.left - screen.left < paletteWindow.width)
        bounds.left = mainWindow.left + mainWindow.width;
    else
        bounds.left = mainWindow.left - paletteWindow.width;
    if (mainWindow.top > screen.bottom() - paletteWindow.height)
        bounds.top = mainWindow.top + mainWindow.height - paletteWindow.height;
    else
        bounds.top = mainWindow.top;
    return bounds;
}

Rect menuOpenPaletteBounds(const Rect& mainWindow, const Rect& paletteWindow, const Rect& screen)
{
    Rect bounds = paletteWindow;
    // Halving as a real number: an odd screen width puts its middle between two pixels.
    if (static_cast<double>(mainWindow.left) > screen.left + static_cast<double>(screen.width) / 2.0)
        bounds.left = mainWindow.left - paletteWindow.width;
    else
        bounds.left = mainWindow.left + mainWindow.width;
    bounds.height = MenuOpenHeight;
    return bounds;
}

Rect dockedPaletteDeviceBounds(const Rect& mainWindow, const Rect& paletteWindow, double scale, const Rect& screen)
{
    return dockedPaletteBounds(mainWindow, deviceSized(paletteWindow, scale), screen);
}

Rect menuOpenPaletteDeviceBounds(const Rect& mainWindow, const Rect& paletteWindow, double scale, const Rect& screen)
{
    Rect bounds = menuOpenPaletteBounds(mainWindow, deviceSized(paletteWindow, scale), screen);
    bounds.height = toDevice(MenuOpenHeight, scale);
    return bounds;
}

} // namespace PaletteGeometry
