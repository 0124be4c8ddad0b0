// Program start and close: the set-up order's effects, the settings read at start and written at
// close, and the two ends of a failed probe binding.
#include "UiTestSupport.h"
#include "widgets/CaptionBar.h"
#include "widgets/LiveLabel.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/PictureBox.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>

using Result = Platform::ProbeLoader::Result;

// Qt Test runs a slot ending in _data before the slot it is named after, then runs that slot once
// per row. The tests share no members: each builds its own fixture and form, so a settings file, a
// probe result or a hotkey set in one cannot reach the next.
class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setUpWithoutSettingsFile();
    void captionsFromSettings_data();
    void captionsFromSettings();
    void valuesFromSettings_data();
    void valuesFromSettings();
    void closeWritesSettings();
    void refusedWriteAtCloseIsReportedAndCloses();
    void failedProbeBindingEndsProgram_data();
    void failedProbeBindingEndsProgram();
    void onlineProbeStartsNoticeTimer();
    void hotkeyRegisteredAtStartReleasedAtClose_data();
    void hotkeyRegisteredAtStartReleasedAtClose();
    void refusedHotkeyIsSilent();
};

// Checks the defaults of a start with nothing stored. The form is examined as createForm() leaves
// it, set up but not yet shown.
void StartupTest::setUpWithoutSettingsFile()
{
    // Declared before the form, and so destroyed after it: the form's state keeps referring to the
    // fixture's sampler, as the address comparison further down shows.
    UiTestFixture fixture;
    auto form = fixture.createForm();
    const PickerState& state = form->pickerState();

    // The probe is bound once during creation, not again by a later step.
    QCOMPARE(fixture.probeLoader.probeCount(), 1);
    QCOMPARE(form->windowTitle(), QStringLiteral("Chromapick1.4.6.133"));
    QCOMPARE(control<QLabel>(form.get(), "captionTitle")->text(), QStringLiteral("Chromapick1.4.6.133"));
    QCOMPARE(form->size(), QSize(386, 246));
    QCOMPARE(form->pos(), QPoint(255, 280));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));

    // The visible client rows 0..216 end with the status bar, right below the selector row.
    QCOMPARE(control<QWidget>(form.get(), "clientView")->height(), 246 - TFormGetcolor::FrameHeight);
    // 198 + 19 = 217, so the bar fills rows 198 to 216. Its width of 433 exceeds the collapsed
    // form's 386, so its right part is cut off.
    QCOMPARE(control<PanelStatusBar>(form.get(), "StatusBar")->geometry(), QRect(0, 198, 433, 19));
    QCOMPARE(control<QWidget>(form.get(), "combox_rgb")->geometry(), QRect(5, 163, 101, 21));
    // isVisible() would be false for any child of a hidden form. isVisibleTo() tells whether the
    // bevel would appear once the form is shown.
    QVERIFY(!control<QWidget>(form.get(), "bevel")->isVisibleTo(form.get()));

    // Swatches are numbered from 1, in the object names and in the state alike. The pointer
    // comparison proves that the state refers to the very widgets found by name, img1 to img9.
    for (int n = 1; n <= 9; ++n) {
        const QByteArray name = "img" + QByteArray::number(n);
        auto* swatch = control<PictureBox>(form.get(), name.constData());
        QCOMPARE(swatch->toolTip(), QStringLiteral("调色盘") + QString::number(n));
        QCOMPARE(state.Swatches(n), swatch);
        QVERIFY(!swatch->hasPicture());
    }
    QCOMPARE(state.HotkeySwatch, 1);
    QCOMPARE(state.DragSwatch, 1);
    QCOMPARE(state.ZoomRadius, 21);
    QVERIFY(state.ZoomEnabled);
    QVERIFY(state.UpdateCheckArmed);
    // Compares addresses: the state must use the fixture's sampler itself, not another one.
    QCOMPARE(&state.ScreenDC(), &fixture.sampler);
    QVERIFY(state.SettingsFile);
    QVERIFY(form->isSetUp());
    QVERIFY(!form->isVisible());

    auto* sampling = control<QTimer>(form.get(), "TimeGetcolor");
    // Frame by frame: the first at once, then one a refresh of the screen (60 Hz for the fake).
    QVERIFY(sampling->isActive());
    QCOMPARE(sampling->interval(), 0);
    QCOMPARE(sampling->timerType(), Qt::PreciseTimer);
    // This timer comes from the fixture's clock, not from the form's children. It stays idle here
    // because the fixture's probe does not report Online unless a test asks for it.
    QVERIFY(!fixture.clock.timer(QStringLiteral("Timeads"))->isActive());

    QCOMPARE(control<QComboBox>(form.get(), "combox_rgb")->currentIndex(), 0);
    QCOMPARE(control<LiveLabel>(form.get(), "lab_rgb")->text(), QStringLiteral("R,G,B"));
    QCOMPARE(control<LiveLabel>(form.get(), "lab_xy")->text(), QStringLiteral("[X,     Y]"));
    // Reading creates no file.
    QVERIFY(!QFile::exists(fixture.settingsPath()));
}

