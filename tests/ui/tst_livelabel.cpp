// The live label against a plain QLabel in the same font: the same pixels for every text, a new text
// repaints only what changed, and what it repaints completes the picture.
#include "platform/fakes/FakeWindowPainter.h"
#include "widgets/Fonts.h"
#include "widgets/LiveLabel.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

namespace {

// Keeps the region of every paint event the label gets.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool recording = true; // off while the test renders the label itself

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (recording && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The label drawn over white, as the window's client area shows it.
QImage picture(QWidget* label, const QRegion& region = QRegion())
{
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label->render(&image, QPoint(), region, QWidget::DrawChildren);
    return image;
}

// A shown window of one colour (or `brush`) holding a live label drawn through `painter`.
struct LabelWindow {
    QWidget window;
    LiveLabel* label;
    PaintRecorder recorder;

    LabelWindow(Platform::WindowPainter& painter, const QBrush& brush)
        : label(new LiveLabel(QStringLiteral("R,G,B"), &window))
    {
        window.setAutoFillBackground(true);
        QPalette colours = window.palette();
        colours.setBrush(QPalette::Window, brush);
        window.setPalette(colours);
        window.resize(200, 40);
        label->setFont(Fonts::songTi(12));
        label->setGeometry(10, 10, 30, 12);
        label->paintDirectly(painter);
        window.show();
        label->installEventFilter(&recorder);
    }

    // What Qt paints where the label's window lies: the device pixels from the label's rounded place.
    QImage renderedByQt()
    {
        return window.grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(QRect(label->pos() * label->devicePixelRatio(), DirectPainting::deviceRect(*label).size()));
    }
};

} // namespace

class LiveLabelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void looksAsAPlainLabel_data();
    void looksAsAPlainLabel();
    void newTextRepaintsOnlyWhatChanged_data();
    void newTextRepaintsOnlyWhatChanged();
    void growsWithItsText();
    void drawnStraightIntoItsWindowOverAPlainBackground();
    void repaintedOverAPatternedBackground();
    void newTextsAreCopiedFromGlyphsTheDisplayHolds();
    void drawnThroughItsFrameWhereTheDisplayHoldsNoGlyphs();
    void inkPastTheAdvanceShowsAsQtBlendsIt_data();
    void inkPastTheAdvanceShowsAsQtBlendsIt();
    void heldGlyphsFollowTheBackgroundAndFontAndGoWithTheLabel();
};

void LiveLabelTest::looksAsAPlainLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("design text") << QStringLiteral("[X,     Y]") << 12;
    QTest::newRow("coordinates") << QStringLiteral("[1919, 1079]") << 12;
    QTest::newRow("RGB") << QStringLiteral("255,128,0") << 12;
    QTest::newRow("Delphi") << QStringLiteral("$000080FF") << 12;
    QTest::newRow("HSV/HSB") << QStringLiteral("360,100%100%") << 12;
    QTest::newRow("mixer size") << QStringLiteral("R: 255") << 13;
}

void LiveLabelTest::looksAsAPlainLabel()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QLabel plain(text);
    LiveLabel live(text);
    for (QWidget* label : { static_cast<QWidget*>(&plain), static_cast<QWidget*>(&live) }) {
        label->setFont(Fonts::songTi(pixelSize));
        label->resize(120, pixelSize);
    }
    QCOMPARE(picture(&live), picture(&plain));
    QCOMPARE(live.sizeHint(), plain.sizeHint());
}

void LiveLabelTest::newTextRepaintsOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("firstChanged"); // index of the first character that differs
    for (const QChar digit : QStringLiteral("0124568"))
        QTest::addRow("one digit, 3 to %c", digit.toLatin1())
            << QStringLiteral("[1023, 700]") << QStringLiteral("[102%1, 700]").arg(digit) << 4;
    QTest::newRow("one digit fewer") << QStringLiteral("[1000, 700]") << QStringLiteral("[999, 700]") << 1;
    QTest::newRow("longer") << QStringLiteral("0,0,0") << QStringLiteral("0,0,255") << 4;
    QTest::newRow("shorter") << QStringLiteral("255,255,255") << QStringLiteral("255,0,0") << 4;
    QTest::newRow("wholly new") << QStringLiteral("#FF8000") << QStringLiteral("360,100%100%") << 0;
}

