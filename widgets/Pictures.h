#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the main window, drawn in code.
namespace Pictures {

// The seven 16 x 16 menu images: 0 magnifier, 1 clear, 2 save, 3 open, 4 help, 5 web site, 6 palette.
inline constexpr int MenuIconCount = 7;
QIcon menuIcon(int index);

// The picture under the nine swatches (101 x 104): a light frame with a 3 x 3 grid of dark cells
// whose insides lie exactly under the swatches at (15 + 25 c, 17 + 25 r), 20 x 20 each.
QImage swatchGrid();

enum class CaptionGlyph { RollUp, RollDown, Minimize, Close };
// A 12 x 12 glyph for a caption bar button.
QIcon captionGlyph(CaptionGlyph glyph);

} // namespace Pictures
