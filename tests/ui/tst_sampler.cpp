// The live sampler: what a tick reads, what it draws and writes, and when it leaves the screen alone.
#include "UiTestSupport.h"
#include "widgets/DirectPainting.h"
#include "widgets/LiveLabel.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QPaintEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <cmath>
#include <vector>

namespace {

// Checks what one tick of the live view reads from a fake screen, what it shows, and when it reads
// nothing. init() paints a pattern that encodes each pixel's position, and createForm() writes
// optional settings, builds the form and stops its timer, so tests call tick() themselves and
// compare the sampler's counters before and after. settle() first uses up samples that are still
// due, which makes a following count exact. One test leaves the real timer running to see it rest
// and wake, and the last shows the window to compare direct drawing with Qt's own.
constexpr QRgb Red = 0xFFFF0000;

// Every pixel of the test screen differs from its neighbours, so a wrong block shows.
QRgb screenPixel(int x, int y)
{
    // Blue holds the 256-pixel tile that red and green cannot tell apart: (300, 200) gives
    // 44,200,16 and (639, 479) gives 127,223,33. No two pixels of the 640 x 480 screen share a
    // colour.
    return qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256));
}

// Holds either the sampler's running totals, from reads(), or the difference between two such
// readings, from readsSince().
struct Reads {
    int pointerQueries;
    int grabs;
    int changeQueries;
};

// Counts the paint events of the controls it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the control, so counting does not change what is
        // painted.
        return false;
    }
};

// What Qt's own painting shows in a control's native window: the whole window rendered, as into its backing
// store, and the control's device pixels taken from their rounded place there.
QImage renderedByQt(QWidget* control)
{
    QWidget* window = control->window();
    const QPoint place = control->mapTo(window, QPoint(0, 0)) * control->devicePixelRatio();
    return window->grab()
        .toImage()
        .convertToFormat(QImage::Format_RGB32)
        .copy(QRect(place, DirectPainting::deviceRect(*control).size()));
}

} // namespace

class SamplerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void notationOfLabel_data();
    void notationOfLabel();
    void noNotationKeepsLabel();
    void coordinatesShowWhole_data();
    void coordinatesShowWhole();
    void paintsHotkeySwatch();
    void magnifier_data();
    void magnifier();
    void magnifierAtScreenCorner();
    void disabledMagnifierReadsOnePixel();
    void unreadablePixelIsWhite();
    void dragMethodTicksDoNothing();
    void idleTickLeavesScreenAlone();
    void idleTicksRestUntilAChange();
    void handlersMarkNextTickDue_data();
    void handlersMarkNextTickDue();
    void shownWindowDrawsTheLiveViewStraightIntoItsControls();
    void composedMagnifierReadsOnlyThePixelAndIsRedrawnWhileTicking();
    void unavailableScreenIsShownAndAClickAsksAgain();

private:
    Platform::FakeScreenSampler& screen() { return m_fixture->sampler; }
    // Valid only after createForm(), since there is no form before it.
    PickerState& state() { return m_form->pickerState(); }
    void tick() { invokeSlot(m_form.get(), "TimeGetcolorTimer"); }
    // Ticks until a tick reads nothing: the set-up's due sample and every pending change are taken.
    void settle();
    Reads readsSince(const Reads& start);
    Reads reads();
    // The area the last sample read: the next tick hands it to takeChanges.
    QRect sampledArea();
    LiveLabel* label(const char* name) { return control<LiveLabel>(m_form.get(), name); }
    QImage zoomPicture() { return control<PictureBox>(m_form.get(), "img_zoom")->picture(); }
    QImage swatch(const char* name) { return control<PictureBox>(m_form.get(), name)->picture(); }
    void createForm(const QStringList& settings = {});

    // Declared before the form so that it is destroyed after it.
    std::unique_ptr<UiTestFixture> m_fixture;
    std::unique_ptr<TFormGetcolor> m_form;
};

