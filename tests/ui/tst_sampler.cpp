// The live sampler: what a tick reads, what it draws and writes, and when it leaves the screen alone.
#include "UiTestSupport.h"
#include "app/PickerState.h"
#include "app/PictureBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace {

constexpr QRgb Red = 0xFFFF0000;

// Every pixel of the test screen differs from its neighbours, so a wrong block shows.
QRgb screenPixel(int x, int y)
{
    return qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256));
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
    void paintsHotkeySwatch();
    void magnifier_data();
    void magnifier();
    void magnifierAtScreenCorner();
    void disabledMagnifierReadsOnePixel();
    void unreadablePixelIsWhite();
    void dragMethodTicksDoNothing();
    void idleTickLeavesScreenAlone();
    void handlersMarkNextTickDue_data();
    void handlersMarkNextTickDue();

private:
    void tick() { invokeSlot(m_form.get(), "TimeGetcolorTimer"); }
    // Ticks until the sampler has taken every pending change, then clears the counters.
    void settle()
    {
        do
            tick();
        while (m_fixture->sampler.changed);
        tick();
        m_fixture->sampler.resetCounters();
    }
    QLabel* label(const char* name) { return control<QLabel>(m_form.get(), name); }
    QImage zoomPicture() { return control<PictureBox>(m_form.get(), "img_zoom")->picture(); }
    void createForm(const QStringList& settings = {});

    std::unique_ptr<UiTestFixture> m_fixture;
    std::unique_ptr<TFormGetcolor> m_form;
};

void SamplerTest::init()
{
    m_fixture = std::make_unique<UiTestFixture>();
    for (int y = 0; y < m_fixture->sampler.screen.height(); ++y)
        for (int x = 0; x < m_fixture->sampler.screen.width(); ++x)
            m_fixture->sampler.screen.setPixel(x, y, screenPixel(x, y));
}

void SamplerTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
}

void SamplerTest::createForm(const QStringList& settings)
{
    if (!settings.isEmpty())
        m_fixture->writeSettings(settings);
    m_form = m_fixture->createForm();
    // The real timer runs from the set-up on; the tests tick by hand so that every count is exact.
    auto* timer = control<QTimer>(m_form.get(), "TimeGetcolor");
    QVERIFY(timer->isActive());
    timer->stop();
}

void SamplerTest::notationOfLabel_data()
{
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("text");
    QTest::newRow("RGB") << 0 << QStringLiteral("255,128,0");
    QTest::newRow("HTML") << 1 << QStringLiteral("#FF8000");
    QTest::newRow("HSL(Win)") << 2 << QStringLiteral("20,240,120");
    QTest::newRow("HEX") << 3 << QStringLiteral("0x0080FF");
    QTest::newRow("Delphi") << 4 << QStringLiteral("$000080FF");
    QTest::newRow("HSV/HSB") << 5 << QStringLiteral("30,100%100%");
}