// An empty settings list stands for no file at all. dragMethod is the reverse of the stored
// Method: 0 selects dragging, any other number the hotkey.
void StartupTest::captionsFromSettings_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("dragMethod");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("hotkeyCaption");

    const QString altCHint = QStringLiteral("热键 ( Alt+C ) 取色");
    const QString altCCaption = QStringLiteral("热键设置(Alt+C)");
    QTest::newRow("no file") << QStringList() << false << altCHint << altCCaption;
    QTest::newRow("drag method") << QStringList { QStringLiteral("[Options]"), QStringLiteral("Method=0") } << true
                                 << QStringLiteral("调色盘拖动取色") << altCCaption;
    // Only 0 means false, so 2 selects the hotkey method just as 1 does.
    QTest::newRow("2 is true") << QStringList { QStringLiteral("[Options]"), QStringLiteral("Method=2") } << false
                               << altCHint << altCCaption;
    // Text that is no number counts as absent, and the default is the hotkey method.
    QTest::newRow("abc falls back to true") << QStringList { QStringLiteral("[Options]"), QStringLiteral("Method=abc") }
                                            << false << altCHint << altCCaption;
    QTest::newRow("own hotkey") << QStringList { QStringLiteral("[Options]"), QStringLiteral("Method=1"),
        QStringLiteral("Hotkey=Shift+Ctrl+F2") }
                                << false << QStringLiteral("热键 ( Shift+Ctrl+F2 ) 取色")
                                << QStringLiteral("热键设置(Shift+Ctrl+F2)");
    // Section and key names in lower case must be found too. The row also shows that the two
    // captions are independent: the hint follows the method, while the settings item names the
    // hotkey even when dragging is chosen.
    QTest::newRow("own hotkey, drag method")
        << QStringList { QStringLiteral("[options]"), QStringLiteral("method=0"), QStringLiteral("hotkey=Ctrl+K") }
        << true << QStringLiteral("调色盘拖动取色") << QStringLiteral("热键设置(Ctrl+K)");
}

void StartupTest::captionsFromSettings()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, dragMethod);
    QFETCH(QString, hint);
    QFETCH(QString, hotkeyCaption);

    UiTestFixture fixture;
    // The file has to exist before createForm(), because the settings are read while the form is
    // being set up.
    if (!settings.isEmpty())
        fixture.writeSettings(settings);
    auto form = fixture.createForm();

    // The two method items exclude each other, so both are checked: a start that ticked both or
    // neither would fail.
    QCOMPARE(control<QAction>(form.get(), "MDrag")->isChecked(), dragMethod);
    QCOMPARE(control<QAction>(form.get(), "Mhotkey")->isChecked(), !dragMethod);
    QCOMPARE(control<QAction>(form.get(), "Minfo")->text(), hint);
    QCOMPARE(control<QAction>(form.get(), "MSethotkey")->text(), hotkeyCaption);
}