void SamplerTest::init()
{
    m_fixture = std::make_unique<UiTestFixture>();
    QImage pattern(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, screenPixel(x, y));
    screen().setScreen(pattern);
}

void SamplerTest::cleanup()
{
    // The form goes first, while the sampler it reads still exists.
    m_form.reset();
    m_fixture.reset();
}

void SamplerTest::createForm(const QStringList& settings)
{
    // The settings have to be in the file before the form is built, because a form takes its
    // options from there during set-up.
    if (!settings.isEmpty())
        m_fixture->writeSettings(settings);
    m_form = m_fixture->createForm();
    // The real timer runs from the set-up on; the tests tick by hand so that every count is exact.
    auto* timer = control<QTimer>(m_form.get(), "TimeGetcolor");
    QVERIFY(timer->isActive());
    timer->stop();
}

void SamplerTest::settle()
{
    // A tick that takes a sample raises the grab count, so the loop runs until one leaves it
    // unchanged. It ticks at least once, and the last tick has only asked for changes.
    int grabs = 0;
    do {
        grabs = screen().grabCount();
        tick();
    } while (screen().grabCount() != grabs);
}

Reads SamplerTest::reads()
{
    // The order must match the fields of Reads, which are filled by position.
    return { screen().pointerQueryCount(), screen().grabCount(), screen().takeChangesCount() };
}

Reads SamplerTest::readsSince(const Reads& start)
{
    const Reads now = reads();
    return { now.pointerQueries - start.pointerQueries, now.grabs - start.grabs,
        now.changeQueries - start.changeQueries };
}

QRect SamplerTest::sampledArea()
{
    // This extra tick raises the change count, so readsSince() has to be called first where the
    // counts matter. It must also not be a due tick: that one samples without asking for changes,
    // and lastWatched() would return an older area.
    tick();
    return screen().lastWatched();
}

void SamplerTest::notationOfLabel_data()
{
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("text");
    QTest::newRow("RGB") << 0 << QStringLiteral("255,128,0");
    QTest::newRow("HTML") << 1 << QStringLiteral("#FF8000");
    // Each component runs to 240 here: a hue of 30 degrees out of 360 becomes 20, and full
    // saturation becomes 240.
    QTest::newRow("HSL(Win)") << 2 << QStringLiteral("20,240,120");
    // The bytes run blue, green, red, so 255,128,0 reads 00 80 FF, the reverse of the HTML form.
    QTest::newRow("HEX") << 3 << QStringLiteral("0x0080FF");
    QTest::newRow("Delphi") << 4 << QStringLiteral("$000080FF");
    QTest::newRow("HSV/HSB") << 5 << QStringLiteral("30,100%100%");
}