void LiveLabelTest::newTextRepaintsOnlyWhatChanged()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, firstChanged);

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.resize(200, 40);
    auto* live = new LiveLabel(before, &window);
    live->setFont(Fonts::songTi(12));
    live->setGeometry(10, 10, 150, 12);
    // Wide enough for every text here: no resize, whose repaint would hide what a new text repaints.
    live->setMinimumWidth(150);
    live->setGrowth(LiveLabel::Growth::FitWidestDigits);
    PaintRecorder recorder;
    live->installEventFilter(&recorder);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window's first paint, then nothing.
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QTest::qWait(20);
    recorder.recording = false;
    const QImage old = picture(live);
    recorder.painted = QRegion();
    recorder.recording = true;

    live->setText(after);
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCoreApplication::processEvents();
    recorder.recording = false;
    const QRect painted = recorder.painted.boundingRect();
    const int unchangedWidth = QFontMetrics(live->font()).horizontalAdvance(after.left(firstChanged));
    QVERIFY2(painted.left() >= unchangedWidth,
        qPrintable(QStringLiteral("repainted from %1, the first %2 px are unchanged")
                       .arg(painted.left())
                       .arg(unchangedWidth)));
    // Where the changed character is as wide as the old one, the rest stays where it was: only the one is
    // repainted (with the room for ink beside it).
    const QFontMetrics metrics(live->font());
    if (before.size() == after.size() && before.mid(firstChanged + 1) == after.mid(firstChanged + 1)
        && metrics.horizontalAdvance(before[firstChanged]) == metrics.horizontalAdvance(after[firstChanged]))
        QVERIFY2(painted.right() < metrics.horizontalAdvance(after.left(firstChanged + 1)) + 2,
            qPrintable(QStringLiteral("repainted up to %1").arg(painted.right())));

    // The old picture with only the repainted part drawn anew is the new picture.
    QImage patched = old;
    QPainter painter(&patched);
    painter.setClipRegion(recorder.painted);
    painter.drawImage(0, 0, picture(live));
    painter.end();
    QCOMPARE(patched, picture(live));
}

void LiveLabelTest::growsWithItsText()
{
    LiveLabel rgb(QStringLiteral("R,G,B"));
    rgb.setFont(Fonts::songTi(12));
    rgb.resize(30, 12);
    rgb.setText(QStringLiteral("360,100%100%"));
    QCOMPARE(rgb.size(), rgb.sizeHint());
    QCOMPARE(rgb.width(), QFontMetrics(rgb.font()).horizontalAdvance(rgb.text()));

    LiveLabel coordinates(QStringLiteral("[X,     Y]"));
    coordinates.setFont(Fonts::songTi(12));
    coordinates.resize(60, 12);
    coordinates.setMinimumWidth(60);
    coordinates.setGrowth(LiveLabel::Growth::FitWidestDigits);
    coordinates.setText(QStringLiteral("[1111, 1111]"));
    const int fourDigits = coordinates.width();
    QVERIFY(fourDigits >= QFontMetrics(coordinates.font()).horizontalAdvance(QStringLiteral("[8888, 8888]")));
    // Another text of the same form keeps the width; a short one goes back to the minimum, never below.
    coordinates.setText(QStringLiteral("[1919, 1079]"));
    QCOMPARE(coordinates.width(), fourDigits);
    QCOMPARE(coordinates.height(), 12);
    coordinates.setText(QStringLiteral("[5, 7]"));
    QCOMPARE(coordinates.width(), 60);
}

