// The pick mode through the main window, with a pick session the test grants, presses and loses: the steps
// move the pointer and the live view follows them in either capture method, captures go into the list as the
// hotkey's do, the mode ends without a capture when cancelled, lost or refused, and its own hotkey comes from
// the settings file.
#include "UiTestSupport.h"
#include "ui/capture/PickMode.h"
#include "widgets/LiveLabel.h"

#include <QAction>
#include <QListView>
#include <QTimer>

namespace {

using PickModeRules::Action;
using PickModeRules::Step;

constexpr int ScreenWidth = 64;
constexpr int ScreenHeight = 48;

QRgb pixelAt(int x, int y)
{
    return qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 91) & 0xFF, (x * 73 ^ y * 29) & 0xFF);
}

QString rgbText(QRgb colour)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

} // namespace

class PickModeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stepsMoveThePointerAndCapture_data();
    void stepsMoveThePointerAndCapture();
    void wheelStepsTheZoomAndTheSquare();
    void endsWithoutCapture();
    void hotkeyFromTheSettingsFile();

private:
    Platform::FakePickSession& session() { return m_fixture->pickSession; }
    PickerState& state() { return m_form->pickerState(); }
    void createForm();
    void startMode();
    void tick() { invokeSlot(m_form.get(), "TimeGetcolorTimer"); }
    QString liveText() { return control<LiveLabel>(m_form.get(), "lab_rgb")->text(); }
    QString coordinates() { return control<LiveLabel>(m_form.get(), "lab_xy")->text(); }
    int rows() { return control<QListView>(m_form.get(), "ListBox")->model()->rowCount(); }
    QString row(int n)
    {
        auto* model = control<QListView>(m_form.get(), "ListBox")->model();
        return model->index(n, 0).data().toString();
    }

    std::unique_ptr<UiTestFixture> m_fixture;
    std::unique_ptr<TFormGetcolor> m_form;
};

void PickModeTest::init()
{
    m_fixture = std::make_unique<UiTestFixture>();
    QImage screen(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            screen.setPixel(x, y, pixelAt(x, y));
    m_fixture->sampler.setScreen(screen);
    m_fixture->sampler.setPointer(QPoint(20, 30));
}

void PickModeTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
}

void PickModeTest::createForm()
{
    m_form = m_fixture->createForm();
    control<QTimer>(m_form.get(), "TimeGetcolor")->stop();
}

void PickModeTest::startMode()
{
    control<QAction>(m_form.get(), "MPickMode")->trigger();
    QVERIFY(session().isActive());
    session().grant();
}

void PickModeTest::stepsMoveThePointerAndCapture_data()
{
    QTest::addColumn<bool>("dragMethod");
    QTest::newRow("hotkey method") << false;
    QTest::newRow("drag method") << true;
}

void PickModeTest::stepsMoveThePointerAndCapture()
{
    QFETCH(bool, dragMethod);
    createForm();
    if (dragMethod)
        control<QAction>(m_form.get(), "MDrag")->trigger();
    startMode();
    QCOMPARE(liveText(), rgbText(pixelAt(20, 30)));

    session().press({ Action::Move, 1, 0, 0 });
    QCOMPARE(m_fixture->sampler.pointerPosition(), QPoint(21, 30));
    QCOMPARE(coordinates(), QStringLiteral("[21, 30]"));
    QCOMPARE(liveText(), rgbText(pixelAt(21, 30)));
    session().press({ Action::Move, 0, -10, 0 });
    QCOMPARE(liveText(), rgbText(pixelAt(21, 20)));

    // A mouse move during the mode: the ticks follow it in the drag method too.
    m_fixture->sampler.setPointer(QPoint(5, 6));
    tick();
    QCOMPARE(liveText(), rgbText(pixelAt(5, 6)));

    session().press({ Action::CaptureAndStay, 0, 0, 0 });
    QCOMPARE(rows(), 1);
    QCOMPARE(row(0), rgbText(pixelAt(5, 6)));
    QVERIFY(session().holdsGrabs());
    QCOMPARE(state().HotkeySwatch, 2);

    session().press({ Action::Move, -1, 0, 0 });
    session().press({ Action::Capture, 0, 0, 0 });
    QCOMPARE(rows(), 2);
    QCOMPARE(row(0), rgbText(pixelAt(4, 6)));
    QVERIFY(!session().isActive());

    // After the mode the drag method's live view rests again; the hotkey method's goes on.
    m_fixture->sampler.setPointer(QPoint(30, 30));
    tick();
    QCOMPARE(liveText() == rgbText(pixelAt(30, 30)), !dragMethod);
}

void PickModeTest::wheelStepsTheZoomAndTheSquare()
{
    createForm();
    startMode();
    session().press({ Action::Zoom, 0, 0, 2 });
    QCOMPARE(state().ZoomRadius, 10); // 6x
    session().press({ Action::Area, 0, 0, 1 });
    QCOMPARE(state().AverageSide, 3);
    session().press({ Action::Area, 0, 0, -1 });
    session().press({ Action::Zoom, 0, 0, -1 });
    QCOMPARE(state().AverageSide, 1);
    QCOMPARE(state().ZoomRadius, 16); // 4x
    QVERIFY(session().holdsGrabs());
}

void PickModeTest::endsWithoutCapture()
{
    createForm();
    startMode();
    session().press({ Action::Cancel, 0, 0, 0 });
    QVERIFY(!session().isActive());

    startMode();
    session().lose();
    QVERIFY(!session().isActive());
    // The mode can start again once the display is back.
    startMode();
    QCOMPARE(session().beginCount(), 3);
    session().press({ Action::Cancel, 0, 0, 0 });
    QCOMPARE(rows(), 0);
    QVERIFY(m_fixture->messageBoxes.shown.isEmpty());

    session().refuseNextBegin(Platform::PickSession::Refusal::KeyboardHeld);
    control<QAction>(m_form.get(), "MPickMode")->trigger();
    QCOMPARE(m_fixture->messageBoxes.shown.size(), 1);
    QCOMPARE(
        m_fixture->messageBoxes.shown[0].message.text, QStringLiteral("另一个程序正占用键盘，无法进入精确取色模式。"));
    QCOMPARE(rows(), 0);

    // Closing the window in the mode lets the grabs go.
    session().refuseNextBegin(std::nullopt);
    startMode();
    m_form->close();
    QVERIFY(!session().isActive());
}

void PickModeTest::hotkeyFromTheSettingsFile()
{
    constexpr unsigned CtrlAlt = ShortCut::ModControl | ShortCut::ModAlt;
    constexpr std::uint16_t KeyP = 0x50;
    createForm();
    QVERIFY(!m_fixture->hotkey.pressCombination(CtrlAlt, KeyP));
    m_form.reset();

    m_fixture->writeSettings({ QStringLiteral("[Precision]"), QStringLiteral("PickModeHotkey=Ctrl+Alt+P") });
    createForm();
    QVERIFY(m_fixture->hotkey.pressCombination(CtrlAlt, KeyP));
    QVERIFY(session().isActive());
    QCOMPARE(rows(), 0);
    m_form->close();
    QVERIFY(!m_fixture->hotkey.pressCombination(CtrlAlt, KeyP));
}

QTEST_MAIN(PickModeTest)
#include "tst_pickmode.moc"
