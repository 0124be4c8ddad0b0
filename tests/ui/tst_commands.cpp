// The menu tree, the window commands and the caption bar, and the error box for a failed handler.
#include "UiTestSupport.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <stdexcept>

namespace {

// The captions of a menu's items in order, "-" for a separator, "name=caption" to check the name too.
QStringList itemsOf(const QMenu* menu)
{
    // Captions are taken as they stand, trailing blanks included, so renaming, rewording or moving
    // an entry in the form's menus shows up as a mismatch against the expected list.
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->objectName() + QLatin1Char('=') + action->text());
    return items;
}

} // namespace

// The tests that need a window build a fixture and a form of their own, so no menu mark, size or
// setting carries over from one to the next. Widgets and actions are looked up by object name,
// which makes those names part of what is tested.
class CommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot ending in _data with the slot of the same name without the suffix and
    // runs the latter once per row.
    void menuTree_data();
    void menuTree();
    void menuMarksAndIcons();
    void mixerButtonTogglesHeight();
    void collapsedMixerRowIsNotPainted();
    void mixerButtonHeightRule_data();
    void mixerButtonHeightRule();
    void alwaysOnTopToggles();
    void closeCommands_data();
    void closeCommands();
    void captionBarDragMovesWindow();
    void rollUpAndBack();
    void swatchHintsShowWhileInactive();
    void errorBoxText_data();
    void errorBoxText();
    void exceptionFromHandlerShowsErrorBox();
};

// The column names and types must match the QFETCH lines of menuTree(), which look them up by name
// at run time.
void CommandsTest::menuTree_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("文件") << QStringLiteral("N5")
                          << QStringList { QStringLiteral("Mopen=打开"), QStringLiteral("Msave=另存为"),
                                 QStringLiteral("Mclear=全部清除"), QStringLiteral("Mexport=导出..."),
                                 QStringLiteral("Mimport=导入..."), QStringLiteral("-"), QStringLiteral("N7=关闭 ") };
    // N2, N6, Mvision and the like are submenus. They are listed here by the name of their action
    // and fetched elsewhere as QMenu, so the menu and its action must both carry the name.
    QTest::newRow("设置") << QStringLiteral("N1")
                          << QStringList { QStringLiteral("N2=放大"), QStringLiteral("Montop=总在最前"),
                                 QStringLiteral("MSethotkey=热键设置(Alt+C)"), QStringLiteral("N6=取色方式"),
                                 QStringLiteral("N3=调色盘取随机色"), QStringLiteral("N14=查看标准色盘"),
                                 QStringLiteral("Mvision=色觉模拟"), QStringLiteral("MAverage=取样范围"),
                                 QStringLiteral("MPickMode=精确取色"),
                                 QStringLiteral("MPickModeHotkey=精确取色热键(无)") };
    QTest::newRow("色觉模拟") << QStringLiteral("Mvision")
                              << QStringList { QStringLiteral("Mvision_none=正常色觉"),
                                     QStringLiteral("Mvision_protanopia=红色盲模拟"),
                                     QStringLiteral("Mvision_deuteranopia=绿色盲模拟"),
                                     QStringLiteral("Mvision_tritanopia=蓝色盲模拟"),
                                     QStringLiteral("Mvision_achromatopsia=全色盲模拟") };
    QTest::newRow("放大") << QStringLiteral(
        "N2") << QStringList { QStringLiteral("Mzoom=3倍"), QStringLiteral("M9=9倍"), QStringLiteral("Mnot=禁止") };
    QTest::newRow("取色方式") << QStringLiteral(
        "N6") << QStringList { QStringLiteral("Mhotkey=热键取色"), QStringLiteral("MDrag=调色盘拖动取色") };
    QTest::newRow("帮助") << QStringLiteral("N9")
                          << QStringList { QStringLiteral("N11=帮助"), QStringLiteral("-"),
                                 QStringLiteral("N13=意见或建议"), QStringLiteral("N12=访问官方网站") };
}

void CommandsTest::menuTree()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);

    // The fixture is declared before the form, so the form is destroyed first, while the fixture
    // still exists. The other tests keep the same order.
    UiTestFixture fixture;
    auto form = fixture.createForm();
    // The Latin-1 copy is a temporary that lives until the end of the full expression, long enough
    // for the lookup. The menu names are plain ASCII, so nothing is lost in the conversion.
    QCOMPARE(itemsOf(control<QMenu>(form.get(), menu.toLatin1().constData())), items);
}