// Drawn into its own window, a new text shows as Qt would paint the label there, a shorter text leaves
// nothing of the longer one, and the label is not repainted for it; a new last digit sends only the
// characters that changed, and a new colour beneath is taken up.
void LiveLabelTest::drawnStraightIntoItsWindowOverAPlainBackground()
{
    Platform::FakeWindowPainter painter;
    LabelWindow shown(painter, QColor(0xd4, 0xd0, 0xc8));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QCoreApplication::processEvents();
    int widest = 0;
    const WId window = shown.label->internalWinId();
    const auto showsAsQtPaintsIt = [&](const QString& text) {
        shown.recorder.painted = QRegion();
        shown.label->setText(text);
        widest = std::max(widest, QFontMetrics(shown.label->font()).horizontalAdvance(text));
        QVERIFY2(shown.recorder.painted.isEmpty(), qPrintable(text));
        QVERIFY2(shown.label->width() >= widest, qPrintable(text));
        const QImage drawn = painter.shown(window);
        QVERIFY2(drawn.size() == shown.label->size(), qPrintable(text));
        QVERIFY2(drawn == shown.renderedByQt(), qPrintable(text));
    };
    for (const QString& text : { QStringLiteral("255,128,0"), QStringLiteral("360,100%100%"), QStringLiteral("#FF8000"),
             QStringLiteral("0,0,0"), QStringLiteral("$000080FF") })
        showsAsQtPaintsIt(text);

    showsAsQtPaintsIt(QStringLiteral("$000080FE"));
    const int unchanged = QFontMetrics(shown.label->font()).horizontalAdvance(QStringLiteral("$000080F"));
    QVERIFY2(painter.lastDrawn(window).left() >= unchanged,
        qPrintable(QStringLiteral("sent from %1, the first %2 px are unchanged")
                       .arg(painter.lastDrawn(window).left())
                       .arg(unchanged)));

    QPalette colours = shown.window.palette();
    colours.setColor(QPalette::Window, QColor(0x30, 0x60, 0x90));
    shown.window.setPalette(colours);
    QCoreApplication::processEvents();
    showsAsQtPaintsIt(QStringLiteral("$000080FD"));
}

// Over anything but one plain colour the label cannot draw its own background: it is repainted instead.
void LiveLabelTest::repaintedOverAPatternedBackground()
{
    Platform::FakeWindowPainter painter;
    LabelWindow shown(painter, QBrush(Qt::darkGray, Qt::Dense4Pattern));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QCoreApplication::processEvents();
    shown.recorder.painted = QRegion();
    shown.label->setText(QStringLiteral("255,128,0"));
    QTRY_VERIFY(!shown.recorder.painted.isEmpty());
    QCOMPARE(painter.draws(), 0);
}

namespace {

// Sets `text` and checks that the label's window shows it as Qt paints the label, without a repaint.
void showsAsQtPaintsIt(LabelWindow& shown, Platform::FakeWindowPainter& painter, const QString& text)
{
    shown.recorder.painted = QRegion();
    shown.label->setText(text);
    QVERIFY2(shown.recorder.painted.isEmpty(), qPrintable(text));
    QVERIFY2(painter.shown(shown.label->internalWinId()) == shown.renderedByQt(), qPrintable(text));
}

// Texts of the live value and the coordinates, over every character they use and more.
const QStringList liveTexts { QStringLiteral("255,128,0"), QStringLiteral("[1919, 1079]"), QStringLiteral("#FF8000"),
    QStringLiteral("360,100%100%"), QStringLiteral("$000080FF"), QStringLiteral("0,0,0"),
    QStringLiteral("abcdefghijklm"), QStringLiteral("nopqrstuvwxyz"), QStringLiteral("ABCDEFGHIJKLM"),
    QStringLiteral("NOPQRSTUVWXYZ"), QStringLiteral("[5, 7]") };

} // namespace

// Where the display holds atlases, each new text is one draw from the glyphs it holds, with Qt's pixels; a
// glyph is sent to it once, however many texts show it, and the atlas grows for a text of many new ones.
void LiveLabelTest::newTextsAreCopiedFromGlyphsTheDisplayHolds()
{
    Platform::FakeWindowPainter painter;
    LabelWindow shown(painter, QColor(0xd4, 0xd0, 0xc8));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QCoreApplication::processEvents();
    for (const QString& text : liveTexts) {
        const int atlasDraws = painter.atlasDraws();
        const int draws = painter.draws();
        showsAsQtPaintsIt(shown, painter, text);
        QCOMPARE(painter.atlasDraws(), atlasDraws + 1);
        QCOMPARE(painter.draws(), draws + 1);
    }
    // It grew for them, the glyphs it held moved into the larger one and the smaller one given back.
    QVERIFY(painter.atlasesMade() > 1);
    QCOMPARE(painter.atlases(), std::size_t(1));
    const int uploads = painter.uploads();
    QVERIFY(uploads > 0);
    // Every glyph is held now: the texts again, in another order, send none.
    for (auto text = liveTexts.crbegin(); text != liveTexts.crend(); ++text)
        showsAsQtPaintsIt(shown, painter, *text);
    QCOMPARE(painter.uploads(), uploads);
}

