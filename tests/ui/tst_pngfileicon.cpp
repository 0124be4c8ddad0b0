// The program's built-in icon read from its PNG files when asked: each offered size is its own file,
// pixel for pixel; other sizes come from the next larger file.
#include "widgets/PngFileIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Sizes[] = { 16, 24, 32, 48, 64, 128, 256 };

// A picture of its own for each size: a colour from the size, a corner mark and a diagonal, so that a
// file of another size, a scaled copy or a conversion shows.
QImage pattern(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(size, 255 - size, (size * 7) % 256));
    for (int i = 0; i < size; ++i)
        image.setPixel(i, i, qRgba(0, 0, 0, 255));
    image.setPixel(size - 1, 0, qRgba(255, 255, 255, 128));
    return image;
}

} // namespace

class PngFileIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void offersEachFileAtItsOwnSize();
    void otherSizesComeFromTheNextLargerFile_data();
    void otherSizesComeFromTheNextLargerFile();
    void paintsTheFileOfThePaintedSize();
    void missingFilesGiveNoPicture();

private:
    QIcon icon() const;

    QTemporaryDir m_folder;
};

void PngFileIconTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    for (const int size : Sizes)
        QVERIFY(pattern(size).save(m_folder.filePath(QStringLiteral("%1.png").arg(size)), "PNG"));
}

QIcon PngFileIconTest::icon() const
{
    QList<PngFileIcon::File> files;
    // Out of order on purpose: the icon orders them itself.
    for (const int size : { 256, 16, 64, 24, 128, 32, 48 })
        files.append({ size, m_folder.filePath(QStringLiteral("%1.png").arg(size)) });
    return PngFileIcon::fromFiles(files);
}

void PngFileIconTest::offersEachFileAtItsOwnSize()
{
    const QIcon built = icon();
    QVERIFY(!built.isNull());
    QList<QSize> expected;
    for (const int size : Sizes)
        expected.append(QSize(size, size));
    QCOMPARE(built.availableSizes(), expected);
    QVERIFY(built.availableSizes(QIcon::Disabled).isEmpty());
    for (const int size : Sizes) {
        const QImage shown = built.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(size, size));
        QCOMPARE(shown, pattern(size));
        QCOMPARE(built.actualSize(QSize(size, size)), QSize(size, size));
    }
}

void PngFileIconTest::otherSizesComeFromTheNextLargerFile_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("shown");
    QTest::newRow("smaller than the smallest") << 10 << 16 << 10;
    QTest::newRow("between two files") << 20 << 24 << 20;
    QTest::newRow("just above a file") << 49 << 64 << 49;
    QTest::newRow("larger than the largest is not enlarged") << 512 << 256 << 256;
}

void PngFileIconTest::otherSizesComeFromTheNextLargerFile()
{
    QFETCH(int, asked);
    QFETCH(int, file);
    QFETCH(int, shown);
    const QIcon built = icon();
    const QImage picture = built.pixmap(QSize(asked, asked), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(shown, shown));
    QCOMPARE(built.actualSize(QSize(asked, asked)), QSize(shown, shown));
    // As a pixmap of the file scaled down smoothly shows it.
    const QImage expected = shown == file ? pattern(file)
                                          : QPixmap::fromImage(pattern(file))
                                                .scaled(shown, shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                                .toImage()
                                                .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture, expected);
}

void PngFileIconTest::paintsTheFileOfThePaintedSize()
{
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        icon().paint(&painter, QRect(4, 4, 32, 32));
    }
    QCOMPARE(canvas.copy(4, 4, 32, 32), pattern(32).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(canvas.pixel(2, 2), qRgba(0, 0, 0, 0));
}

void PngFileIconTest::missingFilesGiveNoPicture()
{
    QVERIFY(PngFileIcon::fromFiles({}).isNull());
    const QIcon missing = PngFileIcon::fromFiles({ { 16, m_folder.filePath(QStringLiteral("none.png")) } });
    QVERIFY(missing.pixmap(QSize(16, 16), 1.0).isNull());
    // A file that is no PNG is not guessed at through other formats.
    const QString bmp = m_folder.filePath(QStringLiteral("bmp.png"));
    QVERIFY(pattern(16).save(bmp, "BMP"));
    QVERIFY(PngFileIcon::fromFiles({ { 16, bmp } }).pixmap(QSize(16, 16), 1.0).isNull());
}

QTEST_MAIN(PngFileIconTest)
#include "tst_pngfileicon.moc"
