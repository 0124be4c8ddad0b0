#include "widgets/Fonts.h"

#include <QStringList>

namespace Fonts {

namespace {

// xfonts-wqy ships the bitmap Song face in these heights only; any other height would be a scaled bitmap.
constexpr int BitmapSongSmallest = 12;
constexpr int BitmapSongLargest = 16;

} // namespace

QFont songTi(int pixelSize)
{
    QStringList families { QStringLiteral("AR PL SungtiL GB"), QStringLiteral("WenQuanYi Micro Hei") };
    if (pixelSize >= BitmapSongSmallest && pixelSize <= BitmapSongLargest)
        families.prepend(QString::fromLatin1(BitmapSongFamily));
    QFont font;
    font.setFamilies(families);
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
