// The hotkey dialog over a set-up main window with the fake hotkey service: its layout and place, what OK,
// 取消 and the close box do to the settings, the captions and the registration, and a refused combination;
// the pick mode's hotkey dialog, with none allowed and the capture hotkey's combination refused.
#include "UiTestSupport.h"
#include "platform/fakes/FakeWindowManagerHints.h"
#include "ui/capture/HotKeyField.h"
#include "ui/capture/Hotkey.h"
#include "ui/capture/PickModeHotkey.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Registration = Platform::FakeGlobalHotkey::Registration;

constexpr Registration AltC { 1, 0x43 };
constexpr Registration ShiftCtrlK { 6, 0x4B };
constexpr Registration CtrlAltP { 3, 0x50 };
constexpr Registration ShiftCtrlO { 6, 0x4F };

// A set-up main window and its hotkey dialog, as the program creates them.
struct DialogFixture {
    // `heldAtStart`: combinations that another program holds before the program starts.
    // `kind`: the dialog of the capture hotkey or the pick mode's, each wired as the program wires it.
    explicit DialogFixture(const QStringList& settings = {}, const std::vector<Registration>& heldAtStart = {},
        TFormHotkey::Kind kind = TFormHotkey::Kind::Capture)
    {
        if (!settings.isEmpty())
            fixture.writeSettings(settings);
        for (const Registration& held : heldAtStart)
            fixture.hotkey.holdElsewhere(held);
        form = fixture.createForm();
        if (kind == TFormHotkey::Kind::Capture) {
            dialog = std::make_unique<TFormHotkey>(*form, form->pickerState().hotkey(), windowManager);
            dialog->showPressesOf(form->pickerState().pickModeHotkey());
            FormHotkey = dialog.get();
        } else {
            dialog = std::make_unique<TFormHotkey>(*form, form->pickerState().pickModeHotkey(), windowManager, kind);
            dialog->showPressesOf(form->pickerState().hotkey());
            form->setPickModeHotkeyDialog(dialog.get());
        }
    }
    ~DialogFixture() { FormHotkey = nullptr; }
    DialogFixture(const DialogFixture&) = delete;
    DialogFixture& operator=(const DialogFixture&) = delete;

    HotKeyField* field() const { return control<HotKeyField>(dialog.get(), "HotKey1"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(dialog.get(), name); }
    QString menuText(const char* name) const { return control<QAction>(form.get(), name)->text(); }
    // Opens the dialog as the menu does, without blocking the test.
    void open() const
    {
        // open() returns at once, where exec() would wait for the dialog to close. A failing
        // QVERIFY leaves just this helper: the failure is recorded, but the calling test runs on.
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // The key event goes straight to the field, whatever has the focus, and does not pass through
    // the fake hotkey service. Tests of a grabbed combination use pressCombination() instead.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) const { QTest::keyClick(field(), key, modifiers); }
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Members are destroyed in reverse order: the dialog goes before the form and the window
    // manager hints it was given, and the fixture with the fake services goes last.
    UiTestFixture fixture;
    Platform::FakeWindowManagerHints windowManager;
    std::unique_ptr<TFormGetcolor> form;
    std::unique_ptr<TFormHotkey> dialog;
};

// The text and icon of the message box that opens during `action`, closed with its OK button.
struct SeenBox {
    QString caption;
    QString text;
    MessageBoxes::Icon icon = MessageBoxes::Icon::Information;
    int count = 0;
};

// The fake keeps a list of the messages shown, so those added during `action` are the ones from
// index `before` on. With none, the count stays 0 and the texts empty; with two, the count is 2
// and the texts are those of the second. `action` has to show its boxes before it returns, as
// later ones are missed.
SeenBox closeMessageBoxesDuring(const FakeMessageBoxes& boxes, const std::function<void()>& action)
{
    const qsizetype before = boxes.shown.size();
    action();
    SeenBox seen;
    for (qsizetype n = before; n < boxes.shown.size(); ++n) {
        const MessageBoxes::Message& box = boxes.shown.at(n).message;
        // The old count is read before the assignment replaces the whole struct, so it goes up by
        // one for each box.
        seen = { box.caption, box.text, box.icon, seen.count + 1 };
    }
    return seen;
}

} // namespace

class HotkeyDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void designedLayout();
    void centredOnTheMainWindow_data();
    void centredOnTheMainWindow();
    void menuOpensItModallyWithTheStoredCombination();
    void okStoresShowsAndRegisters_data();
    void okStoresShowsAndRegisters();
    void okInTheDragMethodKeepsTheDragHint();
    void cancelAndCloseBoxChangeNothing_data();
    void cancelAndCloseBoxChangeNothing();
    void enterAndEscPressNoButton();
    void refusedCombinationKeepsTheOldOne();
    void refusedWhileTheOldOneIsNotInForce();
    void lostGrabIsShownUntilItComesBack();
    void refusedWriteKeepsTheOldHotkey();
    void fixedDialogBorder();
    void registeredCombinationPressedIntoTheField_data();
    void registeredCombinationPressedIntoTheField();
    void desktopBindingNote();
    void desktopTriggerIsShownAndFollowed();
    void pickModeItemOpensItsDialog();
    void pickModeHotkeySetAndCleared();
    void pickModeHotkeyRefused_data();
    void pickModeHotkeyRefused();
    void pickModeFollowsTheDesktop();
    void pickModeFieldShowsTheGrabbedPresses();
    void captureHotkeyRefusesThePickModes_data();
    void captureHotkeyRefusesThePickModes();
};