void SamplerTest::notationOfLabel()
{
    QFETCH(int, notation);
    QFETCH(QString, text);

    createForm({ QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=") + QString::number(notation) });
    // Only the pixel under the pointer gets the test colour, so reading a neighbour would give a
    // different text.
    screen().fill(QRect(212, 84, 1, 1), qRgb(255, 128, 0));
    screen().setPointer(QPoint(212, 84));
    tick();

    QCOMPARE(label("lab_rgb")->text(), text);
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[212, 84]"));
    QCOMPARE(state().CurRed, 255);
    QCOMPARE(state().CurGreen, 128);
    QCOMPARE(state().CurBlue, 0);
    // The label grows with its text.
    QVERIFY(label("lab_rgb")->width() >= label("lab_rgb")->sizeHint().width());
}

void SamplerTest::noNotationKeepsLabel()
{
    // The notations tested above are 0 to 5, so 9 selects none of them. The colour label then
    // keeps its initial text while the coordinates and the state still follow the pointer.
    createForm({ QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=9") });
    screen().setPointer(QPoint(7, 9));
    tick();
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("R,G,B"));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[7, 9]"));
    QCOMPARE(state().CurRed, 7);
    QCOMPARE(state().CurGreen, 9);
}

void SamplerTest::coordinatesShowWhole_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QString>("text");
    QTest::newRow("far corner") << QPoint(1919, 1079) << QStringLiteral("[1919, 1079]");
    QTest::newRow("four digits each") << QPoint(1024, 1000) << QStringLiteral("[1024, 1000]");
    QTest::newRow("short") << QPoint(5, 7) << QStringLiteral("[5, 7]");
}

void SamplerTest::coordinatesShowWhole()
{
    QFETCH(QPoint, pointer);
    QFETCH(QString, text);

    // A larger screen is needed for four-digit coordinates. Its colours play no part, as only the
    // position label is checked.
    screen().setScreen(QImage(1920, 1080, QImage::Format_RGB32));
    createForm();
    auto* coordinates = label("lab_xy");
    // Taken before the first tick, because the label may be widened when its text is set.
    const QRect designed = coordinates->geometry();
    screen().setPointer(pointer);
    tick();
    QCOMPARE(coordinates->text(), text);
    // Wide enough for the whole text, never narrower than designed, in its designed place and height.
    const int textWidth = coordinates->fontMetrics().horizontalAdvance(text);
    QVERIFY2(coordinates->contentsRect().width() >= textWidth,
        qPrintable(QStringLiteral("%1 px for %2 px of text").arg(coordinates->contentsRect().width()).arg(textWidth)));
    QVERIFY(coordinates->width() >= designed.width());
    QCOMPARE(coordinates->pos(), designed.topLeft());
    QCOMPARE(coordinates->height(), designed.height());
    // Nothing of the text is cut at the right: its last column of ink lies inside the label.
    const QImage picture = coordinates->grab().toImage();
    // Columns are scanned from left to right, so this ends as the rightmost dark one. If it stays
    // -1 nothing was drawn, and the check after the loop fails.
    int lastInk = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qGray(picture.pixel(x, y)) < 128)
                lastInk = x;
    QVERIFY(lastInk >= 0);
    // Ink in the last column is accepted only when the text's measured width is smaller than the
    // picture.
    QVERIFY2(lastInk < picture.width() - 1 || textWidth < picture.width(), "the text reaches the label's edge");
}

void SamplerTest::paintsHotkeySwatch()
{
    createForm();
    screen().setPointer(QPoint(30, 40));
    tick();
    QCOMPARE(swatch("img1").size(), QSize(20, 20));
    QCOMPARE(swatch("img1").pixel(0, 0), screenPixel(30, 40));
    // Opposite corners have the same colour, so the single pixel fills the whole 20 x 20 swatch.
    QCOMPARE(swatch("img1").pixel(19, 19), screenPixel(30, 40));

    state().HotkeySwatch = 5;
    // The state is written directly and no handler runs, so the test itself has to mark the sample
    // due.
    m_form->markSampleDue();
    screen().setPointer(QPoint(31, 41));
    tick();
    QCOMPARE(swatch("img5").pixel(10, 10), screenPixel(31, 41));
    // The swatch that was live keeps the colour it last showed.
    QCOMPARE(swatch("img1").pixel(10, 10), screenPixel(30, 40));
    // A swatch that has never been the live one has no picture at all.
    QVERIFY(swatch("img2").isNull());
}

void SamplerTest::magnifier_data()
{
    QTest::addColumn<QString>("zoomItem");
    QTest::addColumn<int>("radius");
    // The radius is half the square that fills the 125-pixel view: 125 / 42 is about 3, and 125 /
    // 14 about 9.
    QTest::newRow("3倍") << QStringLiteral("Mzoom") << 21;
    QTest::newRow("9倍") << QStringLiteral("M9") << 7;
}

void SamplerTest::magnifier()
{
    QFETCH(QString, zoomItem);
    QFETCH(int, radius);

    createForm();
    control<QAction>(m_form.get(), zoomItem.toLatin1().constData())->trigger();
    QCOMPARE(state().ZoomRadius, radius);
    // Uses up the samples due from the set-up and from the menu item, so that the pointer's move
    // alone accounts for the counts below.
    settle();
    const QPoint pointer(300, 200);
    screen().setPointer(pointer);
    const Reads start = reads();
    tick();

    // Has to be taken before sampledArea(), which ticks once more.
    const Reads sample = readsSince(start);
    QCOMPARE(sample.pointerQueries, 1);
    QCOMPARE(sample.grabs, 1);
    QCOMPARE(sampledArea(), QRect(pointer - QPoint(radius, radius), QSize(2 * radius, 2 * radius)));

    const QImage view = zoomPicture();
    QCOMPARE(view.size(), QSize(125, 125));
    const int side = 2 * radius;
    for (int y = 0; y < 125; ++y) {
        for (int x = 0; x < 125; ++x) {
            // The crosshair replaces column and row 62. Elsewhere, with radius 21, x = 63 gives 63
            // * 42 / 125 = 21 and so the pointer's column 300, while x = 124 gives 41 and so
            // column 320.
            const QRgb expected = (x == 62 || y == 62)
                ? Red
                : screenPixel(pointer.x() - radius + x * side / 125, pointer.y() - radius + y * side / 125);
            // Testing first and failing on a mismatch names the view pixel, which a plain
            // comparison of colours would not.
            if (view.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("view pixel %1,%2").arg(x).arg(y)));
        }
    }
    // Plain blocks, the pointer's own pixel at the centre just past the crosshair.
    QCOMPARE(view.pixel(63, 63), screenPixel(pointer.x(), pointer.y()));
    QCOMPARE(view.pixel(0, 0), screenPixel(pointer.x() - radius, pointer.y() - radius));
    // The side is even, so the square reaches one pixel less to the right and below: from pointer
    // - radius to pointer + radius - 1.
    QCOMPARE(view.pixel(124, 124), screenPixel(pointer.x() + radius - 1, pointer.y() + radius - 1));
    QCOMPARE(swatch("img1").pixel(0, 0), screenPixel(pointer.x(), pointer.y()));
}

