// The hotkey input field driven with key events as a user's keyboard would: what it takes, what it shows.
#include "UiTestSupport.h"
#include "ui/capture/HotKeyField.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <set>

namespace {

// A dialog with the field first and a button after it, as the hotkey dialog lays them out.
struct FieldWindow {
    // The window starts with the default value, shown as Alt+C, and the focus on the field. It
    // becomes active some time after this returns, so tests that depend on real focus wait for
    // that first.
    FieldWindow()
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(button);
        field->setHotKey(ShortCut::DefaultShortCut);
        dialog.show();
        dialog.activateWindow();
        field->setFocus();
    }

    // Declared before the two pointers: members are initialised in this order, and both widgets
    // take the dialog as parent, which deletes them.
    QDialog dialog;
    HotKeyField* field = new HotKeyField(&dialog);
    QPushButton* button = new QPushButton(QStringLiteral("确定"), &dialog);
};

// Sends one bare key event with exactly the modifiers given. sendEvent delivers it before
// returning, so the field's text can be checked on the next line.
void sendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class HotKeyFieldTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pressedCombination_data();
    void pressedCombination();
    void keysNamedByThePlatform_data();
    void keysNamedByThePlatform();
    void heldModifiersShowUntilReleased();
    void setHotKeyTakesTheValueAsItIs();
    void tabMovesTheFocusAndLeavesTheValue();
    void windowShortcutsAndDialogKeysDoNotTakeTheCombination();
};

// The value holds the key's code in the low byte and the modifiers above it: 0x2000 Shift, 0x4000
// Ctrl, 0x8000 Alt. A press with neither Ctrl nor Alt gets Alt added, so Shift+K is 0x2000 +
// 0x8000 + 0x4B = 0xA04B, while Ctrl+K stays 0x404B.
void HotKeyFieldTest::pressedCombination_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    const Qt::KeyboardModifiers none;
    const auto row = [](const char* name, int key, Qt::KeyboardModifiers modifiers, int value, const char* text) {
        QTest::newRow(name) << key << modifiers << value << QString::fromUtf8(text);
    };
    row("K alone gets Alt", Qt::Key_K, none, 0x804B, "Alt+K");
    row("Shift+K gets Alt", Qt::Key_K, Qt::ShiftModifier, 0xA04B, "Shift+Alt+K");
    row("Ctrl+Shift+K", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 0x604B, "Shift+Ctrl+K");
    row("Ctrl+K", Qt::Key_K, Qt::ControlModifier, 0x404B, "Ctrl+K");
    row("Alt+D", Qt::Key_D, Qt::AltModifier, 0x8044, "Alt+D");
    row("all three with F5", Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 0xE074,
        "Shift+Ctrl+Alt+F5");
    row("F24", Qt::Key_F24, none, 0x8087, "Alt+F24");
    row("top-row 5", Qt::Key_5, Qt::ControlModifier, 0x4035, "Ctrl+5");
    // The keypad's 5 has a code of its own, 0x65 against 0x35 in the top row, though both show as
    // 5; the keypad modifier tells them apart.
    row("keypad 5", Qt::Key_5, Qt::KeypadModifier, 0x8065, "Alt+5");
    // Qt reports the character, not the key, so the field has to lead ! back to the key of 1,
    // 0x31.
    row("Shift+1 reported as !", Qt::Key_Exclam, Qt::ShiftModifier, 0xA031, "Shift+Alt+1");
    row("Delete", Qt::Key_Delete, none, 0x802E, "Alt+Del");
    row("Backspace", Qt::Key_Backspace, Qt::ControlModifier, 0x4008, "Ctrl+BkSp");
    row("Enter", Qt::Key_Return, none, 0x800D, "Alt+Enter");
    row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0x800D, "Alt+Enter");
    row("Esc", Qt::Key_Escape, none, 0x801B, "Alt+Esc");
    row("Space", Qt::Key_Space, Qt::ControlModifier, 0x4020, "Ctrl+Space");
    row("Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 0x4009, "Ctrl+Tab");
    row("PgDn", Qt::Key_PageDown, Qt::AltModifier, 0x8022, "Alt+PgDn");
    // Presses that leave the value as it was (Alt+C).
    row("Super+K", Qt::Key_K, Qt::MetaModifier, 0x8043, "Alt+C");
    // The same key is taken in keysNamedByThePlatform, where the field is given a keyboard that
    // has it.
    row("a key without a name", Qt::Key_Semicolon, Qt::ControlModifier, 0x8043, "Alt+C");
    row("a key without a code", Qt::Key_Eacute, none, 0x8043, "Alt+C");
    row("CapsLock", Qt::Key_CapsLock, none, 0x8043, "Alt+C");
}

void HotKeyFieldTest::pressedCombination()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, value);
    QFETCH(QString, text);
    FieldWindow window;
    QSignalSpy changed(window.field, &HotKeyField::hotKeyChanged);

    QTest::keyClick(window.field, static_cast<Qt::Key>(key), modifiers);

    QCOMPARE(window.field->hotKey(), value);
    QCOMPARE(window.field->text(), text);
    // Rows that expect the default value are those whose press is refused, so they must bring no
    // signal; the others bring exactly one for press and release together.
    QCOMPARE(changed.count(), value == ShortCut::DefaultShortCut ? 0 : 1);
    if (!changed.isEmpty())
        QCOMPARE(changed.first().first().toInt(), value);
}

