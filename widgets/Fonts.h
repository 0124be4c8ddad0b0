#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

// The typefaces of the windows, each a list of faces found on Linux desktops, the first installed one used.
namespace Fonts {

// The bitmap Song face used for "宋体" at the pixel sizes it has strikes for (12 to 16).
inline constexpr char BitmapSongFamily[] = "WenQuanYi Bitmap Song";
// The scalable face that stands for "宋体" wherever the bitmap face would be drawn at another size.
inline constexpr char ScalableSongFamily[] = "WenQuanYi Micro Hei";

// The faces of "宋体" at `pixelSize` (logical pixels) on a screen of `devicePixelRatio`: the bitmap Song
// face first where it is drawn at its own pixel size (ratio 1 and a height it has a strike for: solid
// one-pixel strokes, sharp at small sizes), then the scalable face, then AR PL SungtiL GB. Qt does not
// scale a bitmap strike, so at any other ratio it would be drawn at its own, smaller size.
QStringList songTiFamilies(int pixelSize, qreal devicePixelRatio);
QFont songTi(int pixelSize, qreal devicePixelRatio = 1.0);

// Gives `widget` `font` (a songTi() font, perhaps bold or underlined) with the faces for the scale of the
// screen it is shown on, chosen again whenever its window moves to a screen of another scale.
void setSongTi(QWidget& widget, const QFont& font);

// Gives `widget` `font` with the Song faces for the scale of its screen after the font's own ones: its own
// face draws what it has, the Song faces what it lacks (the Chinese of a window title in a Latin face).
void setSongTiFallback(QWidget& widget, const QFont& font);

// The sans face of the client areas and their other controls: WenQuanYi Micro Hei, which covers Chinese text, else
// DejaVu Sans. Height in pixels.
QFont sansSerif(int pixelSize);

} // namespace Fonts
