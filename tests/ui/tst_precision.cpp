// Precise sampling: the averaged square and the zoom levels of the wheel, as the live view, the captures,
// the menu and the settings file show them.
#include "UiTestSupport.h"
#include "widgets/LiveLabel.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QListView>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// Drives the form by hand over a fake screen to check averaged sampling, the magnifier's zoom
// levels and their storage. init() paints the screen with noise and createForm() stops the form's
// timer, so a test moves the pointer, calls tick() and then reads the state, the labels, the
// swatch and the magnifier's picture. Expected colours come from the same noisePixel() that
// painted the screen. The fixture has to exist before the form and outlive it; the last test
// builds several forms on one fixture to see what the settings carry over.
constexpr int ScreenWidth = 120;
constexpr int ScreenHeight = 90;
constexpr unsigned AltKey = 1;
constexpr std::uint16_t KeyC = 0x43;

// Noise: neighbouring pixels are unrelated, so a wrong square or a wrong weight shows in the mean.
QRgb noisePixel(int x, int y)
{
    // Unsigned arithmetic wraps modulo 2^32, so the overflow in these products is well defined and
    // each coordinate pair gives the same value on every call.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // qRgb sets alpha to 255, so the result compares directly with pixels read from an RGB32
    // picture.
    return qRgb(static_cast<int>(h & 0xFF), static_cast<int>((h >> 8) & 0xFF), static_cast<int>((h >> 16) & 0xFF));
}

// The mean of the on-screen pixels of the square, in doubles, each component rounded half up.
QRgb expectedMean(QPoint centre, int side)
{
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;
    // Integer halving puts the centre in the middle of an odd side: 3 runs from -1 to 1, and 1
    // covers the centre alone. An even side would cover one row and column too many.
    for (int dy = -(side / 2); dy <= side / 2; ++dy) {
        for (int dx = -(side / 2); dx <= side / 2; ++dx) {
            const int x = centre.x() + dx;
            const int y = centre.y() + dy;
            // Pixels off the screen are left out of the count as well as the sum, so they do not
            // darken the mean. A side of 3 at (0, 0) averages 4 pixels, a side of 31 there 16 x 16
            // = 256. A centre on the screen keeps the count above zero.
            if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight)
                continue;
            const QRgb pixel = noisePixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    }
    // A sum of 10 over 4 pixels is 2.5 and becomes 3; plain truncation would give 2.
    const auto mean = [count](double sum) { return static_cast<int>(std::floor(sum / count + 0.5)); };
    return qRgb(mean(red), mean(green), mean(blue));
}

QString rgbText(QRgb colour)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

} // namespace

class PrecisionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void averageOfEverySide_data();
    void averageOfEverySide();
    void magnifierOutlinesTheAveragedSquare();
    void wheelStepsTheZoomAndCtrlWheelTheSide();
    void precisionSurvivesARestart();

private:
    Platform::FakeScreenSampler& screen() { return m_fixture->sampler; }
    PickerState& state() { return m_form->pickerState(); }
    void createForm();
    void tick() { invokeSlot(m_form.get(), "TimeGetcolorTimer"); }
    void wheel(int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QAction* item(const QString& name) { return control<QAction>(m_form.get(), name.toLatin1().constData()); }
    QImage zoomPicture() { return control<PictureBox>(m_form.get(), "img_zoom")->picture(); }

    // Members are destroyed in reverse order, so the form goes before the fixture whose sampler it
    // reads.
    std::unique_ptr<UiTestFixture> m_fixture;
    std::unique_ptr<TFormGetcolor> m_form;
};

void PrecisionTest::init()
{
    m_fixture = std::make_unique<UiTestFixture>();
    QImage noise(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            noise.setPixel(x, y, noisePixel(x, y));
    screen().setScreen(noise);
}

void PrecisionTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
}

void PrecisionTest::createForm()
{
    // The new form is built before the assignment destroys the previous one, so a second call in a
    // test briefly has two forms on one fixture.
    m_form = m_fixture->createForm();
    // Without this, timer events could add ticks between a test's steps.
    control<QTimer>(m_form.get(), "TimeGetcolor")->stop();
}

void PrecisionTest::wheel(int notches, Qt::KeyboardModifiers modifiers)
{
    auto* magnifier = control<PictureBox>(m_form.get(), "img_zoom");
    // One notch is 120 units of angle delta, and a positive count steps to a stronger zoom or a
    // larger side. The pixel delta stays empty.
    QWheelEvent event(QPointF(60, 60), magnifier->mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, notches * 120),
        Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // Delivery is synchronous and leaves ownership here, so the event can live on the stack and
    // the state can be checked right after the call.
    QCoreApplication::sendEvent(magnifier, &event);
}