// position is where the window opens, storedLeft what closing writes back. They differ when the
// window had to be moved onto the screen. The window is 386 by 246 and is moved just far enough to
// fit whole: Top=5000 becomes 554, as 554 + 246 = 800, and Left=40000 becomes 414, as 414 + 386 =
// 800.
void StartupTest::valuesFromSettings_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("notation");
    QTest::addColumn<int>("storedLeft");

    // Hexadecimal 0x20 is 32. Top is absent and keeps its default of 280.
    QTest::newRow("hexadecimal left") << QStringList { QStringLiteral("[Form]"), QStringLiteral("Left=0x20") }
                                      << QPoint(32, 280) << 0 << 32;
    // A window that would show on no monitor opens on the nearest one's edge; the stored values stay.
    QTest::newRow("negative, off the screen")
        << QStringList { QStringLiteral("[Form]"), QStringLiteral("Left=-500"), QStringLiteral("Top=5000") }
        << QPoint(0, 554) << 0 << -500;
    // From -300 a width of 386 still leaves 86 columns on the screen, so the position is used
    // unchanged.
    QTest::newRow("partly on the screen")
        << QStringList { QStringLiteral("[Form]"), QStringLiteral("Left=-300"), QStringLiteral("Top=500") }
        << QPoint(-300, 500) << 0 << -300;
    // A trailing unit, an empty value and a word each give the default: 255, 280 and the first
    // notation. Closing then stores the default 255 in place of the unreadable text.
    QTest::newRow("unreadable numbers") << QStringList { QStringLiteral("[Form]"), QStringLiteral("Left=12px"),
        QStringLiteral("Top="), QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=HEX") }
                                        << QPoint(255, 280) << 0 << 255;
    QTest::newRow("HSV/HSB") << QStringList { QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=5") }
                             << QPoint(255, 280) << 5 << 255;
    // An index past the last entry leaves the box without a selection, which is index -1. Closing
    // writes that -1, and the next row proves that it reads back the same way.
    QTest::newRow("index 9 selects nothing")
        << QStringList { QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=9") } << QPoint(255, 280) << -1
        << 255;
    QTest::newRow("index -1 selects nothing")
        << QStringList { QStringLiteral("[Options]"), QStringLiteral("ComboxIndex=-1") } << QPoint(255, 280) << -1
        << 255;
    // Beyond X's 16-bit positions and off the screen: on its nearest edge, the stored value stays.
    QTest::newRow("beyond 16 bits") << QStringList { QStringLiteral("[Form]"), QStringLiteral("Left=40000"),
        QStringLiteral("Top=-40000") }
                                    << QPoint(414, 0) << 0 << 40000;
}

void StartupTest::valuesFromSettings()
{
    QFETCH(QStringList, settings);
    QFETCH(QPoint, position);
    QFETCH(int, notation);
    QFETCH(int, storedLeft);

    UiTestFixture fixture;
    fixture.writeSettings(settings);
    auto form = fixture.createForm();

    QCOMPARE(form->pos(), position);
    QCOMPARE(form->size(), QSize(386, 246));
    QCOMPARE(control<QComboBox>(form.get(), "combox_rgb")->currentIndex(), notation);

    // Closing writes the settings even though the form was never shown.
    form->close();
    const Chromapick::IniFile settingsFile(fixture.settingsPath().toStdString());
    // The default "missing" can equal no number, so rows whose file had no ComboxIndex pass only
    // if closing wrote one.
    QCOMPARE(settingsFile.ReadString("Options", "ComboxIndex", "missing"), std::to_string(notation));
    // Read as a number, so the check does not depend on whether the value is written in decimal or
    // hexadecimal.
    QCOMPARE(settingsFile.ReadInteger("Form", "Left", 0), storedLeft);
}

// Changes position, notation and method, closes, and checks the file before a second form reads it
// back.
void StartupTest::closeWritesSettings()
{
    UiTestFixture fixture;
    {
        // The inner block destroys the first form before the file is read and before the second
        // form is made on the same fixture.
        auto form = fixture.createForm();
        form->show();
        form->move(300, 400);
        control<QComboBox>(form.get(), "combox_rgb")->setCurrentIndex(3);
        control<QAction>(form.get(), "MDrag")->trigger();
        control<QAction>(form.get(), "N7")->trigger();
        QVERIFY(!form->isVisible());
    }
    const QString text = fixture.readSettings();
    // Alt+C is in force by default, yet closing must not write it: the file gets no Hotkey entry
    // when the user has not chosen one.
    QVERIFY2(!text.contains(QStringLiteral("Hotkey"), Qt::CaseInsensitive), qPrintable(text));
    const Chromapick::IniFile settings(fixture.settingsPath().toStdString());
    // The empty defaults make a key that was not written fail the comparison.
    QCOMPARE(settings.ReadString("Form", "Left", ""), std::string("300"));
    QCOMPARE(settings.ReadString("Form", "Top", ""), std::string("400"));
    QCOMPARE(settings.ReadString("Options", "Method", ""), std::string("0"));
    QCOMPARE(settings.ReadString("Options", "ComboxIndex", ""), std::string("3"));
    QVERIFY(fixture.errorBoxes.isEmpty());

    // The next start comes back there, collapsed and with the drag method, whatever the size was.
    auto next = fixture.createForm();
    QCOMPARE(next->pos(), QPoint(300, 400));
    QCOMPARE(next->size(), QSize(386, 246));
    QVERIFY(control<QAction>(next.get(), "MDrag")->isChecked());
    QCOMPARE(control<QComboBox>(next.get(), "combox_rgb")->currentIndex(), 3);
}

// A failed write must be reported once and must not keep the window open.
void StartupTest::refusedWriteAtCloseIsReportedAndCloses()
{
    UiTestFixture fixture;
    // A configuration "folder" that is a regular file refuses every write, even to root.
    const QString blocker = fixture.configDir() + QStringLiteral("/not-a-folder");
    // Opening for writing creates the empty file; nothing needs to be in it.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Has to come before createForm(), so that the form takes its settings path from below the
    // blocker. The path in the expected message confirms that it did.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));

    auto form = fixture.createForm();
    form->show();
    // close() returns true only if the form accepted the close event, so the failed write did not
    // veto it.
    QVERIFY(form->close());

    const QString settingsFile = blocker + QStringLiteral("/Chromapick.ini");
    // Comparing the whole list also proves that there was no second box, for instance one per
    // refused value.
    QCOMPARE(
        fixture.errorBoxes, QStringList { QStringLiteral("Unable to write to ") + settingsFile + QLatin1Char('.') });
    QVERIFY(!form->isVisible());
}

void StartupTest::failedProbeBindingEndsProgram_data()
{
    QTest::addColumn<Result>("result");
    QTest::newRow("library missing") << Result::LibraryMissing;
    QTest::newRow("export missing") << Result::ExportMissing;
}

// Both failures must stop the set-up at the same point and let the program end normally with exit
// code 0.
void StartupTest::failedProbeBindingEndsProgram()
{
    QFETCH(Result, result);

    UiTestFixture fixture;
    // A recognisable Left: had the settings been applied, the form would stand at (32, 280), which
    // is checked below.
    fixture.writeSettings({ QStringLiteral("[Form]"), QStringLiteral("Left=0x20") });
    // Kept to prove at the end that closing a form that was never set up leaves the user's file
    // untouched.
    const QString before = fixture.readSettings();
    // The result must be chosen before createForm(), since the binding happens during creation.
    fixture.probeLoader.setResult(result);
    auto form = fixture.createForm();

    // Nothing after the binding ran: no settings, no sampling, no collapse, no version in the caption.
    QVERIFY(!form->pickerState().SettingsFile);
    QVERIFY(!form->isSetUp());
    // registerCalls() lists attempts, so this excludes a refused registration as well as a
    // successful one.
    QVERIFY(fixture.hotkey.registerCalls().empty());
    QCOMPARE(form->windowTitle(), QStringLiteral("Chromapick"));
    QVERIFY(form->pos() != QPoint(32, 280));
    QVERIFY(!control<QTimer>(form.get(), "TimeGetcolor")->isActive());
    QVERIFY(!fixture.clock.timer(QStringLiteral("Timeads"))->isActive());

    // The program ends at the first turn of its event loop.
    form->show();
    // Without the watchdog a program that failed to end would hang the test. After 5 seconds it
    // leaves the loop with 99, which the comparison with 0 reports as a failure.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    form->close();
    QCOMPARE(fixture.readSettings(), before);
    QVERIFY(fixture.errorBoxes.isEmpty());
}

// Only the start of the timer is tested: it must run with 10000 ms, ten seconds, while the form
// still has its collapsed size.
void StartupTest::onlineProbeStartsNoticeTimer()
{
    UiTestFixture fixture;
    fixture.probeLoader.setResult(Result::Online);
    auto form = fixture.createForm();
    Platform::Timer* notice = fixture.clock.timer(QStringLiteral("Timeads"));
    QVERIFY(notice->isActive());
    QCOMPARE(notice->interval(), std::chrono::milliseconds(10000));
    QCOMPARE(form->size(), QSize(386, 246));
}

// The rows give the modifiers and key code expected at the platform: 0x43 for C, 0x71 for F2.
void StartupTest::hotkeyRegisteredAtStartReleasedAtClose_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<unsigned>("modifiers");
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+C by default") << QStringList() << ShortCut::ModAlt << 0x43;
    // The parentheses are needed because << binds more tightly than |.
    QTest::newRow("own hotkey") << QStringList { QStringLiteral("[Options]"), QStringLiteral("Hotkey=Shift+Ctrl+F2") }
                                << (ShortCut::ModShift | ShortCut::ModControl) << 0x71;
    // Choosing the drag method does not switch the hotkey off; it is registered all the same.
    QTest::newRow("drag method registers too")
        << QStringList { QStringLiteral("[Options]"), QStringLiteral("Method=0") } << ShortCut::ModAlt << 0x43;
}

void StartupTest::hotkeyRegisteredAtStartReleasedAtClose()
{
    QFETCH(QStringList, settings);
    QFETCH(unsigned, modifiers);
    QFETCH(int, key);

    UiTestFixture fixture;
    if (!settings.isEmpty())
        fixture.writeSettings(settings);
    auto form = fixture.createForm();
    // Taken before closing, which resets it to 0, the value for no registered hotkey.
    const std::uint32_t id = form->pickerState().HotkeyAtom();
    QVERIFY(id != 0);
    using Registration = Platform::FakeGlobalHotkey::Registration;
    // The key column is an int, and brace initialisation does not allow narrowing it without the
    // cast.
    const Registration expected { modifiers, static_cast<std::uint16_t>(key) };
    QCOMPARE(fixture.hotkey.registered().size(), std::size_t(1));
    QVERIFY(fixture.hotkey.registered().at(id) == expected);

    form->show();
    QVERIFY(form->close());
    // Exactly one release: closing must neither forget the hotkey nor give it back twice.
    QCOMPARE(fixture.hotkey.unregisterCount(), 1);
    QVERIFY(fixture.hotkey.registered().empty());
    QCOMPARE(form->pickerState().HotkeyAtom(), 0u);
}

// A combination that is refused at start is tried once, and the set-up still completes without an
// error box.
void StartupTest::refusedHotkeyIsSilent()
{
    UiTestFixture fixture;
    fixture.hotkey.setRefuse(true);
    auto form = fixture.createForm();
    QCOMPARE(fixture.hotkey.registerCalls().size(), std::size_t(1));
    QVERIFY(fixture.hotkey.registered().empty());
    QVERIFY(form->isSetUp());
    QVERIFY(fixture.errorBoxes.isEmpty());
}

CHROMAPICK_UI_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
