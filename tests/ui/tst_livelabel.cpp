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

    // What Qt paints where the label lies.
    QImage renderedByQt() { return window.grab(label->geometry()).toImage().convertToFormat(QImage::Format_RGB32); }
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

QTEST_MAIN(LiveLabelTest)
#include "tst_livelabel.moc"