void SamplerTest::magnifierAtScreenCorner()
{
    createForm();
    screen().setPointer(QPoint(0, 0));
    tick();
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[0, 0]"));
    const QImage view = zoomPicture();
    // The part of the square that lies off the screen is drawn black.
    QCOMPARE(view.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(view.pixel(63, 63), screenPixel(0, 0));
    // The watched area is not clipped to the screen, so it keeps its full 42 x 42 size with
    // negative coordinates.
    QCOMPARE(sampledArea(), QRect(-21, -21, 42, 42));
}

void SamplerTest::disabledMagnifierReadsOnePixel()
{
    createForm();
    screen().setPointer(QPoint(50, 60));
    tick();
    QVERIFY(!zoomPicture().isNull());

    control<QAction>(m_form.get(), "Mnot")->trigger();
    QVERIFY(!state().ZoomEnabled);
    // The picture is gone as soon as the item is triggered, before another tick.
    QVERIFY(zoomPicture().isNull());
    screen().setPointer(QPoint(51, 61));
    tick();
    // Without a magnifier the sample shrinks to the pointer's own pixel.
    QCOMPARE(sampledArea(), QRect(51, 61, 1, 1));
    QVERIFY(zoomPicture().isNull());
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[51, 61]"));
    QCOMPARE(swatch("img1").pixel(0, 0), screenPixel(51, 61));

    // "9倍" draws again from the next tick, a 14 x 14 square enlarged.
    control<QAction>(m_form.get(), "M9")->trigger();
    QVERIFY(control<QAction>(m_form.get(), "M9")->isChecked());
    QVERIFY(!control<QAction>(m_form.get(), "Mnot")->isChecked());
    tick();
    QCOMPARE(zoomPicture().pixel(63, 63), screenPixel(51, 61));
    QCOMPARE(zoomPicture().pixel(62, 0), Red);
    // Radius 7 puts the corner at 51 - 7 = 44 and 61 - 7 = 54.
    QCOMPARE(sampledArea(), QRect(44, 54, 14, 14));
}

void SamplerTest::unreadablePixelIsWhite()
{
    createForm();
    screen().setReadable(false);
    screen().setPointer(QPoint(5, 5));
    tick();
    // The pattern has 5,5,0 at this place, so white can only come from the failed read. The
    // pointer's position is still known and shown.
    QCOMPARE(state().CurRed, 255);
    QCOMPARE(state().CurGreen, 255);
    QCOMPARE(state().CurBlue, 255);
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("255,255,255"));
    QCOMPARE(swatch("img1").pixel(3, 3), qRgb(255, 255, 255));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[5, 5]"));
}