void CommandsTest::menuMarksAndIcons()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();

    QStringList bar;
    for (const QAction* action : control<QMenuBar>(form.get(), "bsSkinMainMenuBar1")->actions())
        bar << action->text();
    // The parentheses around the list are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    QCOMPARE(bar,
        (QStringList { QStringLiteral("文件"), QStringLiteral("设置"), QStringLiteral("帮助"),
            QStringLiteral("热键 ( Alt+C ) 取色") }));
    auto* hint = control<QAction>(form.get(), "Minfo");
    QVERIFY(!hint->menu());
    QVERIFY(!hint->isCheckable());

    for (const char* name : { "Mopen", "Msave", "Mclear", "N11", "N12" })
        QVERIFY2(!control<QAction>(form.get(), name)->icon().isNull(), name);
    // N2 is a submenu, so its icon is read from the QMenu and not from an action as for the plain
    // items.
    QVERIFY(!control<QMenu>(form.get(), "N2")->icon().isNull());
    for (const char* name : { "N7", "N13", "N3", "N14", "MSethotkey" })
        QVERIFY2(control<QAction>(form.get(), name)->icon().isNull(), name);
    // The search goes down through all descendants, submenus included. Key combinations such as
    // Alt+C appear only as caption text, never as a Qt shortcut on an action.
    for (const QAction* action : form->findChildren<QAction*>())
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));

    auto* zoom3 = control<QAction>(form.get(), "Mzoom");
    auto* zoom9 = control<QAction>(form.get(), "M9");
    auto* zoomOff = control<QAction>(form.get(), "Mnot");
    QVERIFY(zoom3->isChecked());
    // Comparing the group pointers shows that the three zoom choices share one group; being
    // exclusive, it clears the old mark when another choice is triggered.
    QCOMPARE(zoom3->actionGroup(), zoom9->actionGroup());
    QCOMPARE(zoom3->actionGroup(), zoomOff->actionGroup());
    QVERIFY(zoom3->actionGroup()->isExclusive());
    zoomOff->trigger();
    QVERIFY(zoomOff->isChecked() && !zoom3->isChecked() && !zoom9->isChecked());

    auto* hotkeyMethod = control<QAction>(form.get(), "Mhotkey");
    auto* dragMethod = control<QAction>(form.get(), "MDrag");
    QCOMPARE(hotkeyMethod->actionGroup(), dragMethod->actionGroup());
    dragMethod->trigger();
    QVERIFY(dragMethod->isChecked() && !hotkeyMethod->isChecked());
    // Choosing the pick method also rewrites the hint in Minfo, so this text has to be read after
    // the trigger.
    QCOMPARE(hint->text(), QStringLiteral("调色盘拖动取色"));
    QVERIFY(control<QAction>(form.get(), "Montop")->isChecked());
}

void CommandsTest::mixerButtonTogglesHeight()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    auto* mixerButton = control<QPushButton>(form.get(), "Button2");
    auto* bevel = control<QWidget>(form.get(), "bevel");
    auto* statusBar = control<PanelStatusBar>(form.get(), "StatusBar");

    // The form is never shown here, so visibility is asked relative to it with isVisibleTo();
    // isVisible() would be false in both states. Expanding adds 339 - 246 = 93 pixels and the
    // status bar moves down by the same 291 - 198 = 93, staying 48 pixels above the bottom edge.
    mixerButton->click();
    QCOMPARE(form->size(), QSize(386, 339));
    QVERIFY(bevel->isVisibleTo(form.get()));
    QCOMPARE(statusBar->y(), 291);

    mixerButton->click();
    QCOMPARE(form->size(), QSize(386, 246));
    QVERIFY(!bevel->isVisibleTo(form.get()));
    QCOMPARE(statusBar->y(), 198);
}

void CommandsTest::collapsedMixerRowIsNotPainted()
{
    // Counts the paint events of the widgets it watches.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Returning false below lets the event go on to the label, so counting does not change
            // what is painted.
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    UiTestFixture fixture;
    auto form = fixture.createForm();
    // The filters go in before show(), so that the very first paint of the labels would be counted
    // too.
    for (const char* name : { "lab_r", "lab_g", "lab_b" })
        control<QWidget>(form.get(), name)->installEventFilter(&counter);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // repaint() paints at once instead of queueing an update, so a count of 0 does not merely mean
    // that painting is still to come.
    form->repaint();
    // Collapsed, the status bar covers what of the mixer row lies inside the window: its labels (and the face
    // of their size) are not painted.
    QCOMPARE(counter.paints, 0);
    control<QPushButton>(form.get(), "Button2")->click();
    // The click only schedules the painting, hence the wait. The counter is shared by the three
    // labels, and 3 is their total.
    QTRY_COMPARE(counter.paints, 3);
}

// The button decides by the current height: 230 to 255 counts as collapsed and grows to 339,
// anything tried outside that band shrinks to 246. The rows sit on both sides of each limit; the
// normal collapsed height, 246, falls inside the band.
void CommandsTest::mixerButtonHeightRule_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<bool>("bevelShown");
    QTest::newRow("229 counts as expanded") << 229 << 246 << false;
    QTest::newRow("230") << 230 << 339 << true;
    QTest::newRow("255") << 255 << 339 << true;
    QTest::newRow("256 counts as expanded") << 256 << 246 << false;
}

void CommandsTest::mixerButtonHeightRule()
{
    QFETCH(int, height);
    QFETCH(int, newHeight);
    QFETCH(bool, bevelShown);

    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->setFixedHeight(height);
    control<QPushButton>(form.get(), "Button2")->click();
    QCOMPARE(form->height(), newHeight);
    QCOMPARE(form->width(), 386);
    QCOMPARE(control<QWidget>(form.get(), "bevel")->isVisibleTo(form.get()), bevelShown);
}

