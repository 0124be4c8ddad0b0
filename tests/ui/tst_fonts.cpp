// The Song face of the labels: it resolves to the installed bitmap face at the designed heights, every
// character of the label texts comes from that face, strokes are solid ink, and the signs and digits that a
// blurred face confuses ("$" and "S", "0" and "O", "1" and "l") stay apart.
#include "UiTestSupport.h"
#include "app/Unit1.h"
#include "ui/palettes/UnitColorForm.h"
#include "widgets/Fonts.h"
#include "widgets/LiveLabel.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

namespace {

constexpr int InkLevel = 96; // grey levels at or below count as ink
constexpr int PaperLevel = 224; // above, as paper; in between, a grey smear

// A label with the text in black on white, as the window draws it, rendered into an image.
QImage renderLabel(const QString& text, int pixelSize)
{
    QLabel label(text);
    label.setFont(Fonts::songTi(pixelSize));
    QPalette colors = label.palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(colors);
    label.setAutoFillBackground(true);
    label.setContentsMargins(2, 2, 2, 2);
    label.resize(label.sizeHint());
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

QList<QPoint> inkPixels(const QImage& image)
{
    QList<QPoint> ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) <= InkLevel)
                ink.append(QPoint(x, y));
    return ink;
}

int greyPixels(const QImage& image)
{
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int level = qGray(image.pixel(x, y));
            grey += level > InkLevel && level <= PaperLevel;
        }
    return grey;
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void songFaceAtDesignedHeights_data();
    void songFaceAtDesignedHeights();
    void otherHeightsAreNotScaledBitmaps();
    void labelTextsAreSolidInk_data();
    void labelTextsAreSolidInk();
    void confusableSignsDiffer_data();
    void confusableSignsDiffer();
    void songTextsComeFromTheFaceOfTheScale();
};

void FontsTest::songFaceAtDesignedHeights_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("lab_xy, lab_rgb, Label1, the popup") << 12;
    QTest::newRow("lab_r, lab_g, lab_b") << 13;
}

void FontsTest::songFaceAtDesignedHeights()
{
    QFETCH(int, pixelSize);
    const QFontInfo resolved(Fonts::songTi(pixelSize));
    QCOMPARE(resolved.family(), QString::fromLatin1(Fonts::BitmapSongFamily));
    QCOMPARE(resolved.pixelSize(), pixelSize);
    QVERIFY2(!QFontDatabase::isScalable(resolved.family()), "the Song face should be the bitmap one");
}

void FontsTest::otherHeightsAreNotScaledBitmaps()
{
    for (const int pixelSize : { 9, 24 }) {
        const QFontInfo resolved(Fonts::songTi(pixelSize));
        QVERIFY2(resolved.family() != QString::fromLatin1(Fonts::BitmapSongFamily), qPrintable(resolved.family()));
    }
}

void FontsTest::labelTextsAreSolidInk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("Delphi") << QStringLiteral("$000080FF") << 12;
    QTest::newRow("HTML") << QStringLiteral("#FF8000") << 12;
    QTest::newRow("HEX") << QStringLiteral("0xABCDEF") << 12;
    QTest::newRow("HSV/HSB") << QStringLiteral("360,100%100%") << 12;
    QTest::newRow("RGB") << QStringLiteral("255,128,0") << 12;
    QTest::newRow("coordinates") << QStringLiteral("[1919, 1079]") << 12;
    QTest::newRow("design texts") << QStringLiteral("[X,     Y] R,G,B (0123456789)") << 12;
    QTest::newRow("hotkey dialog, first line") << QStringLiteral("在下面的输入框中输入一组") << 12;
    QTest::newRow("hotkey dialog, second line") << QStringLiteral("热键组合") << 12;
    QTest::newRow("update popup") << QStringLiteral("版本提醒") << 12;
    QTest::newRow("mixer labels") << QStringLiteral("R: 255 G: 128 B: 0") << 13;
}

