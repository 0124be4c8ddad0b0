#pragma once

#include <QFont>

// The typefaces of the designed windows, mapped to faces found on Linux desktops.
namespace Fonts {

// "宋体", the Chinese Song face: AR PL SungtiL GB, else WenQuanYi Micro Hei. Height in pixels.
QFont songTi(int pixelSize);

// "MS Sans Serif": the desktop's sans face, WenQuanYi Micro Hei for Chinese text. Height in pixels.
QFont sansSerif(int pixelSize);

} // namespace Fonts