void CommandsTest::alwaysOnTopToggles()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The native window is kept to compare with later. Changing the flags through
    // QWidget::setWindowFlags() would hide the form, so the test asks for the same handle and a
    // form still visible after the toggle, with the flag agreeing in both the QWindow and the
    // widget.
    QWindow* handle = form->windowHandle();
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));

    auto* onTop = control<QAction>(form.get(), "Montop");
    onTop->trigger();
    QVERIFY(!onTop->isChecked());
    QCOMPARE(form->windowHandle(), handle);
    QVERIFY(!handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form->isVisible());

    onTop->trigger();
    QVERIFY(onTop->isChecked());
    QCOMPARE(form->windowHandle(), handle);
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void CommandsTest::closeCommands_data()
{
    QTest::addColumn<bool>("captionButton");
    QTest::newRow("关闭 item") << false;
    QTest::newRow("caption close button") << true;
}

void CommandsTest::closeCommands()
{
    QFETCH(bool, captionButton);

    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    if (captionButton)
        control<QToolButton>(form.get(), "closeButton")->click();
    else
        control<QAction>(form.get(), "N7")->trigger();
    // Closing only hides the form, which the local pointer still owns, so it can be queried
    // afterwards. Both ways of closing must also have written the settings, window position
    // included.
    QVERIFY(!form->isVisible());
    QVERIFY(QFile::exists(fixture.settingsPath()));
    QVERIFY(fixture.readSettings().contains(QStringLiteral("Left=255")));
}

void CommandsTest::captionBarDragMovesWindow()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* caption = control<QWidget>(form.get(), "captionBar");
    const QPoint start = form->pos();

    // The points are in the caption bar's own coordinates. From (40, 10) to (70, 30) the pointer
    // travels (30, 20), and the window must shift by exactly that.
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(40, 10));
    QTest::mouseMove(caption, QPoint(70, 30));
    QTRY_COMPARE(form->pos(), start + QPoint(30, 20));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(70, 30));
}

void CommandsTest::rollUpAndBack()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    auto* rollUp = control<QToolButton>(form.get(), "rollUpButton");
    // The same button works both ways: the first click leaves only FrameHeight, the second
    // restores the full collapsed size.
    rollUp->click();
    QCOMPARE(form->height(), TFormGetcolor::FrameHeight);
    rollUp->click();
    QCOMPARE(form->size(), QSize(386, 246));
}

void CommandsTest::swatchHintsShowWhileInactive()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Another program's window has the focus, as it usually has while the picker stays on top.
    QWidget other;
    other.setGeometry(700, 500, 120, 80);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // The test waits until the other window is really active; otherwise the hints might be shown
    // by a form that still has the focus, and the case would not be covered.
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!form->isActiveWindow());

    for (const int n : { 5, 9 }) {
        const QByteArray name = "img" + QByteArray::number(n);
        // The pointer comes to the swatch as the X server tells it: through the swatch's own window.
        auto* swatch = control<QWidget>(form.get(), name.constData());
        // windowHandle() is null for a widget without a native window of its own; the move is then
        // sent to the widget itself.
        if (QWindow* own = swatch->windowHandle())
            QTest::mouseMove(own, QPoint(10, 10));
        else
            QTest::mouseMove(swatch, QPoint(10, 10));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("调色盘") + QString::number(n));
        // The old hint must be gone before the next swatch is tried, or its visibility would
        // satisfy the wait for the new one. Hiding may take a moment, so this is waited for as
        // well.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }
}

void CommandsTest::errorBoxText_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("full stop added") << QStringLiteral("'abc' is not a valid integer value")
                                     << QStringLiteral("'abc' is not a valid integer value.");
    QTest::newRow("already has one") << QStringLiteral("Disk full.") << QStringLiteral("Disk full.");
    // An empty message has no full stop at its end either, so it becomes a lone one.
    QTest::newRow("empty") << QString() << QStringLiteral(".");
}

void CommandsTest::errorBoxText()
{
    QFETCH(QString, error);
    QFETCH(QString, boxText);
    QCOMPARE(ChromapickApplication::errorBoxText(error), boxText);
}

void CommandsTest::exceptionFromHandlerShowsErrorBox()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    int handled = 0;
    // The exception is thrown from inside the event loop, which QTRY_COMPARE runs below. The
    // second timer shows that events are still handled afterwards, and the list comparison that
    // exactly one box came up, its text completed with a full stop.
    QTimer::singleShot(0, form.get(), [] { throw std::runtime_error("Unable to write to /x/Chromapick.ini"); });
    QTimer::singleShot(1, form.get(), [&handled] { ++handled; });
    QTRY_COMPARE(handled, 1);
    QCOMPARE(fixture.errorBoxes, QStringList { QStringLiteral("Unable to write to /x/Chromapick.ini.") });
}

CHROMAPICK_UI_TEST_MAIN(CommandsTest)
#include "tst_commands.moc"
