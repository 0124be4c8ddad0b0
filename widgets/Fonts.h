#pragma once

#include <QFont>

// The typefaces of the designed windows, mapped to faces found on Linux desktops.
namespace Fonts {

// The bitmap Song face used for "宋体" at the pixel sizes it has strikes for (12 to 16).
inline constexpr char BitmapSongFamily[] = "WenQuanYi Bitmap Song";

// "宋体", the Chinese Song face, height in pixels: the bitmap Song face where it has a strike of that height
// (solid one-pixel strokes, as the designed windows show them), else AR PL SungtiL GB, else WenQuanYi Micro Hei.
QFont songTi(int pixelSize);

// "MS Sans Serif": the desktop's sans face, WenQuanYi Micro Hei for Chinese text. Height in pixels.
QFont sansSerif(int pixelSize);

} // namespace Fonts