namespace {

// The pick mode's hotkey dialog; `stored`: the pick mode's hotkey in the settings file, none when empty.
struct PickModeDialog : DialogFixture {
    explicit PickModeDialog(const QString& stored = {}, const std::vector<Registration>& heldAtStart = {})
        : DialogFixture(stored.isEmpty()
                ? QStringList {}
                : QStringList { QStringLiteral("[Precision]"), QStringLiteral("PickModeHotkey=") + stored },
            heldAtStart, TFormHotkey::Kind::PickMode)
    {
    }
    bool pickModeStartsOn(Registration combination)
    {
        const bool pressed = fixture.hotkey.pressCombination(combination.modifiers, combination.virtualKey);
        const bool started = fixture.pickSession.isActive();
        fixture.pickSession.end();
        return pressed && started;
    }
};

} // namespace

// The dialog is never opened here, so its sizes, texts and places have to be complete once it is
// constructed.
void HotkeyDialogTest::designedLayout()
{
    DialogFixture f;
    TFormHotkey& dialog = *f.dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("热键设置"));
    QCOMPARE(control<QLabel>(&dialog, "captionTitle")->text(), QStringLiteral("热键设置"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QWidget* client = control<QWidget>(&dialog, "clientView");
    QCOMPARE(client->size(), QSize(155, 113));
    // The client view plus the frame: 155 + 4 = 159 and 113 + 29 = 142.
    QCOMPARE(dialog.size(), QSize(159, 142));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    auto* label = control<QLabel>(&dialog, "Label1");
    QCOMPARE(label->text(), QStringLiteral("在下面的输入框中输入一组\n热键组合"));
    QCOMPARE(label->geometry(), QRect(6, 8, 144, 24));
    QCOMPARE(label->font().pixelSize(), 12);
    QCOMPARE(f.field()->parentWidget(), client);
    QCOMPARE(f.field()->geometry(), QRect(17, 55, 121, 19));
    QCOMPARE(f.field()->text(), QStringLiteral("Alt+C"));
    QCOMPARE(f.button("Button1")->text(), QStringLiteral("确定"));
    QCOMPARE(f.button("Button1")->geometry(), QRect(17, 80, 54, 21));
    QCOMPARE(f.button("Button2")->text(), QStringLiteral("取消"));
    QCOMPARE(f.button("Button2")->geometry(), QRect(84, 80, 54, 21));
    // QDialog lets Enter press a default or autoDefault button, and push buttons in a dialog are
    // autoDefault unless told otherwise, so both properties have to be off.
    for (const char* name : { "Button1", "Button2" }) {
        QVERIFY2(!f.button(name)->isDefault() && !f.button(name)->autoDefault(), name);
    }
    // The Tab order is the field, then 确定, then 取消.
    QCOMPARE(f.field()->nextInFocusChain(), f.button("Button1"));
    QCOMPARE(f.button("Button1")->nextInFocusChain(), f.button("Button2"));
    QVERIFY(!dialog.isVisible());
}

void HotkeyDialogTest::centredOnTheMainWindow_data()
{
    QTest::addColumn<QPoint>("mainPlace");
    QTest::addColumn<bool>("rolledUp");
    QTest::addColumn<QPoint>("dialogPlace");
    // The main window is 386 x 246 after set-up, the dialog 159 x 142; the offscreen screen is 800 x 600.
    QTest::newRow("default place") << QPoint(255, 280) << false << QPoint(368, 332);
    // The dialog is centred, then kept on the screen. By default x = 255 + (386 - 159) / 2 = 368
    // and y = 280 + (246 - 142) / 2 = 332. Rolled up, the main window is lower than the dialog:
    // (29 - 142) / 2 gives -56, so y = 300 - 56 = 244.
    QTest::newRow("rolled up") << QPoint(100, 300) << true << QPoint(213, 244);
    // Centring gives y = -200 + 52 = -148, which is raised to 0.
    QTest::newRow("main window above the screen") << QPoint(100, -200) << false << QPoint(213, 0);
    // Centring gives x = 700 + 113 = 813, which is pulled back to 800 - 159 = 641.
    QTest::newRow("main window past the right edge") << QPoint(700, 100) << false << QPoint(641, 152);
}

void HotkeyDialogTest::centredOnTheMainWindow()
{
    QFETCH(QPoint, mainPlace);
    QFETCH(bool, rolledUp);
    QFETCH(QPoint, dialogPlace);
    DialogFixture f({ QStringLiteral("[Form]"), QStringLiteral("Left=%1").arg(mainPlace.x()),
        QStringLiteral("Top=%1").arg(mainPlace.y()) });
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    if (rolledUp)
        control<QToolButton>(f.form.get(), "rollUpButton")->click();
    // The expected places are worked out from this position, so it is checked first; it also shows
    // that rolling up leaves the top left corner where it was.
    QCOMPARE(f.form->pos(), mainPlace);

    f.open();
    QCOMPARE(f.dialog->pos(), dialogPlace);
    QCOMPARE(f.dialog->size(), QSize(159, 142));
}

void HotkeyDialogTest::menuOpensItModallyWithTheStoredCombination()
{
    // Stored in lower case and with Ctrl first, so the field has to show the normal spelling and
    // order, Shift+Ctrl+F2.
    DialogFixture f({ QStringLiteral("[Options]"), QStringLiteral("Hotkey=ctrl+shift+f2") });
    f.form->show();
    QString shown;
    bool modal = false;
    // The trigger below blocks in the dialog's own event loop, so the look at the open dialog is
    // queued beforehand and runs inside that loop. It just collects values, as a failing QVERIFY
    // here would leave the lambda alone and skip the click that ends the loop.
    QTimer::singleShot(0, f.dialog.get(), [&] {
        shown = f.field()->text();
        modal = QApplication::activeModalWidget() == f.dialog.get();
        f.click("Button2");
    });
    control<QAction>(f.form.get(), "MSethotkey")->trigger();
    // The trigger returns only once the dialog has closed.
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(modal);
    QCOMPARE(shown, QStringLiteral("Shift+Ctrl+F2"));
}

// Every row uses the key K, because the test compares the registered key with the fixed code 0x4B.
// A combination without Ctrl or Alt gains Alt: Shift+K becomes 4 + 1 = 5.
void HotkeyDialogTest::okStoresShowsAndRegisters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("registeredModifiers");
    QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QStringLiteral("Shift+Ctrl+K") << 6u;
    QTest::newRow("K alone gets Alt") << int(Qt::Key_K) << Qt::KeyboardModifiers() << QStringLiteral("Alt+K") << 1u;
    QTest::newRow("Shift+K gets Alt") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << QStringLiteral("Shift+Alt+K") << 5u;
}