void SamplerTest::dragMethodTicksDoNothing()
{
    createForm({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    screen().setPointer(QPoint(10, 10));
    // Taken after the pointer moved, so the counts cover just the five ticks.
    const Reads start = reads();
    for (int i = 0; i < 5; ++i)
        tick();
    const Reads idle = readsSince(start);
    QCOMPARE(idle.pointerQueries, 0);
    QCOMPARE(idle.grabs, 0);
    // With this method a tick does not even ask the screen for changes, although the pointer has
    // moved.
    QCOMPARE(idle.changeQueries, 0);
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("R,G,B"));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[X,     Y]"));
    QVERIFY(swatch("img1").isNull());
    QVERIFY(zoomPicture().isNull());

    // Back to the hotkey method, which the next tick samples.
    control<QAction>(m_form.get(), "Mhotkey")->trigger();
    QCOMPARE(control<QAction>(m_form.get(), "Minfo")->text(), QStringLiteral("热键 ( Alt+C ) 取色"));
    // The pointer was moved before the switch and has not moved since, so this sample comes from
    // the trigger marking it due.
    tick();
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[10, 10]"));
}

void SamplerTest::idleTicksRestUntilAChange()
{
    screen().setReportsChanges(true);
    screen().setPointer(QPoint(20, 20));
    // Built directly from the fixture and not through createForm(), which would stop the timer
    // this test watches. Change reports are switched on beforehand.
    m_form = m_fixture->createForm();
    auto* timer = control<QTimer>(m_form.get(), "TimeGetcolor");
    QTRY_COMPARE(label("lab_xy")->text(), QStringLiteral("[20, 20]"));
    // The timer stops itself after enough ticks without a change, and the macro runs the event
    // loop until then.
    QTRY_VERIFY(!timer->isActive());

    // A change the sampler reports wakes the ticks at once.
    screen().setPointer(QPoint(30, 40));
    // Checked without running the event loop, so the report must restart the timer within
    // setPointer() itself.
    QVERIFY(timer->isActive());
    QTRY_COMPARE(label("lab_xy")->text(), QStringLiteral("[30, 40]"));
    QTRY_VERIFY(!timer->isActive());

    // One it cannot report (a pointer moved over another client's window) is found by the slow poll.
    screen().setReportsChanges(false);
    screen().setPointer(QPoint(50, 60));
    // With reports off, moving the pointer leaves the timer stopped; the check after it waits for
    // the poll to notice.
    QVERIFY(!timer->isActive());
    QTRY_COMPARE(label("lab_xy")->text(), QStringLiteral("[50, 60]"));

    // Whatever a handler changes in what a tick draws wakes them too.
    screen().setReportsChanges(true);
    // The poll's find started the ticks again, so they must come to rest first, or the next check
    // would pass without the handler.
    QTRY_VERIFY(!timer->isActive());
    control<QComboBox>(m_form.get(), "combox_rgb")->setCurrentIndex(1);
    QVERIFY(timer->isActive());
    // The pattern at (50, 60) is 50,60,0, which is 32, 3C and 00 in hexadecimal.
    QTRY_COMPARE(label("lab_rgb")->text(), QStringLiteral("#323C00"));
}

void SamplerTest::idleTickLeavesScreenAlone()
{
    createForm();
    screen().setPointer(QPoint(20, 20));
    settle();
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[20, 20]"));

    Reads start = reads();
    for (int i = 0; i < 10; ++i)
        tick();
    const Reads idle = readsSince(start);
    // Each idle tick asks for changes once and stops there; the pointer and the pixels are read
    // only if something changed.
    QCOMPARE(idle.changeQueries, 10);
    QCOMPARE(idle.pointerQueries, 0);
    QCOMPARE(idle.grabs, 0);

    screen().setPointer(QPoint(21, 22));
    start = reads();
    tick();
    const Reads moved = readsSince(start);
    QCOMPARE(moved.pointerQueries, 1);
    QCOMPARE(moved.grabs, 1);
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[21, 22]"));
}

void SamplerTest::handlersMarkNextTickDue_data()
{
    QTest::addColumn<QString>("change");
    // This row stands for the combo box; the other rows hold the names of menu actions to trigger.
    QTest::newRow("notation") << QStringLiteral("notation");
    QTest::newRow("zoom") << QStringLiteral("M9");
    QTest::newRow("zoom off") << QStringLiteral("Mnot");
    QTest::newRow("capture method") << QStringLiteral("Mhotkey");
}

void SamplerTest::handlersMarkNextTickDue()
{
    QFETCH(QString, change);

    createForm();
    screen().setPointer(QPoint(255, 128));
    settle();
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("255,128,0"));

    if (change == QLatin1String("notation"))
        control<QComboBox>(m_form.get(), "combox_rgb")->setCurrentIndex(1);
    else
        control<QAction>(m_form.get(), change.toLatin1().constData())->trigger();
    // Read after the handler has run, so that only the ticks are counted.
    const Reads start = reads();
    tick();
    const Reads due = readsSince(start);
    // A due tick samples straight away without asking whether anything changed, since the screen
    // itself did not.
    QCOMPARE(due.changeQueries, 0);
    QCOMPARE(due.grabs, 1);
    if (change == QLatin1String("notation"))
        QCOMPARE(label("lab_rgb")->text(), QStringLiteral("#FF8000"));
    tick();
    // The mark is used up by one sample: the second tick adds no grab, and the total stays at 1.
    QCOMPARE(readsSince(start).grabs, 1);
}