void PrecisionTest::averageOfEverySide_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("pointer");
    // The four positions cover a whole square, two corners and a partly cut edge. At x = 2 a side
    // of 5 still fits in columns 0 to 4, while a side of 7 loses column -1 and averages 6 x 7 = 42
    // pixels.
    for (const int side : { 1, 3, 5, 7, 9, 15, 31 }) {
        QTest::addRow("%d inside", side) << side << QPoint(60, 45);
        QTest::addRow("%d top left", side) << side << QPoint(0, 0);
        QTest::addRow("%d bottom right", side) << side << QPoint(ScreenWidth - 1, ScreenHeight - 1);
        QTest::addRow("%d left edge", side) << side << QPoint(2, 50);
    }
}

void PrecisionTest::averageOfEverySide()
{
    QFETCH(int, side);
    QFETCH(QPoint, pointer);

    createForm();
    const QString name = QStringLiteral("MAverage%1").arg(side);
    item(name)->trigger();
    QVERIFY(item(name)->isChecked());
    QCOMPARE(state().AverageSide, side);
    screen().setPointer(pointer);
    tick();

    const QRgb mean = expectedMean(pointer, side);
    // Comparing as text makes a failure print the three components instead of one packed number.
    QCOMPARE(rgbText(qRgb(state().CurRed, state().CurGreen, state().CurBlue)), rgbText(mean));
    QCOMPARE(control<LiveLabel>(m_form.get(), "lab_rgb")->text(), rgbText(mean));
    QCOMPARE(control<PictureBox>(m_form.get(), "img1")->picture().pixel(0, 0), mean);
    // Averaging changes the colour only; the coordinates remain those of the pointer.
    QCOMPARE(control<LiveLabel>(m_form.get(), "lab_xy")->text(),
        QStringLiteral("[%1, %2]").arg(pointer.x()).arg(pointer.y()));

    // The hotkey capture takes a fresh sample through the same rule.
    const QPoint moved = pointer + QPoint(pointer.x() < ScreenWidth / 2 ? 1 : -1, 0);
    // The pointer moves one pixel and stays on the screen: 0 becomes 1, 119 becomes 118 and 60
    // becomes 59. No tick follows, so a capture that reused the live colour would still hold the
    // old square's mean.
    screen().setPointer(moved);
    QVERIFY(m_fixture->hotkey.pressCombination(AltKey, KeyC));
    const QModelIndex top = control<QListView>(m_form.get(), "ListBox")->model()->index(0, 0);
    QCOMPARE(top.data().toString(), rgbText(expectedMean(moved, side)));
}

void PrecisionTest::magnifierOutlinesTheAveragedSquare()
{
    createForm();
    const QPoint pointer(60, 45);
    screen().setPointer(pointer);
    tick();
    // 3x: view pixel x shows screen column pointer.x - 21 + floor(x * 42 / 125).
    const auto shown = [pointer](int x, int y) {
        // Multiplying before dividing keeps the fraction until the end: 59 * 42 / 125 is 19, so
        // view column 59 shows screen column 60 - 21 + 19 = 58.
        return noisePixel(pointer.x() - 21 + x * 42 / 125, pointer.y() - 21 + y * 42 / 125);
    };
    // Before a larger side is chosen, the place where the frame's left edge will run shows plain
    // screen content.
    QCOMPARE(zoomPicture().pixel(59, 64), shown(59, 64));

    item(QStringLiteral("MAverage3"))->trigger();
    tick();
    // Square columns 20..22 fill view columns 60..68; the frame runs at 59 and 69, rows alike.
    const QImage view = zoomPicture();
    const auto isOutline = [&view](int x, int y) {
        const QRgb pixel = view.pixel(x, y);
        return pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255);
    };
    // These positions take in the corners, the pixels next to them and the middle of each edge,
    // and step around the crosshair at 62.
    for (const int along : { 59, 60, 64, 68, 69 }) {
        QVERIFY2(isOutline(59, along) && isOutline(69, along), qPrintable(QString::number(along)));
        QVERIFY2(isOutline(along, 59) && isOutline(along, 69), qPrintable(QString::number(along)));
    }
    // Both shades, so that the frame shows on any colour.
    QVERIFY(view.pixel(59, 60) != view.pixel(59, 62));
    // Four points lie one pixel outside the frame and (60, 60) is the first inside it, so the
    // frame must be exactly one pixel wide.
    for (const QPoint beside : { QPoint(58, 64), QPoint(70, 64), QPoint(64, 58), QPoint(64, 70), QPoint(60, 60) })
        QCOMPARE(view.pixel(beside), shown(beside.x(), beside.y()));
    QCOMPARE(view.pixel(62, 30), qRgb(255, 0, 0));

    item(QStringLiteral("MAverage1"))->trigger();
    tick();
    QCOMPARE(zoomPicture().pixel(59, 64), shown(59, 64));
}