void SamplerTest::notationOfLabel()
{
    QFETCH(int, notation);
    QFETCH(QString, text);

    createForm({ QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=") + QString::number(notation) });
    m_fixture->sampler.screen.setPixel(112, 84, qRgb(255, 128, 0));
    m_fixture->sampler.movePointer(QPoint(112, 84));
    tick();

    QCOMPARE(label("lab_rgb")->text(), text);
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[112, 84]"));
    QCOMPARE(PickerState.CurRed, 255);
    QCOMPARE(PickerState.CurGreen, 128);
    QCOMPARE(PickerState.CurBlue, 0);
    // The label grows with its text.
    QVERIFY(label("lab_rgb")->width() >= label("lab_rgb")->sizeHint().width());
}

void SamplerTest::noNotationKeepsLabel()
{
    createForm({ QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=9") });
    m_fixture->sampler.movePointer(QPoint(7, 9));
    tick();
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("R,G,B"));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[7, 9]"));
    QCOMPARE(PickerState.CurRed, 7);
    QCOMPARE(PickerState.CurGreen, 9);
}

void SamplerTest::paintsHotkeySwatch()
{
    createForm();
    m_fixture->sampler.movePointer(QPoint(30, 40));
    tick();
    const QImage first = control<PictureBox>(m_form.get(), "img1")->picture();
    QCOMPARE(first.size(), QSize(20, 20));
    QCOMPARE(first.pixel(0, 0), screenPixel(30, 40));
    QCOMPARE(first.pixel(19, 19), screenPixel(30, 40));

    PickerState.HotkeySwatch = 5;
    m_form->markSampleDue();
    m_fixture->sampler.movePointer(QPoint(31, 41));
    tick();
    QCOMPARE(control<PictureBox>(m_form.get(), "img5")->picture().pixel(10, 10), screenPixel(31, 41));
    // The swatch that was live keeps the colour it last showed.
    QCOMPARE(control<PictureBox>(m_form.get(), "img1")->picture().pixel(10, 10), screenPixel(30, 40));
    QVERIFY(!control<PictureBox>(m_form.get(), "img2")->hasPicture());
}

void SamplerTest::magnifier_data()
{
    QTest::addColumn<QString>("zoomItem");
    QTest::addColumn<int>("radius");
    QTest::newRow("3倍") << QStringLiteral("Mzoom") << 21;
    QTest::newRow("9倍") << QStringLiteral("M9") << 7;
}

void SamplerTest::magnifier()
{
    QFETCH(QString, zoomItem);
    QFETCH(int, radius);

    createForm();
    control<QAction>(m_form.get(), zoomItem.toLatin1().constData())->trigger();
    QCOMPARE(PickerState.ZoomRadius, radius);
    const QPoint pointer(300, 200);
    m_fixture->sampler.movePointer(pointer);
    m_fixture->sampler.resetCounters();
    tick();

    QCOMPARE(m_fixture->sampler.pointerQueries, 1);
    QCOMPARE(m_fixture->sampler.grabs, 1);
    QCOMPARE(m_fixture->sampler.lastGrabArea, QRect(pointer - QPoint(radius, radius), QSize(2 * radius, 2 * radius)));

    const QImage view = zoomPicture();
    QCOMPARE(view.size(), QSize(125, 125));
    const int side = 2 * radius;
    for (int y = 0; y < 125; ++y) {
        for (int x = 0; x < 125; ++x) {
            const QRgb expected = (x == 62 || y == 62)
                ? Red
                : screenPixel(pointer.x() - radius + x * side / 125, pointer.y() - radius + y * side / 125);
            if (view.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("view pixel %1,%2").arg(x).arg(y)));
        }
    }
    // Plain blocks: 125 / side view pixels each, the pointer's own pixel just past the crosshair.
    QCOMPARE(view.pixel(63, 63), screenPixel(pointer.x(), pointer.y()));
    QCOMPARE(view.pixel(0, 0), screenPixel(pointer.x() - radius, pointer.y() - radius));
    QCOMPARE(view.pixel(124, 124), screenPixel(pointer.x() + radius - 1, pointer.y() + radius - 1));
    QCOMPARE(control<PictureBox>(m_form.get(), "img1")->picture().pixel(0, 0), screenPixel(pointer.x(), pointer.y()));
}

void SamplerTest::magnifierAtScreenCorner()
{
    createForm();
    m_fixture->sampler.movePointer(QPoint(0, 0));
    tick();
    QCOMPARE(m_fixture->sampler.lastGrabArea, QRect(-21, -21, 42, 42));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[0, 0]"));
    const QImage view = zoomPicture();
    QCOMPARE(view.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(view.pixel(63, 63), screenPixel(0, 0));
}

void SamplerTest::disabledMagnifierReadsOnePixel()
{
    createForm();
    m_fixture->sampler.movePointer(QPoint(50, 60));
    tick();
    QVERIFY(!zoomPicture().isNull());

    control<QAction>(m_form.get(), "Mnot")->trigger();
    QVERIFY(!PickerState.ZoomEnabled);
    QVERIFY(zoomPicture().isNull());
    m_fixture->sampler.movePointer(QPoint(51, 61));
    tick();
    QCOMPARE(m_fixture->sampler.lastGrabArea, QRect(51, 61, 1, 1));
    QVERIFY(zoomPicture().isNull());
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[51, 61]"));
    QCOMPARE(control<PictureBox>(m_form.get(), "img1")->picture().pixel(0, 0), screenPixel(51, 61));

    // "9倍" draws again from the next tick, a 14 x 14 square enlarged.
    control<QAction>(m_form.get(), "M9")->trigger();
    QVERIFY(control<QAction>(m_form.get(), "M9")->isChecked());
    QVERIFY(!control<QAction>(m_form.get(), "Mnot")->isChecked());
    tick();
    QCOMPARE(m_fixture->sampler.lastGrabArea, QRect(44, 54, 14, 14));
    QCOMPARE(zoomPicture().pixel(63, 63), screenPixel(51, 61));
    QCOMPARE(zoomPicture().pixel(62, 0), Red);
}

void SamplerTest::unreadablePixelIsWhite()
{
    createForm();
    m_fixture->sampler.readable = false;
    m_fixture->sampler.movePointer(QPoint(5, 5));
    tick();
    QCOMPARE(PickerState.CurRed, 255);
    QCOMPARE(PickerState.CurGreen, 255);
    QCOMPARE(PickerState.CurBlue, 255);
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("255,255,255"));
    QCOMPARE(control<PictureBox>(m_form.get(), "img1")->picture().pixel(3, 3), qRgb(255, 255, 255));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[5, 5]"));
}

void SamplerTest::dragMethodTicksDoNothing()
{
    createForm({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    m_fixture->sampler.movePointer(QPoint(10, 10));
    m_fixture->sampler.resetCounters();
    for (int i = 0; i < 5; ++i)
        tick();
    QCOMPARE(m_fixture->sampler.pointerQueries, 0);
    QCOMPARE(m_fixture->sampler.grabs, 0);
    QCOMPARE(m_fixture->sampler.changeQueries, 0);
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("R,G,B"));
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[X,     Y]"));
    QVERIFY(!control<PictureBox>(m_form.get(), "img1")->hasPicture());
    QVERIFY(zoomPicture().isNull());

    // Back to the hotkey method: the next tick samples although the screen reports nothing new.
    m_fixture->sampler.changed = false;
    control<QAction>(m_form.get(), "Mhotkey")->trigger();
    QCOMPARE(control<QAction>(m_form.get(), "Minfo")->text(), QStringLiteral("热键 ( Alt+C ) 取色"));
    tick();
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[10, 10]"));
}

void SamplerTest::idleTickLeavesScreenAlone()
{
    createForm();
    m_fixture->sampler.movePointer(QPoint(20, 20));
    settle();

    for (int i = 0; i < 10; ++i)
        tick();
    QCOMPARE(m_fixture->sampler.changeQueries, 10);
    QCOMPARE(m_fixture->sampler.pointerQueries, 0);
    QCOMPARE(m_fixture->sampler.grabs, 0);

    m_fixture->sampler.movePointer(QPoint(21, 22));
    tick();
    QCOMPARE(m_fixture->sampler.pointerQueries, 1);
    QCOMPARE(m_fixture->sampler.grabs, 1);
    QCOMPARE(label("lab_xy")->text(), QStringLiteral("[21, 22]"));
}

void SamplerTest::handlersMarkNextTickDue_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("notation") << QStringLiteral("notation");
    QTest::newRow("zoom") << QStringLiteral("M9");
    QTest::newRow("zoom off") << QStringLiteral("Mnot");
    QTest::newRow("capture method") << QStringLiteral("Mhotkey");
}

void SamplerTest::handlersMarkNextTickDue()
{
    QFETCH(QString, change);

    createForm();
    m_fixture->sampler.movePointer(QPoint(255, 128));
    settle();
    QCOMPARE(label("lab_rgb")->text(), QStringLiteral("255,128,0"));

    if (change == QLatin1String("notation"))
        control<QComboBox>(m_form.get(), "combox_rgb")->setCurrentIndex(1);
    else
        control<QAction>(m_form.get(), change.toLatin1().constData())->trigger();
    tick();
    QCOMPARE(m_fixture->sampler.changeQueries, 0);
    QCOMPARE(m_fixture->sampler.grabs, 1);
    if (change == QLatin1String("notation"))
        QCOMPARE(label("lab_rgb")->text(), QStringLiteral("#FF8000"));
    tick();
    QCOMPARE(m_fixture->sampler.grabs, 1);
}

CHROMAPICK_UI_TEST_MAIN(SamplerTest)
#include "tst_sampler.moc"