void HotkeyDialogTest::okStoresShowsAndRegisters()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(unsigned, registeredModifiers);
    DialogFixture f;
    const std::uint32_t oldId = f.form->pickerState().HotkeyAtom();
    f.open();
    QCOMPARE(f.field()->text(), QStringLiteral("Alt+C"));

    f.press(static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(f.field()->text(), text);
    f.click("Button1");

    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    // The line break is part of the search, so a longer value that merely begins with the expected
    // text does not match.
    QVERIFY2(f.fixture.readSettings().contains(QStringLiteral("Hotkey=") + text + QLatin1Char('\n')),
        qPrintable(f.fixture.readSettings()));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(") + text + QLatin1Char(')'));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( ") + text + QStringLiteral(" ) 取色"));

    // Only the new combination is held, under a new id; the old one no longer captures.
    const std::uint32_t newId = f.form->pickerState().HotkeyAtom();
    QVERIFY(newId != oldId && newId != 0);
    QCOMPARE(f.fixture.hotkey.registered().size(), std::size_t(1));
    QVERIFY(f.fixture.hotkey.registered().at(newId) == (Registration { registeredModifiers, 0x4B }));
    // The one release is that of the old combination; together with the single entry above, it
    // shows that nothing was registered and dropped in between.
    QCOMPARE(f.fixture.hotkey.unregisterCount(), 1);
    QVERIFY(!f.fixture.hotkey.pressCombination(AltC.modifiers, AltC.virtualKey));

    // The next opening shows what was stored.
    f.open();
    QCOMPARE(f.field()->text(), text);
}

// The combination is registered in the drag method as well; just the hint in Minfo depends on the
// method.
void HotkeyDialogTest::okInTheDragMethodKeepsTheDragHint()
{
    DialogFixture f({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("调色盘拖动取色"));
    f.open();
    f.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    f.click("Button1");

    QCOMPARE(f.menuText("Minfo"), QStringLiteral("调色盘拖动取色"));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Shift+Ctrl+K)"));
    QVERIFY(f.fixture.hotkey.registered().at(f.form->pickerState().HotkeyAtom()) == ShiftCtrlK);

    // Back in the hotkey method the hint shows the stored combination.
    control<QAction>(f.form.get(), "Mhotkey")->trigger();
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Shift+Ctrl+K ) 取色"));
}

void HotkeyDialogTest::cancelAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << QStringLiteral("Button2");
    QTest::newRow("close box") << QStringLiteral("closeButton");
}

void HotkeyDialogTest::cancelAndCloseBoxChangeNothing()
{
    QFETCH(QString, how);
    // A combination other than the default Alt+C, so that falling back to the default would show
    // up as a change.
    DialogFixture f({ QStringLiteral("[Options]"), QStringLiteral("Hotkey=Ctrl+F3") });
    const QString settingsBefore = f.fixture.readSettings();
    const std::uint32_t id = f.form->pickerState().HotkeyAtom();
    const auto registeredBefore = f.fixture.hotkey.registered();
    f.open();
    f.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // The two rows name different kinds of button, a push button and a tool button, so the lookup
    // uses their common base class.
    QTest::mouseClick(control<QAbstractButton>(f.dialog.get(), how.toLatin1().constData()), Qt::LeftButton);

    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(f.fixture.readSettings(), settingsBefore);
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Ctrl+F3)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Ctrl+F3 ) 取色"));
    QCOMPARE(f.form->pickerState().HotkeyAtom(), id);
    QVERIFY(f.fixture.hotkey.registered() == registeredBefore);
    // An equal id and no release show that the registration was left alone, not dropped and made
    // again.
    QCOMPARE(f.fixture.hotkey.unregisterCount(), 0);

    // The typed Shift+Ctrl+K is gone: each opening starts from the stored combination.
    f.open();
    QCOMPARE(f.field()->text(), QStringLiteral("Ctrl+F3"));
}

