/*
 * Builds the two fonts of the windows, each from a list of families tried in order, with a style
 * hint for when none is installed and a height in pixels.
 */
#include "app/Fonts.h"

#include <QStringList>

namespace Fonts {

QFont songTi(int pixelSize)
{
    QFont font;
    font.setFamilies({ QStringLiteral("AR PL SungtiL GB"), QStringLiteral("WenQuanYi Micro Hei") });
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

QFont sansSerif(int pixelSize)
{
    QFont font;
    font.setFamilies({ QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace Fonts
