#pragma once

#include <QFont>

// The typefaces of the windows, each a list of faces found on Linux desktops, the first installed one used.
namespace Fonts {

// The bitmap Song face used for "宋体" at the pixel sizes it has strikes for (12 to 16).
inline constexpr char BitmapSongFamily[] = "WenQuanYi Bitmap Song";

// "宋体", the Chinese Song face, height in pixels: the bitmap Song face where it has a strike of that height
// (solid one-pixel strokes, sharp at small sizes), else AR PL SungtiL GB, else WenQuanYi Micro Hei.
QFont songTi(int pixelSize);

// The sans face of the client areas and their other controls: WenQuanYi Micro Hei, which covers Chinese text, else
// DejaVu Sans. Height in pixels.
QFont sansSerif(int pixelSize);

} // namespace Fonts