void HotkeyDialogTest::enterAndEscPressNoButton()
{
    DialogFixture f;
    f.open();
    // A button can have the keyboard focus only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    for (const char* name : { "Button1", "Button2" }) {
        f.button(name)->setFocus();
        // By default QDialog closes on Escape and presses its default button on Enter. Here each
        // key has to leave the dialog open, whichever button has the focus.
        for (const Qt::Key key : { Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter }) {
            QTest::keyClick(f.button(name), key);
            QVERIFY2(f.dialog->isVisible(), name);
        }
    }
    QCOMPARE(f.fixture.hotkey.unregisterCount(), 0);
    // No settings were written at the start, so an empty text means that nothing has been stored
    // since.
    QCOMPARE(f.fixture.readSettings(), QString());
}

void HotkeyDialogTest::refusedCombinationKeepsTheOldOne()
{
    DialogFixture f;
    // Held only after the form has registered Alt+C, so the old combination is in force and just
    // the new one is refused.
    f.fixture.hotkey.holdElsewhere(ShiftCtrlK);
    f.open();
    f.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);

    const SeenBox box = closeMessageBoxesDuring(f.fixture.messageBoxes, [&f] { f.click("Button1"); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.icon, MessageBoxes::Icon::Warning);
    QCOMPARE(box.caption, QStringLiteral("Chromapick"));
    QCOMPARE(box.text,
        QStringLiteral("热键 Shift+Ctrl+K 已被其他程序占用，无法使用。\n仍使用原来的热键 Alt+C，请另选一组热键。"));

    // The old combination is back in force and still stored and shown; the dialog stays open for another.
    const std::uint32_t id = f.form->pickerState().HotkeyAtom();
    QCOMPARE(f.fixture.hotkey.registered().size(), std::size_t(1));
    QVERIFY(f.fixture.hotkey.registered().at(id) == AltC);
    // The fixture started without settings, so this line was written by the refused OK: the old
    // combination is what ends up stored.
    QVERIFY(f.fixture.readSettings().contains(QStringLiteral("Hotkey=Alt+C\n")));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Alt+C ) 取色"));
    QVERIFY(f.dialog->isVisible());
    // The field keeps the refused combination, so the user sees what was turned down and can
    // change it.
    QCOMPARE(f.field()->text(), QStringLiteral("Shift+Ctrl+K"));

    // A second try in the same open dialog: Ctrl+J is free, so it is registered as bit 2 with key
    // code 0x4A, no box appears and the dialog closes.
    f.press(Qt::Key_J, Qt::ControlModifier);
    const SeenBox none = closeMessageBoxesDuring(f.fixture.messageBoxes, [&f] { f.click("Button1"); });
    QCOMPARE(none.count, 0);
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(f.fixture.readSettings().contains(QStringLiteral("Hotkey=Ctrl+J\n")));
    QVERIFY(f.fixture.hotkey.registered().at(f.form->pickerState().HotkeyAtom()) == (Registration { 2, 0x4A }));
    QCOMPARE(f.fixture.hotkey.registered().size(), std::size_t(1));
}

void HotkeyDialogTest::refusedWhileTheOldOneIsNotInForce()
{
    // Another program held Alt+C when the program started: the captions say so, without a box.
    DialogFixture f({}, { AltC, ShiftCtrlK });
    QVERIFY(f.fixture.hotkey.registered().empty());
    QVERIFY(f.fixture.errorBoxes.isEmpty());
    QVERIFY(f.fixture.messageBoxes.shown.isEmpty());
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C 不可用)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Alt+C ) 不可用"));

    f.open();
    f.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    const SeenBox box = closeMessageBoxesDuring(f.fixture.messageBoxes, [&f] { f.click("Button1"); });
    QCOMPARE(box.count, 1);
    // The second sentence differs from the one in refusedCombinationKeepsTheOldOne(): it must not
    // say that Alt+C is still in use.
    QCOMPARE(box.text,
        QStringLiteral(
            "热键 Shift+Ctrl+K 已被其他程序占用，无法使用。\n原来的热键 Alt+C 目前也无法使用，请另选一组热键。"));
    QVERIFY(f.fixture.hotkey.registered().empty());
    // Alt+C stays the stored choice even though it cannot be registered at the moment.
    QVERIFY(f.fixture.readSettings().contains(QStringLiteral("Hotkey=Alt+C\n")));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C 不可用)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Alt+C ) 不可用"));
    QVERIFY(f.dialog->isVisible());

    // A free combination takes effect, and the captions name it as they are designed to.
    f.press(Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(closeMessageBoxesDuring(f.fixture.messageBoxes, [&f] { f.click("Button1"); }).count, 0);
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Ctrl+J)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Ctrl+J ) 取色"));
}

