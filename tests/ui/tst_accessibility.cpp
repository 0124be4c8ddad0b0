// The contrast of selected rows in the status bar, the nearest colour name of a row, and the magnifier and
// swatches as a colour-vision deficiency shows them.
#include "UiTestSupport.h"
#include "core/color/ContrastText.h"
#include "core/color/VisionSimulation.h"
#include "widgets/LiveLabel.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QListView>
#include <QTimer>

namespace {

constexpr QPoint Pointer(100, 100);
constexpr unsigned AltKey = 1; // ShortCut::ModAlt
constexpr std::uint16_t KeyC = 0x43;
// The index of the status bar panel that shows the contrast over its own text.
constexpr int ContrastPanel = 2;

// A screen whose every pixel near the pointer differs from its neighbours.
QRgb screenPixel(int x, int y)
{
    // One step in x moves red by 37 and one in y moves green by 53, so a sample that is one pixel
    // off shows up. At (100, 100) the result is red 116, green 180, blue 8; one pixel to the
    // right, red is 153.
    return qRgb((x * 37) % 256, (y * 53) % 256, (x * 11 + y * 7) % 256);
}

// Drops the alpha and goes channel by channel, so that no code here depends on how TColor orders
// its bytes.
ExColor::TColor toColor(QRgb rgb)
{
    return ExColor::MakeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, so no window or settings
// carry over. The tests call createForm() themselves, because one of them must set the screen
// first.
class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void ctrlClickOnTwoRowsShowsTheirContrast();
    void oneRowIsComparedWithTheLiveColour();
    void rowHintNamesTheNearestColour();
    void simulatedMagnifierAndSwatchesKeepRealValues();

private:
    void createForm();
    // Takes one live sample by hand, in place of the timer that createForm() stops.
    void tick() { invokeSlot(m_form.get(), "TimeGetcolorTimer"); }
    void capture(QRgb colour);
    void click(int row, Qt::KeyboardModifiers modifiers);
    QListView* list() { return control<QListView>(m_form.get(), "ListBox"); }
    PanelStatusBar* bar() { return control<PanelStatusBar>(m_form.get(), "StatusBar"); }
    QString panelShown() { return bar()->shownText(ContrastPanel).text; }

    std::unique_ptr<UiTestFixture> m_fixture;
    // Declared after the fixture, so it is also destroyed before it.
    std::unique_ptr<TFormGetcolor> m_form;
};

void AccessibilityTest::init()
{
    m_fixture = std::make_unique<UiTestFixture>();
    m_fixture->sampler.setPointer(Pointer);
}

void AccessibilityTest::cleanup()
{
    // The form was built on the fixture's fakes, so it has to go first.
    m_form.reset();
    m_fixture.reset();
}

void AccessibilityTest::createForm()
{
    m_form = m_fixture->createForm();
    // With the timer running, a sample could arrive between two checks and change the live colour.
    control<QTimer>(m_form.get(), "TimeGetcolor")->stop();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void AccessibilityTest::capture(QRgb colour)
{
    // Paints the square from (70, 70) to (129, 129), which leaves a margin around the area the
    // magnifier shows. The new row goes in at the top, so the latest capture is row 0.
    m_fixture->sampler.fill(QRect(Pointer - QPoint(30, 30), QSize(60, 60)), colour);
    QVERIFY(m_fixture->hotkey.pressCombination(AltKey, KeyC));
}

void AccessibilityTest::click(int row, Qt::KeyboardModifiers modifiers)
{
    // visualRect() gives viewport coordinates, so the click is sent to the viewport and not to the
    // list itself.
    const QRect rect = list()->visualRect(list()->model()->index(row, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void AccessibilityTest::ctrlClickOnTwoRowsShowsTheirContrast()
{
    createForm();
    capture(0xFF767676);
    capture(0xFF000000);
    capture(0xFFFFFFFF); // rows: white, black, #767676
    // The panel's own text, which the contrast must cover without overwriting it.
    bar()->setPanelText(ContrastPanel, QStringLiteral("notice"));

    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    QCOMPARE(list()->selectionModel()->selectedRows().size(), 2);
    // White against #767676 is 1.05 / 0.231, about 4.54. That just passes the 4.5 needed for AA
    // body text and AAA large text, but not the 7 for AAA body text.
    QCOMPARE(panelShown(), QStringLiteral("4.54:1 正文AA 大字AAA"));
    const QString toolTip = bar()->panelOverlayToolTip(ContrastPanel);
    QVERIFY2(toolTip.startsWith(QStringLiteral("所选两行 #FFFFFF 与 #767676 的对比度：4.54:1\n")), qPrintable(toolTip));
    QVERIFY2(toolTip.contains(QStringLiteral("正文：AA 合格，AAA 不合格")), qPrintable(toolTip));
    QCOMPARE(bar()->accessibleDescription(), toolTip);

    // Another pair; a notice arriving meanwhile stays underneath.
    click(2, Qt::ControlModifier);
    // The Ctrl+click before this one took row 2 out, so white and black are now selected: 1.05 /
    // 0.05 = 21, the highest ratio possible.
    click(1, Qt::ControlModifier);
    bar()->setPanelText(ContrastPanel, QStringLiteral("newer notice"));
    QCOMPARE(panelShown(), QStringLiteral("21.00:1 正文AAA 大字AAA"));

    // A third row is one too many: the panel's own text shows again, and so it does with no row.
    click(2, Qt::ControlModifier);
    QCOMPARE(panelShown(), QStringLiteral("newer notice"));
    QVERIFY(bar()->panelOverlayToolTip(ContrastPanel).isEmpty());
    list()->clearSelection();
    QCOMPARE(panelShown(), QStringLiteral("newer notice"));

    // Clearing the list drops the selection and the contrast with it.
    click(0, Qt::NoModifier);
    click(1, Qt::ControlModifier);
    // Makes sure the contrast is showing, or the check after the clearing would prove nothing.
    QVERIFY(panelShown() != QStringLiteral("newer notice"));
    invokeSlot(m_form.get(), "MclearClick");
    QCOMPARE(panelShown(), QStringLiteral("newer notice"));
}

void AccessibilityTest::oneRowIsComparedWithTheLiveColour()
{
    createForm();
    capture(0xFF767676);
    click(0, Qt::NoModifier);
    // The last sample was the capture's own: the row against itself.
    QCOMPARE(panelShown(), QStringLiteral("1.00:1 正文× 大字×"));

    // The row stays selected throughout, so a new sample alone must refresh the panel and its tool
    // tip.
    for (const QRgb live : { 0xFFFFFFFFu, 0xFF000000u, 0xFF3366CCu }) {
        m_fixture->sampler.fill(QRect(Pointer - QPoint(30, 30), QSize(60, 60)), live);
        tick();
        // The bytes of 0x767676 are equal, so the literal means the same grey in either byte
        // order.
        QCOMPARE(panelShown(), QString::fromStdString(ContrastText::panelText(0x767676, toColor(live))));
        QVERIFY(
            bar()
                ->panelOverlayToolTip(ContrastPanel)
                .contains(QStringLiteral("与实时颜色 ") + QString::fromStdString(ExColor::ColorToHTML(toColor(live)))));
    }
    m_fixture->sampler.fill(QRect(Pointer - QPoint(30, 30), QSize(60, 60)), 0xFFFFFFFF);
    tick();
    // A fixed text this time: the loop takes its expected value from ContrastText and would not
    // notice a mistake there.
    QCOMPARE(panelShown(), QStringLiteral("4.54:1 正文AA 大字AAA"));
}

void AccessibilityTest::rowHintNamesTheNearestColour()
{
    createForm();
    capture(0xFFFF0001);
    capture(0xFF00FFFF);
    const auto hint = [this](int row) { return list()->model()->index(row, 0).data(Qt::ToolTipRole).toString(); };
    QCOMPARE(hint(0), QStringLiteral("颜色名称：aqua（完全相同）"));
    // #FF0001 is one step of blue away from pure red, so the difference is above zero but below
    // one; the further decimals are left open.
    QVERIFY2(hint(1).startsWith(QStringLiteral("最接近的颜色名称：red,色差(CIEDE2000)：0.")), qPrintable(hint(1)));
}

void AccessibilityTest::simulatedMagnifierAndSwatchesKeepRealValues()
{
    QImage pattern(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, screenPixel(x, y));
    // Set before the form exists, so that its first sample already sees the pattern.
    m_fixture->sampler.setScreen(pattern);
    createForm();

    for (const auto& info : VisionSimulation::VisionKinds) {
        // The actions are found by name, "Mvision_" plus the kind's cliName. The temporary string
        // lives until trigger() has returned.
        control<QAction>(m_form.get(), ("Mvision_" + std::string(info.cliName)).c_str())->trigger();
        tick();
        const QImage view = control<PictureBox>(m_form.get(), "img_zoom")->picture();
        QCOMPARE(view.size(), QSize(125, 125));
        // The view shows 2 * 21 = 42 screen pixels across 125 view pixels, a scale of about 2.98.
        constexpr int Radius = 21; // "3倍"
        int compared = 0;
        for (int y = 0; y < view.height(); ++y) {
            for (int x = 0; x < view.width(); ++x) {
                if (x == view.width() / 2 || y == view.height() / 2)
                    continue; // the crosshair
                // Maps a view pixel back to its screen pixel with the division rounded down: x
                // from 0 to 2 gives 79, x = 3 gives 80 and x = 124 gives 120.
                const QPoint screen = Pointer - QPoint(Radius, Radius)
                    + QPoint(x * 2 * Radius / view.width(), y * 2 * Radius / view.height());
                const ExColor::TColor expected
                    = VisionSimulation::simulateVision(toColor(screenPixel(screen.x(), screen.y())), info.kind);
                // Compared by hand so that a failure names the pixel and the kind of vision.
                if (toColor(view.pixel(x, y)) != expected)
                    QFAIL(qPrintable(
                        QStringLiteral("view pixel %1,%2 under %3")
                            .arg(x)
                            .arg(y)
                            .arg(QLatin1String(info.cliName.data(), static_cast<qsizetype>(info.cliName.size())))));
                ++compared;
            }
        }
        // One row and one column of 125 belong to the crosshair, leaving 124 each way. The count
        // shows that the loop really compared them.
        QCOMPARE(compared, 124 * 124);
        // The crosshair stays red; the live swatch is simulated, the value label is not.
        QCOMPARE(view.pixel(62, 10), 0xFFFF0000u);
        const QRgb real = screenPixel(Pointer.x(), Pointer.y());
        QCOMPARE(toColor(control<PictureBox>(m_form.get(), "img1")->picture().pixel(10, 10)),
            VisionSimulation::simulateVision(toColor(real), info.kind));
        QCOMPARE(control<LiveLabel>(m_form.get(), "lab_rgb")->text(),
            QString::fromStdString(ExColor::ColorToRgbText(toColor(real))));
    }

    // A capture under a simulation keeps the real colour; its swatch shows again as seen normally.
    control<QAction>(m_form.get(), "Mvision_protanopia")->trigger();
    tick();
    const QRgb real = screenPixel(Pointer.x(), Pointer.y());
    // The hotkey is pressed directly, because capture() would paint one flat colour over the
    // pattern.
    QVERIFY(m_fixture->hotkey.pressCombination(AltKey, KeyC));
    QCOMPARE(list()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>().rgb(), real);
    QCOMPARE(
        list()->model()->index(0, 0).data().toString(), QString::fromStdString(ExColor::ColorToRgbText(toColor(real))));
    const QImage seenSwatch = control<PictureBox>(m_form.get(), "img1")->picture();
    QCOMPARE(toColor(seenSwatch.pixel(10, 10)),
        VisionSimulation::simulateVision(toColor(real), VisionSimulation::VisionKind::Protanopia));
    // No tick follows, so the swatch must be redrawn from the kept real colour as soon as the
    // simulation is switched off.
    control<QAction>(m_form.get(), "Mvision_none")->trigger();
    QCOMPARE(control<PictureBox>(m_form.get(), "img1")->picture().pixel(10, 10), real);
}

// The class with Q_OBJECT sits in a .cpp file, so the moc output has to be included after it.
CHROMAPICK_UI_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
