#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>

// The magnifier's picture: a square of screen pixels enlarged as plain pixel blocks, with a red crosshair.
namespace Magnifier {

inline constexpr QRgb CrosshairColor = 0xFFFF0000;
// The view of an unreadable screen: all bits set.
inline constexpr QRgb UnreadableColor = 0xFFFFFFFF;
// The outline of the averaged square.
inline constexpr QRgb OutlineDark = 0xFF000000;
inline constexpr QRgb OutlineLight = 0xFFFFFFFF;

// Draws into `view` (Format_RGB32, W x H) the square of side 2 * radius (radius > 0) whose pixel at offset
// (radius, radius) is `centre`, a point of `block` in block coordinates: view pixel (x, y) shows square
// pixel (x * 2R / W, y * 2R / H), each screen pixel a solid block, with no blending. Square pixels outside
// the block are black; a null block fills the view with UnreadableColor. Then a one-pixel red line across
// the view at row H / 2 and one down it at column W / 2.
void Draw(QImage& view, const QImage& block, QPoint centre, int radius);

// Outlines in `view`, drawn as Draw does with `radius`, the square of `side` screen pixels centred on the
// pointer's pixel: a one-pixel frame around its blocks, black and white by turns so that it shows on any
// colour; the parts outside the view are left out.
void OutlineArea(QImage& view, int radius, int side);

// The same, into a new picture of `size`.
QImage Picture(const QImage& block, QPoint centre, int radius, QSize size);

} // namespace Magnifier