void HotkeyDialogTest::lostGrabIsShownUntilItComesBack()
{
    DialogFixture f;
    const std::uint32_t id = f.form->pickerState().HotkeyAtom();
    QAbstractItemModel* rows = control<QListView>(f.form.get(), "ListBox")->model();
    const QString settingsBefore = f.fixture.readSettings();

    // A keyboard change moves Alt+C onto keys another program holds.
    f.fixture.hotkey.holdElsewhere(AltC);
    f.fixture.hotkey.changeMapping();
    QVERIFY(!f.fixture.hotkey.pressCombination(AltC.modifiers, AltC.virtualKey));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C 不可用)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Alt+C ) 不可用"));
    // In the drag method Minfo gives the drag hint, as no hotkey is needed there, while MSethotkey
    // goes on showing the loss. Switching back brings the notice back to both.
    control<QAction>(f.form.get(), "MDrag")->trigger();
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("调色盘拖动取色"));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C 不可用)"));
    control<QAction>(f.form.get(), "Mhotkey")->trigger();
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Alt+C ) 不可用"));

    // A later change frees it: the same registration captures again and the captions follow.
    f.fixture.hotkey.releaseElsewhere(AltC);
    f.fixture.hotkey.changeMapping();
    QCOMPARE(f.form->pickerState().HotkeyAtom(), id);
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Alt+C ) 取色"));
    QVERIFY(f.fixture.hotkey.pressCombination(AltC.modifiers, AltC.virtualKey));
    // The row comes from the last press. The one made while the grab was lost captured nothing, or
    // there would be two.
    QCOMPARE(rows->rowCount(), 1);
    // Neither the loss nor the switch to the drag method and back leaves a trace in the settings.
    QCOMPARE(f.fixture.readSettings(), settingsBefore);
}

void HotkeyDialogTest::refusedWriteKeepsTheOldHotkey()
{
    DialogFixture f;
    // A folder in the settings file's place refuses every write, even to root.
    QVERIFY(QDir().mkdir(f.fixture.settingsPath()));
    const std::uint32_t id = f.form->pickerState().HotkeyAtom();
    f.open();
    f.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // Run from the event loop, as the button's click is, without unwinding through the button's own code.
    QTimer::singleShot(0, f.dialog.get(), [&f] { invokeSlot(f.dialog.get(), "Button1Click"); });

    // The write happens later, from the event loop, so the check is retried until the error box is
    // recorded.
    QTRY_COMPARE(f.fixture.errorBoxes,
        QStringList { QStringLiteral("Unable to write to ") + f.fixture.settingsPath() + QLatin1Char('.') });
    QVERIFY(f.dialog->isVisible());
    // The unchanged id shows that a failed write leaves the old registration in place; a
    // combination newly registered would have another.
    QCOMPARE(f.form->pickerState().HotkeyAtom(), id);
    QVERIFY(f.fixture.hotkey.registered().at(id) == AltC);
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C)"));
}

void HotkeyDialogTest::fixedDialogBorder()
{
    DialogFixture f;
    f.form->show();
    f.open();
    // Its caption offers closing alone: neither rolled up nor minimised, it never leaves the main window
    // blocked behind a dialog out of sight. The main window keeps all three.
    QVERIFY(f.dialog->findChild<QToolButton*>(QStringLiteral("rollUpButton")) == nullptr);
    QVERIFY(f.dialog->findChild<QToolButton*>(QStringLiteral("minimizeButton")) == nullptr);
    auto* close = control<QToolButton>(f.dialog.get(), "closeButton");
    QVERIFY(close->isVisible());
    // The mapped point lies just past the right edge of the button: 159 less the 2 px border and a
    // 3 px gap is 154.
    QCOMPARE(close->mapTo(f.dialog.get(), QPoint(close->width(), 0)).x(), f.dialog->width() - 2 - 3);
    for (const char* name : { "rollUpButton", "minimizeButton", "closeButton" })
        QVERIFY2(control<QWidget>(f.form->findChild<QWidget*>(QStringLiteral("captionBar")), name)->isVisible(), name);
    // The window manager is told before the dialog reaches the screen, at every opening.
    QCOMPARE(f.windowManager.moveAndCloseOnly(), std::vector<WId> { f.dialog->winId() });
    // The list grows by one entry for each opening, so a second one has to make it two.
    f.click("Button2");
    f.open();
    QCOMPARE(f.windowManager.moveAndCloseOnly().size(), std::size_t(2));
}

void HotkeyDialogTest::registeredCombinationPressedIntoTheField_data()
{
    // The focus decides what becomes of a grabbed press: a focused field takes over Alt+C in place
    // of what was typed, an unfocused one keeps Shift+Ctrl+K.
    QTest::addColumn<bool>("fieldFocused");
    QTest::addColumn<QString>("stored");
    QTest::newRow("field has the focus") << true << QStringLiteral("Alt+C");
    QTest::newRow("a button has the focus") << false << QStringLiteral("Shift+Ctrl+K");
}

