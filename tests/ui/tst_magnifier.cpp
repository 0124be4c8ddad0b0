// The magnifier's picture from a block of screen pixels: blocks, crosshair, the square's place in a
// larger block, pixels outside the block and an unreadable screen.
#include "ui/capture/Magnifier.h"

#include <QTest>

namespace {

constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Black = 0xFF000000;
constexpr QSize ViewSize(125, 125);

// Every pixel differs from its neighbours, so a wrong offset shows.
QImage pattern(QSize size)
{
    QImage block(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            block.setPixel(x, y, qRgb(x * 5 % 256, y * 5 % 256, (x + y) % 256));
    return block;
}

bool onCrosshair(int x, int y)
{
    return x == ViewSize.width() / 2 || y == ViewSize.height() / 2;
}

} // namespace

class MagnifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stretchesSquareAsPlainBlocks_data();
    void stretchesSquareAsPlainBlocks();
    void outsideBlockIsBlack();
    void unreadableBlockIsWhite();
    void otherFormatsAndSizes();
    void drawsOverEarlierPicture();
};

void MagnifierTest::stretchesSquareAsPlainBlocks_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<QSize>("blockSize");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("3倍, the square itself") << 21 << QSize(42, 42) << QPoint(21, 21);
    QTest::newRow("9倍, the square itself") << 7 << QSize(14, 14) << QPoint(7, 7);
    QTest::newRow("3倍, inside a larger block") << 21 << QSize(60, 50) << QPoint(30, 24);
    QTest::newRow("9倍, inside a larger block") << 7 << QSize(42, 42) << QPoint(21, 21);
}

void MagnifierTest::stretchesSquareAsPlainBlocks()
{
    QFETCH(int, radius);
    QFETCH(QSize, blockSize);
    QFETCH(QPoint, centre);

    const QImage block = pattern(blockSize);
    const QImage view = Magnifier::Picture(block, centre, radius, ViewSize);
    QCOMPARE(view.size(), ViewSize);
    const int side = 2 * radius;
    for (int y = 0; y < ViewSize.height(); ++y) {
        for (int x = 0; x < ViewSize.width(); ++x) {
            const QRgb expected = onCrosshair(x, y)
                ? Red
                : block.pixel(centre.x() - radius + x * side / 125, centre.y() - radius + y * side / 125);
            if (view.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("view pixel %1,%2").arg(x).arg(y)));
        }
    }
    // The centre's own pixel lies just past the crosshair; the corners show the square's corners.
    QCOMPARE(view.pixel(63, 63), block.pixel(centre));
    QCOMPARE(view.pixel(0, 0), block.pixel(centre - QPoint(radius, radius)));
    QCOMPARE(view.pixel(124, 124), block.pixel(centre + QPoint(radius - 1, radius - 1)));
}

void MagnifierTest::outsideBlockIsBlack()
{
    // The pointer at the screen's corner: the block is the screen, the square starts 21 pixels outside.
    const QImage screen = pattern(QSize(40, 30));
    const QImage view = Magnifier::Picture(screen, QPoint(0, 0), 21, ViewSize);
    QCOMPARE(view.pixel(0, 0), Black);
    QCOMPARE(view.pixel(61, 61), Black);
    QCOMPARE(view.pixel(124, 0), Black);
    QCOMPARE(view.pixel(63, 63), screen.pixel(0, 0));
    QCOMPARE(view.pixel(124, 124), screen.pixel(20, 20));

    // The far corner: only the top-left quarter shows the screen.
    const QImage farView = Magnifier::Picture(screen, QPoint(39, 29), 21, ViewSize);
    QCOMPARE(farView.pixel(63, 63), screen.pixel(39, 29));
    QCOMPARE(farView.pixel(70, 70), Black);
    QCOMPARE(farView.pixel(0, 0), screen.pixel(18, 8));
    QCOMPARE(farView.pixel(62, 0), Red);
}

void MagnifierTest::unreadableBlockIsWhite()
{
    const QImage view = Magnifier::Picture(QImage(), QPoint(21, 21), 21, ViewSize);
    QCOMPARE(view.pixel(0, 0), Magnifier::UnreadableColor);
    QCOMPARE(view.pixel(100, 30), qRgb(255, 255, 255));
    QCOMPARE(view.pixel(62, 10), Red);
    QCOMPARE(view.pixel(10, 62), Red);
}

void MagnifierTest::otherFormatsAndSizes()
{
    // A block in another format reads the same colours; an even view puts the crosshair at W / 2.
    const QImage block = pattern(QSize(14, 14));
    const QImage view
        = Magnifier::Picture(block.convertToFormat(QImage::Format_RGB888), QPoint(7, 7), 7, QSize(28, 20));
    QCOMPARE(view.pixel(0, 0), block.pixel(0, 0));
    QCOMPARE(view.pixel(27, 19), block.pixel(13, 13));
    QCOMPARE(view.pixel(14, 3), Red);
    QCOMPARE(view.pixel(3, 10), Red);
    QCOMPARE(view.pixel(15, 11), block.pixel(7, 7));
}

void MagnifierTest::drawsOverEarlierPicture()
{
    QImage view(ViewSize, QImage::Format_RGB32);
    view.fill(qRgb(1, 2, 3));
    const QImage block = pattern(QSize(42, 42));
    Magnifier::Draw(view, block, QPoint(21, 21), 21);
    QCOMPARE(view, Magnifier::Picture(block, QPoint(21, 21), 21, ViewSize));
}

QTEST_GUILESS_MAIN(MagnifierTest)
#include "tst_magnifier.moc"