// While the window is shown, each tick's magnifier, swatch and labels are drawn into the controls' own
// windows in one batch, showing what Qt would paint there (the swatch as a fill), and no control is repainted
// for it.
void SamplerTest::shownWindowDrawsTheLiveViewStraightIntoItsControls()
{
    createForm();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    std::vector<const char*> live { "img1", "lab_xy", "lab_rgb" };
    // A picture that leaves part of its window to what lies beneath it is repainted: the magnifier's at a
    // scale that makes its 125 pixels no whole number of device pixels.
    const qreal scale = m_form->devicePixelRatio();
    if (125 * scale == std::floor(125 * scale))
        live.push_back("img_zoom");
    PaintCounter counter;
    for (const char* name : live)
        control<QWidget>(m_form.get(), name)->installEventFilter(&counter);
    Platform::FakeWindowPainter& painter = m_fixture->painter;

    for (const QPoint pointer : { QPoint(300, 200), QPoint(1, 2), QPoint(639, 479), QPoint(100, 100) }) {
        QCoreApplication::processEvents();
        const int sendsBefore = painter.sends();
        const int fillsBefore = painter.fills();
        counter.paints = 0;
        screen().setPointer(pointer);
        tick();
        QCOMPARE(painter.sends(), sendsBefore + 1);
        QCOMPARE(counter.paints, 0);
        // The swatch's new colour goes as a fill, not as its pixels.
        QCOMPARE(painter.fills(), fillsBefore + 1);
        for (const char* name : live) {
            QWidget* drawn = control<QWidget>(m_form.get(), name);
            QVERIFY2(drawn->internalWinId() != 0, name);
            const QImage shown = painter.shown(drawn->internalWinId());
            QVERIFY2(shown.size() == DirectPainting::deviceRect(*drawn).size(), name);
            if (shown != renderedByQt(drawn)) {
                shown.save(QStringLiteral("/tmp/sd-pics/shown.png"));
                renderedByQt(drawn).save(QStringLiteral("/tmp/sd-pics/qt.png"));
            }
            QVERIFY2(shown == renderedByQt(drawn), name);
        }
        QCOMPARE(label("lab_xy")->text(), QStringLiteral("[%1, %2]").arg(pointer.x()).arg(pointer.y()));
    }
}