void HotkeyDialogTest::registeredCombinationPressedIntoTheField()
{
    QFETCH(bool, fieldFocused);
    QFETCH(QString, stored);
    DialogFixture f;
    f.open();
    f.dialog->activateWindow();
    QTRY_VERIFY(f.dialog->isActiveWindow());
    // Typed first, so that Alt+C in the field afterwards can only come from the grabbed press and
    // not from the opening of the dialog.
    f.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    if (!fieldFocused)
        f.button("Button2")->setFocus();
    // In the first row nothing sets the focus, so the field has to have it from the opening on.
    QTRY_COMPARE(f.field()->hasFocus(), fieldFocused);
    // Created after the typing above, so the count covers the grabbed press alone.
    QSignalSpy changed(f.field(), &HotKeyField::hotKeyChanged);

    // The grab of Alt+C takes the press before the field sees it: it captures, as it does while the dialog is
    // open, and the focused field shows the combination all the same.
    const int rowsBefore = control<QListView>(f.form.get(), "ListBox")->model()->rowCount();
    QVERIFY(f.fixture.hotkey.pressCombination(AltC.modifiers, AltC.virtualKey));
    QCOMPARE(control<QListView>(f.form.get(), "ListBox")->model()->rowCount(), rowsBefore + 1);
    QCOMPARE(f.field()->text(), stored);
    QCOMPARE(changed.count(), fieldFocused ? 1 : 0);

    // OK stores what the field shows. In the focused case that is the combination already
    // registered, which has to be accepted like a new one.
    f.click("Button1");
    QVERIFY(!f.dialog->isVisible());
    QVERIFY2(f.fixture.readSettings().contains(QStringLiteral("Hotkey=") + stored + QLatin1Char('\n')),
        qPrintable(f.fixture.readSettings()));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(") + stored + QLatin1Char(')'));
}

void HotkeyDialogTest::desktopTriggerIsShownAndFollowed()
{
    DialogFixture f;
    TFormHotkey& dialog = *f.dialog;
    const std::uint32_t id = f.form->pickerState().HotkeyAtom();
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("LabelTrigger")));

    // A trigger for a registration that is no longer ours says nothing of this one.
    f.fixture.hotkey.reportTrigger(id + 100, "Meta+X");
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("LabelTrigger")));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C)"));

    // The desktop binds other keys in its settings: the dialog names them, the captions show them, and the
    // field keeps the combination asked for.
    f.fixture.hotkey.reportTrigger(id, "Meta+K");
    auto* note = control<QLabel>(&dialog, "LabelTrigger");
    QCOMPARE(note->text(), QStringLiteral("桌面使用的组合：Meta+K（可在系统设置的快捷键中更改）"));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Meta+K)"));
    QCOMPARE(f.menuText("Minfo"), QStringLiteral("热键 ( Meta+K ) 取色"));
    QCOMPARE(dialog.size(), QSize(159, 142 + 62));
    f.open();
    QCOMPARE(f.field()->text(), QStringLiteral("Alt+C"));
    QWidget* client = control<QWidget>(&dialog, "clientView");
    QVERIFY(client->rect().contains(note->geometry()));
    QVERIFY(note->isVisible());
    QVERIFY(note->geometry().top() >= f.button("Button1")->geometry().bottom());
    QVERIFY2(note->heightForWidth(note->width()) <= note->height(), qPrintable(note->text()));
    // A later change, while the dialog is open, replaces the note.
    f.fixture.hotkey.reportTrigger(id, "Ctrl+Alt+Print");
    QCOMPARE(dialog.findChildren<QLabel*>(QStringLiteral("LabelTrigger")).size(), 1);
    QVERIFY(note->text().startsWith(QStringLiteral("桌面使用的组合：Ctrl+Alt+Print（")));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Ctrl+Alt+Print)"));

    // OK with another combination registers anew: the desktop has said nothing of it yet, the note goes and
    // the dialog takes its designed size.
    f.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    f.click("Button1");
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("LabelTrigger")));
    QCOMPARE(dialog.size(), QSize(159, 142));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Shift+Ctrl+K)"));
}

void HotkeyDialogTest::pickModeItemOpensItsDialog()
{
    // Where the item stands in the menu: tst_commands' menu tree.
    PickModeDialog f;
    bool modal = false;
    QString shown;
    QTimer::singleShot(0, f.dialog.get(), [&] {
        modal = QApplication::activeModalWidget() == f.dialog.get();
        shown = f.field()->text();
        f.click("Button2");
    });
    control<QAction>(f.form.get(), "MPickModeHotkey")->trigger();
    QVERIFY(modal);
    QCOMPARE(shown, QString());
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("精确取色热键"));
    QCOMPARE(f.button("Button3")->text(), QStringLiteral("无热键"));
    QCOMPARE(f.button("Button3")->geometry(), QRect(17, 107, 121, 21));
    QCOMPARE(f.button("Button1")->geometry(), QRect(17, 80, 54, 21));
    QCOMPARE(f.dialog->size(), QSize(159, 142 + 27));
    // The capture hotkey's dialog has no such button.
    DialogFixture capture;
    QVERIFY(!capture.dialog->findChild<QPushButton*>(QStringLiteral("Button3")));
}