void FontsTest::labelTextsAreSolidInk()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    const QRawFont face = QRawFont::fromFont(Fonts::songTi(pixelSize));
    for (const QChar character : text)
        QVERIFY2(face.supportsCharacter(character), qPrintable(QStringLiteral("no glyph for ") + character));

    const QImage image = renderLabel(text, pixelSize);
    const qsizetype ink = inkPixels(image).size();
    QVERIFY2(ink > 3 * text.size(), "the text left (almost) no ink");
    const int grey = greyPixels(image);
    QVERIFY2(grey == 0, qPrintable(QStringLiteral("%1 grey pixels beside %2 of ink").arg(grey).arg(ink)));
}

void FontsTest::confusableSignsDiffer_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("pixelSize");
    for (const int pixelSize : { 12, 13 }) {
        QTest::addRow("$ S %d px", pixelSize) << QStringLiteral("$") << QStringLiteral("S") << pixelSize;
        QTest::addRow("0 O %d px", pixelSize) << QStringLiteral("0") << QStringLiteral("O") << pixelSize;
        QTest::addRow("1 l %d px", pixelSize) << QStringLiteral("1") << QStringLiteral("l") << pixelSize;
        QTest::addRow("0 8 %d px", pixelSize) << QStringLiteral("0") << QStringLiteral("8") << pixelSize;
        QTest::addRow("8 B %d px", pixelSize) << QStringLiteral("8") << QStringLiteral("B") << pixelSize;
        QTest::addRow(", . %d px", pixelSize) << QStringLiteral(",") << QStringLiteral(".") << pixelSize;
    }
}

// Compared as ink alone: a sign whose telling stroke is only a grey smear looks the same as its neighbour.
void FontsTest::confusableSignsDiffer()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, pixelSize);
    const QList<QPoint> firstInk = inkPixels(renderLabel(first, pixelSize));
    const QList<QPoint> secondInk = inkPixels(renderLabel(second, pixelSize));
    int different = 0;
    for (const QPoint& point : firstInk)
        different += !secondInk.contains(point);
    for (const QPoint& point : secondInk)
        different += !firstInk.contains(point);
    QVERIFY2(different >= 2, qPrintable(QStringLiteral("only %1 pixels of ink tell them apart").arg(different)));
}

// Run at each scale by its own test entry (QT_SCALE_FACTOR): every glyph of the Song texts of the main window
// comes from the bitmap face where it is drawn at one device pixel per pixel, else from the scalable face.
void FontsTest::songTextsComeFromTheFaceOfTheScale()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const qreal ratio = form->devicePixelRatio();
    const QString expected = QString::fromLatin1(ratio == 1.0 ? Fonts::BitmapSongFamily : Fonts::ScalableSongFamily);
    const QString texts = QStringLiteral("[1919, 1079] 255,128,0 #FF8000 $000080FF 0xABCDEF 360,100%100% R: 255");
    for (const char* name : { "lab_xy", "lab_rgb", "lab_r" }) {
        const QWidget* label = form->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(label);
        QTextLayout layout(texts, label->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs)
            QVERIFY2(run.rawFont().familyName() == expected,
                qPrintable(QStringLiteral("%1 at %2: %3 glyphs from %4")
                               .arg(QString::fromLatin1(name))
                               .arg(ratio)
                               .arg(run.glyphIndexes().size())
                               .arg(run.rawFont().familyName())));
    }

    // The Chinese of a window title, in a Latin face that lacks it, comes from the Song face of the scale.
    TFormColor palette(form.get());
    palette.show();
    QVERIFY(QTest::qWaitForWindowExposed(&palette));
    const auto* title = palette.findChild<QLabel*>(QStringLiteral("captionTitle"));
    QVERIFY(title);
    QTextLayout layout(title->text(), title->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun& run : runs)
        QVERIFY2(run.rawFont().familyName() == expected,
            qPrintable(QStringLiteral("'%1' at %2: glyphs from %3")
                           .arg(title->text())
                           .arg(ratio)
                           .arg(run.rawFont().familyName())));
}

CHROMAPICK_UI_TEST_MAIN(FontsTest)
#include "tst_fonts.moc"