// Where the display composes the magnifier from the screen itself, a tick reads the pointer's pixel alone,
// while the magnifier's square is what drawing must meet to wake resting ticks. The screen around a still
// pointer is not read, so every idle tick composes the view again; the last before the rest waits until the
// display has it, or our own drawing would wake the ticks.
void SamplerTest::composedMagnifierReadsOnlyThePixelAndIsRedrawnWhileTicking()
{
    Platform::FakeWindowPainter& painter = m_fixture->painter;
    painter.setComposes(true);
    screen().setReportsChanges(true);
    createForm();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCoreApplication::processEvents();
    const WId magnifier = control<QWidget>(m_form.get(), "img_zoom")->internalWinId();
    QVERIFY(magnifier != 0);
    settle();

    screen().setPointer(QPoint(300, 200));
    tick();
    QCOMPARE(screen().lastGrabbed(), QRect(300, 200, 1, 1));
    QVERIFY(!painter.magnified().empty());
    const Platform::FakeWindowPainter::Composed composed = painter.magnified().back();
    QCOMPARE(composed.window, magnifier);
    QCOMPARE(composed.centre, QPoint(300, 200));
    QCOMPARE(composed.axis, PrecisionRules::MagnifiedAxis(21, 125, 1.0));
    QCOMPARE(composed.view, QRect(0, 0, 125, 125));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[300, 200]"));
    QCOMPARE(swatch("img1").pixel(0, 0), screenPixel(300, 200));

    const Reads start = reads();
    const std::size_t drawn = painter.magnified().size();
    const int syncs = painter.syncs();
    for (int idle = 1; idle <= 3; ++idle) {
        tick();
        QCOMPARE(painter.magnified().size(), drawn + static_cast<std::size_t>(idle));
        QCOMPARE(painter.magnified().back().centre, QPoint(300, 200));
        QCOMPARE(painter.syncs(), syncs + (idle == 3 ? 1 : 0));
        QCOMPARE(screen().lastWatched(), QRect(279, 179, 42, 42));
    }
    QCOMPARE(readsSince(start).grabs, 0);
    QVERIFY(screen().isListening());

    // A display that cannot compose gets the picture, from a read of the whole square.
    painter.setComposes(false);
    screen().setPointer(QPoint(100, 100));
    tick();
    tick();
    QCOMPARE(screen().lastGrabbed(), QRect(79, 79, 42, 42));
    QCOMPARE(zoomPicture().pixel(0, 0), screenPixel(79, 79));
    screen().setPointer(QPoint(120, 100));
    tick();
    QCOMPARE(screen().lastGrabbed(), QRect(99, 79, 42, 42));
}