void HotkeyDialogTest::pickModeHotkeySetAndCleared()
{
    PickModeDialog f;
    f.open();
    f.press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    f.click("Button1");
    QVERIFY(!f.dialog->isVisible());
    QVERIFY2(f.fixture.readSettings().contains(QStringLiteral("PickModeHotkey=Ctrl+Alt+P\n")),
        qPrintable(f.fixture.readSettings()));
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Ctrl+Alt+P)"));
    QVERIFY(f.fixture.hotkey.registered().at(PickModeHotkey::HotkeyId) == CtrlAltP);
    QVERIFY(f.pickModeStartsOn(CtrlAltP));
    // The capture hotkey is untouched.
    QVERIFY(f.fixture.hotkey.registered().at(f.form->pickerState().HotkeyAtom()) == AltC);

    f.open();
    QCOMPARE(f.field()->text(), QStringLiteral("Ctrl+Alt+P"));
    f.click("Button3");
    QCOMPARE(f.field()->text(), QString());
    QVERIFY(f.field()->hasFocus());
    f.click("Button1");
    QVERIFY(!f.dialog->isVisible());
    QVERIFY2(
        f.fixture.readSettings().contains(QStringLiteral("PickModeHotkey=\n")), qPrintable(f.fixture.readSettings()));
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(无)"));
    QCOMPARE(f.fixture.hotkey.registered().count(PickModeHotkey::HotkeyId), std::size_t(0));
    QVERIFY(!f.pickModeStartsOn(CtrlAltP));
}

void HotkeyDialogTest::pickModeHotkeyRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("warning");
    QTest::newRow("the capture hotkey's") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier)
                                          << QStringLiteral("热键 Alt+C 已用于取色，请另选一组热键。");
    QTest::newRow("held by another program")
        << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
        << QStringLiteral(
               "热键 Ctrl+Alt+P 已被其他程序占用，无法使用。\n仍使用原来的热键 Shift+Ctrl+O，请另选一组热键。");
}

void HotkeyDialogTest::pickModeHotkeyRefused()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, warning);
    PickModeDialog f(QStringLiteral("Shift+Ctrl+O"), { CtrlAltP });
    const QString settingsBefore = f.fixture.readSettings();
    f.open();
    f.press(static_cast<Qt::Key>(key), modifiers);
    const SeenBox box = closeMessageBoxesDuring(f.fixture.messageBoxes, [&f] { f.click("Button1"); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.icon, MessageBoxes::Icon::Warning);
    QCOMPARE(box.text, warning);
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.fixture.readSettings(), settingsBefore);
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Shift+Ctrl+O)"));
    f.click("Button2");
    // The old combination still starts the mode, and the capture hotkey still captures.
    QVERIFY(f.pickModeStartsOn(ShiftCtrlO));
    QVERIFY(f.fixture.hotkey.registered().at(f.form->pickerState().HotkeyAtom()) == AltC);
}

void HotkeyDialogTest::pickModeFollowsTheDesktop()
{
    PickModeDialog f(QStringLiteral("Ctrl+Alt+P"));
    TFormHotkey& dialog = *f.dialog;
    const std::uint32_t captureId = f.form->pickerState().HotkeyAtom();

    // The desktop binds Ctrl+Alt+O to the pick mode: its item and dialog name those keys, and the capture
    // hotkey's keep theirs. News of the capture hotkey's registration says nothing of the pick mode's.
    f.fixture.hotkey.reportTrigger(PickModeHotkey::HotkeyId, "Ctrl+Alt+O");
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Ctrl+Alt+O)"));
    QVERIFY(
        control<QLabel>(&dialog, "LabelTrigger")->text().startsWith(QStringLiteral("桌面使用的组合：Ctrl+Alt+O（")));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C)"));
    f.fixture.hotkey.reportTrigger(captureId, "Meta+K");
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Meta+K)"));
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Ctrl+Alt+O)"));
    QVERIFY(f.pickModeStartsOn(CtrlAltP));

    // The pick mode's combination goes out of force and back, the capture hotkey's stays.
    f.fixture.hotkey.holdElsewhere(CtrlAltP);
    f.fixture.hotkey.changeMapping();
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Ctrl+Alt+O 不可用)"));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Meta+K)"));
    f.fixture.hotkey.releaseElsewhere(CtrlAltP);
    f.fixture.hotkey.changeMapping();
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Ctrl+Alt+O)"));

    // A new combination is a new registration, of which the desktop has said nothing yet; then none.
    f.open();
    f.press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    f.click("Button1");
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Shift+Ctrl+O)"));
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("LabelTrigger")));
    f.fixture.hotkey.reportTrigger(PickModeHotkey::HotkeyId, "Ctrl+Alt+O");
    f.open();
    f.click("Button3");
    f.click("Button1");
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(无)"));
    // News under its id while none is registered is not the pick mode's.
    f.fixture.hotkey.reportTrigger(PickModeHotkey::HotkeyId, "Ctrl+Alt+O");
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(无)"));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Meta+K)"));
}

void HotkeyDialogTest::pickModeFieldShowsTheGrabbedPresses()
{
    // The grabs take the capture hotkey's and the pick mode's own combination before the field sees them.
    PickModeDialog f(QStringLiteral("Shift+Ctrl+O"));
    f.open();
    QVERIFY(f.fixture.hotkey.pressCombination(AltC.modifiers, AltC.virtualKey));
    QCOMPARE(f.field()->text(), QStringLiteral("Alt+C"));
    // While the dialog is open its own combination shows in the field and does not start the mode.
    QVERIFY(f.fixture.hotkey.pressCombination(ShiftCtrlO.modifiers, ShiftCtrlO.virtualKey));
    QCOMPARE(f.field()->text(), QStringLiteral("Shift+Ctrl+O"));
    QVERIFY(!f.fixture.pickSession.isActive());
    f.click("Button2");
    QVERIFY(f.pickModeStartsOn(ShiftCtrlO));
}