void PrecisionTest::wheelStepsTheZoomAndCtrlWheelTheSide()
{
    createForm();
    screen().setPointer(QPoint(60, 45));
    tick();
    wheel(1);
    // ZoomRadius is half the side of the magnified square, so it shrinks as the zoom grows: 125 /
    // (2 * 16) is about 4.
    QCOMPARE(state().ZoomRadius, 16); // 4x
    // The wheel reaches levels that have no menu item, and then neither of these two may stay
    // checked.
    QVERIFY(!item(QStringLiteral("Mzoom"))->isChecked() && !item(QStringLiteral("M9"))->isChecked());
    wheel(2);
    QCOMPARE(state().ZoomRadius, 7); // 9x
    QVERIFY(item(QStringLiteral("M9"))->isChecked());
    tick();
    // 9x: the pointer's pixel fills the block just past the crosshair.
    QCOMPARE(zoomPicture().pixel(63, 63), noisePixel(60, 45));
    // Steps beyond either end of the levels stop at the last one there and do not wrap around.
    wheel(10);
    QCOMPARE(state().ZoomRadius, 2); // 32x, the last level
    wheel(-20);
    QCOMPARE(state().ZoomRadius, 31); // 2x, the first
    tick();
    QCOMPARE(zoomPicture().pixel(0, 0), noisePixel(60 - 31, 45 - 31));

    // Off, the wheel turns the magnifier on again at the level it had.
    item(QStringLiteral("Mnot"))->trigger();
    QVERIFY(!state().ZoomEnabled);
    wheel(1);
    QVERIFY(state().ZoomEnabled);
    // The notch that turned the magnifier on was used up by that; a step up from the first level
    // would have changed the radius.
    QCOMPARE(state().ZoomRadius, 31);
    QVERIFY(!item(QStringLiteral("Mnot"))->isChecked());

    // With Ctrl, two notches take the side from 1 over 3 to 5 and leave the zoom alone.
    wheel(2, Qt::ControlModifier);
    QCOMPARE(state().AverageSide, 5);
    QVERIFY(item(QStringLiteral("MAverage5"))->isChecked());
    QCOMPARE(state().ZoomRadius, 31);
    // Half notches add up to one step.
    auto* magnifier = control<PictureBox>(m_form.get(), "img_zoom");
    for (int i = 0; i < 2; ++i) {
        // The first -60 has to be remembered until the second completes -120. Stepping on each
        // half would end at 1, and dropping them would leave 5.
        QWheelEvent half(QPointF(1, 1), magnifier->mapToGlobal(QPointF(1, 1)), QPoint(), QPoint(0, -60), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(magnifier, &half);
    }
    QCOMPARE(state().AverageSide, 3);
}

void PrecisionTest::precisionSurvivesARestart()
{
    createForm();
    m_form->close();
    // Unchanged, nothing of it is written.
    QVERIFY(!m_fixture->readSettings().contains(QStringLiteral("Precision")));

    createForm();
    item(QStringLiteral("MAverage15"))->trigger();
    wheel(3);
    m_form->close();
    // The file stores the magnification, not the radius: three notches up from 3x reach 9x, which
    // the state holds as radius 7.
    QVERIFY(m_fixture->readSettings().contains(QStringLiteral("[Precision]\nAverage=15\nZoomLevel=9\n")));

    createForm();
    // The state and the menu are checked without a tick, so the values must be in place once the
    // form is built.
    QCOMPARE(state().AverageSide, 15);
    QCOMPARE(state().ZoomRadius, 7);
    QVERIFY(item(QStringLiteral("MAverage15"))->isChecked() && !item(QStringLiteral("MAverage1"))->isChecked());
    QVERIFY(item(QStringLiteral("M9"))->isChecked() && !item(QStringLiteral("Mzoom"))->isChecked());

    // A file from elsewhere with values off the tables starts at the defaults.
    m_form.reset();
    // The previous form is gone before the file is replaced, so it cannot write its own values
    // over these.
    m_fixture->writeSettings(
        { QStringLiteral("[Precision]"), QStringLiteral("Average=4"), QStringLiteral("ZoomLevel=1000") });
    createForm();
    // Neither value is moved to its nearest neighbour: 4 does not become 3 or 5, and 1000 does not
    // become the 32x level.
    QCOMPARE(state().AverageSide, 1);
    QCOMPARE(state().ZoomRadius, 21);
    QVERIFY(item(QStringLiteral("Mzoom"))->isChecked());
}

CHROMAPICK_UI_TEST_MAIN(PrecisionTest)
#include "tst_precision.moc"