void SamplerTest::unavailableScreenIsShownAndAClickAsksAgain()
{
    using ScreenCastRules::ScreenAccess;
    createForm();
    state().hotkey().takeRequestsFrom(m_fixture->captureRequests);
    screen().setPointer(QPoint(300, 200));
    settle();
    auto* magnifier = control<PictureBox>(m_form.get(), "img_zoom");
    const QImage live = zoomPicture();
    QCOMPARE(live.pixel(63, 63), screenPixel(300, 200));

    struct Case {
        ScreenAccess state;
        const char* detail;
        QString headline;
        int requestsOnClick;
    };
    const Case cases[] = {
        { ScreenAccess::Waiting, "", QStringLiteral("正在请求屏幕共享"), 0 },
        { ScreenAccess::Unanswered, "the desktop has not answered the screen sharing request for 60 s",
            QStringLiteral("桌面未回应屏幕共享请求"), 1 },
        { ScreenAccess::NoPicture, "the desktop's screen cast has sent no picture for 60 s",
            QStringLiteral("桌面未发送屏幕画面"), 1 },
        { ScreenAccess::Refused, "the screen cast was refused", QStringLiteral("屏幕共享被拒绝"), 1 },
        { ScreenAccess::Unavailable, "no desktop portal on the session bus", QStringLiteral("无法读取屏幕"), 1 },
        { ScreenAccess::Ended, "the desktop ended the screen cast", QStringLiteral("屏幕共享已结束"), 1 },
    };
    for (const Case& c : cases) {
        const int requests = screen().accessRequests();
        screen().setAccess(c.state, c.detail);
        settle();
        // The magnifier holds the notice, not the last view of the screen, and its tooltip says why.
        const QImage notice = zoomPicture();
        QVERIFY2(!notice.isNull() && notice != live, qPrintable(c.headline));
        QCOMPARE(notice.pixel(2, 2), qRgb(255, 255, 255));
        QVERIFY2(notice.pixel(62, 62) != Red && notice.pixel(63, 63) != screenPixel(300, 200), qPrintable(c.headline));
        QVERIFY2(magnifier->toolTip().startsWith(c.headline), qPrintable(magnifier->toolTip()));
        QVERIFY(magnifier->toolTip().contains(QString::fromUtf8(c.detail)));
        QCOMPARE(label("lab_xy")->text(), QString());
        // Alt+C captures nothing stale, and the notice now says that nothing was captured; the reason stays.
        QVERIFY(m_fixture->hotkey.pressCombination(1, 0x43));
        QCOMPARE(control<QListView>(m_form.get(), "ListBox")->model()->rowCount(), 0);
        // A request from outside (chromapick --capture) is told that nothing was captured.
        QVERIFY(!m_fixture->captureRequests.request());
        QCOMPARE(control<QListView>(m_form.get(), "ListBox")->model()->rowCount(), 0);
        const QImage refused = zoomPicture();
        QVERIFY2(!refused.isNull() && refused != notice, qPrintable(c.headline));
        QCOMPARE(refused.pixel(2, 2), qRgb(255, 255, 255));
        QVERIFY(magnifier->toolTip().startsWith(c.headline));
        QTest::mouseClick(magnifier, Qt::LeftButton, {}, QPoint(62, 62));
        QCOMPARE(screen().accessRequests() - requests, c.requestsOnClick);
        QTest::mouseClick(magnifier, Qt::RightButton, {}, QPoint(62, 62));
        QCOMPARE(screen().accessRequests() - requests, c.requestsOnClick);
    }

    // Live again: the next tick shows the screen, and the notice and its tooltip are gone.
    screen().setAccess(ScreenAccess::Live);
    settle();
    QCOMPARE(zoomPicture().pixel(63, 63), screenPixel(300, 200));
    QCOMPARE(magnifier->toolTip(), QString());
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[300, 200]"));
    const int requests = screen().accessRequests();
    QTest::mouseClick(magnifier, Qt::LeftButton, {}, QPoint(62, 62));
    QCOMPARE(screen().accessRequests(), requests);
    QVERIFY(m_fixture->hotkey.pressCombination(1, 0x43)); // Alt+C
    QCOMPARE(control<QListView>(m_form.get(), "ListBox")->model()->rowCount(), 1);
    QVERIFY(m_fixture->captureRequests.request());
    QCOMPARE(control<QListView>(m_form.get(), "ListBox")->model()->rowCount(), 2);
}

CHROMAPICK_UI_TEST_MAIN(SamplerTest)
#include "tst_sampler.moc"