void HotkeyDialogTest::captureHotkeyRefusesThePickModes_data()
{
    QTest::addColumn<bool>("grabbed");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning");
    // The pick mode's grab takes its combination before the field sees it; the field shows it all the same.
    QTest::newRow("the pick mode's, pressed through its grab")
        << true << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
        << QStringLiteral("Ctrl+Alt+P") << QStringLiteral("热键 Ctrl+Alt+P 已用于精确取色，请另选一组热键。");
    // Another combination that the keyboard puts on the keys of the pick mode's grab: the platform's word.
    QTest::newRow("one the platform finds held by the program")
        << false << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
        << QStringLiteral("Shift+Ctrl+K") << QStringLiteral("热键 Shift+Ctrl+K 已用于精确取色，请另选一组热键。");
}

void HotkeyDialogTest::captureHotkeyRefusesThePickModes()
{
    QFETCH(bool, grabbed);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    DialogFixture f({ QStringLiteral("[Precision]"), QStringLiteral("PickModeHotkey=Ctrl+Alt+P") });
    f.fixture.hotkey.holdByOtherId(ShiftCtrlK);
    f.open();
    if (grabbed) {
        QVERIFY(f.fixture.hotkey.pressCombination(CtrlAltP.modifiers, CtrlAltP.virtualKey));
        // The dialog is open: the press shows in the field and starts no pick mode.
        QVERIFY(!f.fixture.pickSession.isActive());
    } else {
        f.press(static_cast<Qt::Key>(key), modifiers);
    }
    QCOMPARE(f.field()->text(), shown);

    const SeenBox box = closeMessageBoxesDuring(f.fixture.messageBoxes, [&f] { f.click("Button1"); });
    QCOMPARE(box.count, 1);
    QCOMPARE(box.icon, MessageBoxes::Icon::Warning);
    QCOMPARE(box.text, warning);
    QVERIFY(f.dialog->isVisible());
    // Neither hotkey's stored combination changes (the capture hotkey's may be stored again).
    const QString settings = f.fixture.readSettings();
    QVERIFY2(settings.contains(QStringLiteral("PickModeHotkey=Ctrl+Alt+P\n"))
            && (!settings.contains(QStringLiteral("\nHotkey="))
                || settings.contains(QStringLiteral("\nHotkey=Alt+C\n"))),
        qPrintable(settings));
    QCOMPARE(f.menuText("MSethotkey"), QStringLiteral("热键设置(Alt+C)"));
    QCOMPARE(f.menuText("MPickModeHotkey"), QStringLiteral("精确取色热键(Ctrl+Alt+P)"));
    f.click("Button2");

    // Alt+C still captures, and the pick mode's hotkey still starts the mode.
    QVERIFY(f.fixture.hotkey.registered().at(f.form->pickerState().HotkeyAtom()) == AltC);
    QCOMPARE(f.fixture.hotkey.registered().size(), std::size_t(2));
    const int rowsBefore = control<QListView>(f.form.get(), "ListBox")->model()->rowCount();
    QVERIFY(f.fixture.hotkey.pressCombination(AltC.modifiers, AltC.virtualKey));
    QCOMPARE(control<QListView>(f.form.get(), "ListBox")->model()->rowCount(), rowsBefore + 1);
    QVERIFY(f.fixture.hotkey.pressCombination(CtrlAltP.modifiers, CtrlAltP.virtualKey));
    QVERIFY(f.fixture.pickSession.isActive());
    f.fixture.pickSession.end();
}

CHROMAPICK_UI_TEST_MAIN(HotkeyDialogTest)
#include "tst_hotkeydialog.moc"

void HotkeyDialogTest::desktopBindingNote()
{
    DialogFixture f;
    TFormHotkey& dialog = *f.dialog;
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("LabelDesktop")));
    dialog.showDesktopBindingNote();
    dialog.showDesktopBindingNote(); // once only
    QCOMPARE(dialog.findChildren<QLabel*>(QStringLiteral("LabelDesktop")).size(), 1);
    auto* note = control<QLabel>(&dialog, "LabelDesktop");
    QVERIFY(note->text().contains(QStringLiteral("chromapick --capture")));
    QVERIFY(note->text().startsWith(QStringLiteral("本桌面不让程序自设全局热键")));
    QCOMPARE(dialog.size(), QSize(159, 142 + 76));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    f.open();
    // Every line of the note is inside the client area, below the buttons, in the dialog's face.
    QWidget* client = control<QWidget>(&dialog, "clientView");
    QVERIFY(client->rect().contains(note->geometry()));
    QVERIFY(note->geometry().top() >= f.button("Button1")->geometry().bottom());
    const int needed = note->heightForWidth(note->width());
    QVERIFY2(needed <= note->height(), qPrintable(QString::number(needed)));
    QCOMPARE(note->font().pixelSize(), 12);
    // The rest of the dialog is as designed.
    QCOMPARE(f.button("Button1")->geometry(), QRect(17, 80, 54, 21));
    QCOMPARE(control<QLabel>(&dialog, "Label1")->geometry(), QRect(6, 8, 144, 24));
}