// Where the display holds no atlas, or stops taking glyphs, the label draws its frame and sends its pixels;
// the frame, which did not see what the atlas drew, sends all of the window the first time.
void LiveLabelTest::drawnThroughItsFrameWhereTheDisplayHoldsNoGlyphs()
{
    for (const bool heldAtFirst : { false, true }) {
        Platform::FakeWindowPainter painter;
        painter.setHoldsAtlases(heldAtFirst);
        LabelWindow shown(painter, QColor(0x30, 0x60, 0x90));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QCoreApplication::processEvents();
        showsAsQtPaintsIt(shown, painter, QStringLiteral("255,128,0"));
        QCOMPARE(painter.atlasDraws(), heldAtFirst ? 1 : 0);
        painter.setHoldsAtlases(false);
        // New characters, which the display no longer takes; then a change of one character alone.
        for (const QString& text : { QStringLiteral("#FF8000"), QStringLiteral("#FF8001") }) {
            const int atlasDraws = painter.atlasDraws();
            showsAsQtPaintsIt(shown, painter, text);
            QCOMPARE(painter.atlasDraws(), atlasDraws);
        }
        QCOMPARE(painter.atlases(), std::size_t(0));
    }
}

void LiveLabelTest::inkPastTheAdvanceShowsAsQtBlendsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("copied");
    // The top of the F reaches over the dot's columns, which hold no ink of the dot: each is copied alone.
    QTest::newRow("beside another's ink") << QStringLiteral("F.") << true;
    // Ink of each f in columns of the next one's ink: Qt blends the one over the other, which no copy of glyphs
    // drawn alone shows, and the text is drawn through the frame.
    QTest::newRow("over another's ink") << QStringLiteral("fff") << false;
}

// Ink that reaches past a glyph's advance (a slanted face) shows as Qt blends it.
void LiveLabelTest::inkPastTheAdvanceShowsAsQtBlendsIt()
{
    QFETCH(QString, text);
    QFETCH(bool, copied);
    Platform::FakeWindowPainter painter;
    LabelWindow shown(painter, QColor(0xd4, 0xd0, 0xc8));
    // DejaVu Serif's own italic (fonts-dejavu-extra): a slant that Qt makes up for a face without one inks
    // other columns.
    QFont slanted(QStringLiteral("DejaVu Serif"));
    slanted.setPixelSize(12);
    slanted.setItalic(true);
    shown.label->setFont(slanted);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QCoreApplication::processEvents();
    showsAsQtPaintsIt(shown, painter, QStringLiteral("ll"));
    const int atlasDraws = painter.atlasDraws();
    const int draws = painter.draws();
    showsAsQtPaintsIt(shown, painter, text);
    QCOMPARE(painter.atlasDraws(), atlasDraws + (copied ? 1 : 0));
    QCOMPARE(painter.draws(), draws + 1);
}

// The glyphs are held as drawn over the background in the label's font: a new colour beneath or a new font
// has them drawn and sent again in an atlas of their own, the old one given back, and none is left once the
// label is gone.
void LiveLabelTest::heldGlyphsFollowTheBackgroundAndFontAndGoWithTheLabel()
{
    Platform::FakeWindowPainter painter;
    {
        LabelWindow shown(painter, QColor(0xd4, 0xd0, 0xc8));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QCoreApplication::processEvents();
        showsAsQtPaintsIt(shown, painter, QStringLiteral("255,128,0"));
        QCOMPARE(painter.atlases(), std::size_t(1));

        QPalette colours = shown.window.palette();
        colours.setColor(QPalette::Window, QColor(0x30, 0x60, 0x90));
        shown.window.setPalette(colours);
        QCoreApplication::processEvents();
        int uploads = painter.uploads();
        showsAsQtPaintsIt(shown, painter, QStringLiteral("255,128,1"));
        QVERIFY(painter.uploads() > uploads);
        QCOMPARE(painter.atlases(), std::size_t(1));

        shown.label->setFont(Fonts::songTi(13));
        QCoreApplication::processEvents();
        uploads = painter.uploads();
        showsAsQtPaintsIt(shown, painter, QStringLiteral("255,128,2"));
        QVERIFY(painter.uploads() > uploads);
        QCOMPARE(painter.atlases(), std::size_t(1));
    }
    QCOMPARE(painter.atlases(), std::size_t(0));
}

QTEST_MAIN(LiveLabelTest)
#include "tst_livelabel.moc"
