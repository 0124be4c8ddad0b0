/*
 * Paints small images with QPainter on transparent pixmaps or an opaque image, with no picture
 * files involved. Each public function makes its own surface, fills it, paints, ends the painter
 * and returns the result, so calls share no state. The menu helpers draw in fixed pixel
 * coordinates and leave their pen and brush behind, which does no harm because each icon gets a
 * fresh painter. Later shapes cover earlier ones, so the order of drawing matters.
 */
#include "widgets/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace Pictures {

namespace {

// The helpers' coordinates are written for 16 pixels; changing this number alone would crop the
// drawings or leave a margin, not scale them.
constexpr int MenuIconSize = 16;

void drawMagnifier(QPainter& painter)
{
    painter.setPen(QPen(QColor(40, 60, 110), 2));
    painter.setBrush(QColor(200, 225, 250));
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    painter.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just outside the lens, but its round cap reaches back 1.5 pixels and joins
    // the rim.
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
}

void drawClear(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 245, 245));
    painter.drawRect(QRectF(2, 1, 10, 13));
    painter.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 6), QPointF(14, 14));
    painter.drawLine(QPointF(14, 6), QPointF(6, 14));
}

void drawSave(QPainter& painter)
{
    // With antialiasing on, a one-pixel pen centred on a half coordinate fills whole pixels: the
    // line at 1.5 covers 1 to 2 and stays sharp.
    painter.setPen(QPen(QColor(20, 40, 90), 1));
    painter.setBrush(QColor(60, 100, 180));
    painter.drawRect(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRect(QRectF(4.5, 1.5, 7, 5));
    painter.setBrush(QColor(210, 210, 210));
    painter.drawRect(QRectF(3.5, 9.5, 9, 5));
}

void drawOpen(QPainter& painter)
{
    painter.setPen(QPen(QColor(140, 100, 20), 1));
    painter.setBrush(QColor(235, 190, 80));
    painter.drawRect(QRectF(1.5, 3.5, 12, 10));
    painter.setBrush(QColor(250, 215, 120));
    // The flap shares the body's bottom edge at 13.5 and is painted over its lower part.
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.5, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    painter.drawPath(flap);
}

void drawHelp(QPainter& painter)
{
    painter.setPen(QPen(QColor(20, 70, 150), 1));
    painter.setBrush(QColor(60, 130, 220));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font = painter.font();
    // A size in pixels keeps the question mark fitting its circle whatever the font resolution.
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, MenuIconSize, MenuIconSize), Qt::AlignCenter, QStringLiteral("?"));
}

void drawWeb(QPainter& painter)
{
    painter.setPen(QPen(QColor(20, 100, 60), 1));
    painter.setBrush(QColor(120, 200, 150));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(5, 1.5, 6, 13));
    painter.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    painter.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
}

void drawPalette(QPainter& painter)
{
    const QColor cells[] = { QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 80, 220), QColor(240, 200, 30) };
    for (int i = 0; i < 4; ++i) {
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        painter.setBrush(cells[i]);
        // The remainder picks the column and the quotient the row: cell 3 starts at (8.5, 8.5). A
        // step of 7 for cells 6 wide lets neighbouring outlines touch without overlapping.
        painter.drawRect(QRectF(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 7, 6, 6));
    }
}

} // namespace

QIcon menuIcon(int index)
{
    QPixmap pixmap(MenuIconSize, MenuIconSize);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0:
        drawMagnifier(painter);
        break;
    case 1:
        drawClear(painter);
        break;
    case 2:
        drawSave(painter);
        break;
    case 3:
        drawOpen(painter);
        break;
    case 4:
        drawHelp(painter);
        break;
    case 5:
        drawWeb(painter);
        break;
    // Index 6 and any number outside 0 to 5 end here.
    default:
        drawPalette(painter);
        break;
    }
    painter.end();
    return QIcon(pixmap);
}

QImage swatchGrid()
{
    QImage image(101, 104, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(236, 236, 236));
    painter.setPen(QColor(160, 160, 160));
    // An outline drawn with a one-pixel pen covers one pixel more than the given size, so 100 by
    // 103 ends exactly on the image's last column and row.
    painter.drawRect(0, 0, 100, 103);
    painter.setPen(Qt::white);
    painter.drawLine(1, 1, 99, 1);
    painter.drawLine(1, 1, 1, 102);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect inside(15 + 25 * column, 17 + 25 * row, 20, 20);
            // The darker square is one pixel larger on each side and goes first, leaving a border
            // around the inside. The last cell's inside starts at (65, 67).
            painter.fillRect(inside.adjusted(-1, -1, 1, 1), QColor(48, 48, 48));
            painter.fillRect(inside, QColor(78, 78, 78));
        }
    }
    painter.end();
    return image;
}

QIcon captionGlyph(CaptionGlyph glyph)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The round caps reach 0.8 pixels past the end points, which the coordinates from 2 to 10
    // leave room for.
    painter.setPen(QPen(QColor(30, 40, 60), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (glyph) {
    case CaptionGlyph::RollUp:
        painter.drawPolyline(QPolygonF({ QPointF(2, 8), QPointF(6, 4), QPointF(10, 8) }));
        break;
    case CaptionGlyph::RollDown:
        painter.drawPolyline(QPolygonF({ QPointF(2, 4), QPointF(6, 8), QPointF(10, 4) }));
        break;
    case CaptionGlyph::Minimize:
        painter.drawLine(QPointF(2, 9), QPointF(10, 9));
        break;
    case CaptionGlyph::Close:
        painter.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        painter.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
        break;
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace Pictures