void HotKeyFieldTest::keysNamedByThePlatform_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow(";") << int(Qt::Key_Semicolon) << Qt::KeyboardModifiers() << 0x80BA << QStringLiteral("Alt+;");
    QTest::newRow("Shift+; reported as :")
        << int(Qt::Key_Colon) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0xA0BA << QStringLiteral("Shift+Alt+;");
    // One character can come from two keys. With the keypad modifier * is the keypad's own key,
    // 0x6A; with Shift it is the 8 of the top row, 0x38.
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0x806A
                              << QStringLiteral("Alt+Num *");
    QTest::newRow("Shift+8 reported as *")
        << int(Qt::Key_Asterisk) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0xA038 << QStringLiteral("Shift+Alt+8");
    // Shift decides here: without it < is the key 0xE2, with it the comma key 0xBC.
    QTest::newRow("< of the 102nd key") << int(Qt::Key_Less) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0x40E2
                                        << QStringLiteral("Ctrl+<");
    QTest::newRow("Shift+, reported as <")
        << int(Qt::Key_Less) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0xA0BC << QStringLiteral("Shift+Alt+,");
    QTest::newRow("Pause") << int(Qt::Key_Pause) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0x4013
                           << QStringLiteral("Ctrl+Pause");
}

void HotKeyFieldTest::keysNamedByThePlatform()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, value);
    QFETCH(QString, text);
    FieldWindow window;
    // A keyboard with these keys, as the X11 layer answers for a real one.
    window.field->setKeyboard([](std::uint16_t code) {
        // Tells whether the keyboard has a key with this code. 0x38 is not listed although the
        // Shift+8 row expects it: digits are taken whatever the answer is.
        return std::set<std::uint16_t> { 0xBA, 0x6A, 0xE2, 0xBC, 0x13 }.count(code) != 0;
    });

    QTest::keyClick(window.field, static_cast<Qt::Key>(key), modifiers);

    QCOMPARE(window.field->hotKey(), value);
    QCOMPARE(window.field->text(), text);
}

void HotKeyFieldTest::heldModifiersShowUntilReleased()
{
    FieldWindow window;
    // A change of focus sends the field its focus-out event only in an active window, and the last
    // part of the test depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    QSignalSpy changed(window.field, &HotKeyField::hotKeyChanged);

    // X11 reports a modifier's own press without it and its release with it.
    sendKey(window.field, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(window.field->text(), QStringLiteral("Ctrl+"));
    sendKey(window.field, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    QCOMPARE(window.field->text(), QStringLiteral("Shift+Ctrl+"));
    // The release still carries Shift in its modifiers, so the field must leave out the released
    // key itself: Ctrl and Shift less Shift shows as Ctrl+.
    sendKey(window.field, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.field->text(), QStringLiteral("Ctrl+"));
    sendKey(window.field, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(window.field->text(), QStringLiteral("Alt+C"));

    // Leaving the field while a modifier is held shows the value again.
    sendKey(window.field, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QCOMPARE(window.field->text(), QStringLiteral("Alt+"));
    // The focus leaves the field at once, with Alt never released.
    window.button->setFocus();
    QCOMPARE(window.field->text(), QStringLiteral("Alt+C"));

    QCOMPARE(window.field->hotKey(), ShortCut::DefaultShortCut);
    QCOMPARE(changed.count(), 0);
}

// A value set by the program is not completed as a key press is: 0x004B shows as K, where pressing
// K gives 0x804B. Setting it sends no hotKeyChanged either.
void HotKeyFieldTest::setHotKeyTakesTheValueAsItIs()
{
    HotKeyField field;
    QSignalSpy changed(&field, &HotKeyField::hotKeyChanged);
    const struct {
        ShortCut::TShortCut value;
        const char* text;
    } cases[] = { { 0x6070, "Shift+Ctrl+F1" }, { 0x004B, "K" }, { 0x2031, "Shift+1" }, { 0, "" } };
    for (const auto& c : cases) {
        field.setHotKey(c.value);
        QCOMPARE(field.hotKey(), c.value);
        QCOMPARE(field.text(), QString::fromLatin1(c.text));
    }
    QCOMPARE(changed.count(), 0);
}

void HotKeyFieldTest::tabMovesTheFocusAndLeavesTheValue()
{
    FieldWindow window;
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    QVERIFY(window.field->hasFocus());

    // Plain Tab is left to Qt's focus chain, which leads from the field to the button; Ctrl+Tab is
    // taken as a combination.
    QTest::keyClick(window.field, Qt::Key_Tab);
    QVERIFY(window.button->hasFocus());
    QTest::keyClick(window.button, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(window.field->hasFocus());
    QCOMPARE(window.field->hotKey(), ShortCut::DefaultShortCut);
    QCOMPARE(window.field->text(), QStringLiteral("Alt+C"));
}

void HotKeyFieldTest::windowShortcutsAndDialogKeysDoNotTakeTheCombination()
{
    FieldWindow window;
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    QAction action(&window.dialog);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    window.dialog.addAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);

    QTest::keyClick(window.button, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1); // the shortcut works outside the field

    // Before firing a shortcut Qt offers the key to the focused widget as a ShortcutOverride
    // event. The field has to claim it there, or the action would fire a second time and the value
    // would stay Alt+C.
    QTest::keyClick(window.field, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(window.field->hotKey(), 0x404B);

    // Esc and Enter are the field's keys, not the dialog's.
    QTest::keyClick(window.field, Qt::Key_Escape);
    QTest::keyClick(window.field, Qt::Key_Return);
    // An Esc that the field let through would close the dialog. The button is connected to nothing
    // here, so for Enter it is the text below that tells.
    QVERIFY(window.dialog.isVisible());
    QCOMPARE(window.field->text(), QStringLiteral("Alt+Enter"));
}

CHROMAPICK_UI_TEST_MAIN(HotKeyFieldTest)

#include "tst_hotkeyfield.moc"
