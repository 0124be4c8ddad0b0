// The standard palette window on its own, docked beside a stand-in for the main window: its controls,
// the 400 cells with their places, fills and hints, the selector, the docking rule and the menu placement.
#include "UiTestSupport.h"
#include "ui/palettes/UnitColorForm.h"
#include "widgets/RaisedLabel.h"
#include "widgets/ShapeBox.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// A frameless window of the main window's collapsed size that the palette window follows.
struct DockedPair {
    // The form is created as a child of target, which is declared first and so already constructed
    // when its address is passed on. When the pair goes out of scope, target deletes the form.
    DockedPair()
        : form(new TFormColor(&target))
    {
        // Without a frame, pos() and size() describe the same rectangle, so the expected places
        // can be computed as plain sums of left, top, width and height.
        target.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        target.setFixedSize(386, 246);
    }
    void placeTarget(const QRect& bounds)
    {
        target.setFixedSize(bounds.size());
        target.move(bounds.topLeft());
        if (!target.isVisible()) {
            target.show();
            QVERIFY(QTest::qWaitForWindowExposed(&target));
        }
        // Delivers the move and resize events still queued, so that the palette window has had a
        // chance to react before the caller goes on.
        QCoreApplication::processEvents();
    }
    void showForm()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
    }
    QComboBox* selector() const { return control<QComboBox>(form, "bsSkinComboBox1"); }
    // Panels are numbered from 1 and selector items from 0, so item i belongs to panel i + 1. The
    // temporary byte array behind constData() lives until control() has returned.
    QFrame* panel(int n) const
    {
        return control<QFrame>(form, QStringLiteral("Panel%1").arg(n).toLatin1().constData());
    }

    QWidget target;
    TFormColor* form; // owned by the target
};

// Stands for a window manager that keeps a window at one place: whatever position the window is given,
// it puts it back there, as a tiling manager or one that keeps windows off a panel does.
class KeepingWindowManager : public QObject {
public:
    // Works from the moment it is constructed, so a test creates it after the first docking. Qt
    // removes the event filter by itself when this object is destroyed.
    KeepingWindowManager(QWidget* window, QPoint place)
        : m_window(window)
        , m_place(place)
    {
        window->installEventFilter(this);
    }
    // Counts each Move event of the window, including those caused by putting it back, so an
    // endless exchange of moves shows up as a large number.
    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move) {
            ++moves;
            // The move back is postponed to the next turn of the event loop, because the window
            // has not handled the current event yet. At the right place nothing is scheduled,
            // which ends the exchange from this side.
            if (m_window->pos() != m_place)
                QTimer::singleShot(0, m_window, [this] { m_window->move(m_place); });
        }
        // Returning false lets the window receive the event as well; otherwise its own reaction to
        // being moved would never be tested.
        return false;
    }

private:
    QWidget* m_window;
    QPoint m_place;
};

// The full geometry of the primary screen, not the available part without panels. The expected
// positions rest on this height, so the docking rule has to use the same measure.
int screenHeight()
{
    return QGuiApplication::primaryScreen()->geometry().height();
}

int screenWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

} // namespace

// Qt Test runs the private slots in their declared order and calls a slot ending in _data first to
// get the rows for its namesake. Each test builds its own windows through DockedPair or
// UiTestFixture, so selection and position do not carry over in them.
class PaletteFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createdHiddenWithItsControls();
    void cellsOfEachPanel_data();
    void cellsOfEachPanel();
    void cellPlaceFillAndHint_data();
    void cellPlaceFillAndHint();
    void selectorShowsPaletteAtItsHeight_data();
    void selectorShowsPaletteAtItsHeight();
    void reselectingChangesNothing();
    void docksBesideTarget_data();
    void docksBesideTarget();
    void followsTargetAndUndoesOwnMoves();
    void heightChangeRealigns();
    void noFightWithWindowManager();
    void idleWhenNothingMoves();
    void closeBoxHidesAndKeepsSelection();
    void menuPlacementThenDocking_data();
    void menuPlacementThenDocking();
    void buttonOpensAndKeepsSelection();
    void menuOpensWebSafe_data();
    void menuOpensWebSafe();
    void followsMainWindowAndGoesWithIt();
};

void PaletteFormTest::createdHiddenWithItsControls()
{
    DockedPair pair;
    QVERIFY(!pair.form->isVisible());
    QCOMPARE(pair.form->parent(), &pair.target);
    // The parent gives ownership, yet the form must be a top-level window: its position is then in
    // screen coordinates and it can lie outside the target.
    QVERIFY(pair.form->isWindow());
    QCOMPARE(pair.form->windowTitle(), QStringLiteral("标准色盘"));
    QCOMPARE(pair.form->size(), QSize(398, 355));
    QCOMPARE(control<QWidget>(pair.form, "clientView")->palette().color(QPalette::Window), QColor(198, 198, 198));

    auto* label = control<RaisedLabel>(pair.form, "RzLabel5");
    QCOMPARE(label->text(), QStringLiteral("选择色盘类型"));
    QCOMPARE(label->geometry(), QRect(10, 6, 96, 15));
    QVERIFY(label->font().bold());
    QVERIFY(label->font().underline());
    QCOMPARE(label->font().pixelSize(), 15);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Compared with the palette role instead of a fixed colour, so the check holds whatever
    // highlight colour the platform supplies.
    QCOMPARE(label->shadowColor(), label->palette().color(QPalette::Highlight));
    // Raised: highlight above and left of the blue text, shadow below and right of it.
    const QImage picture = label->grab().toImage();
    // The scan proves that each of the three colours occurs in at least one pixel, not where it
    // lies. The match is exact, so blended pixels at the edges of the letters do not count.
    bool blue = false, shadow = false, highlight = false;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            blue = blue || pixel == QColor(Qt::blue);
            shadow = shadow || pixel == label->shadowColor();
            highlight = highlight || pixel == label->highlightColor();
        }
    }
    QVERIFY(blue && shadow && highlight);

    QComboBox* selector = pair.selector();
    QCOMPARE(selector->geometry(), QRect(118, 3, 120, 20));
    QVERIFY(!selector->isEditable());
    const QStringList items { QStringLiteral("安全色色盘"), QStringLiteral("十六色色盘"),
        QStringLiteral("IE4+预命名颜色"), QStringLiteral("WIN-用户系统色盘") };
    QCOMPARE(selector->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(selector->itemText(i), items[i]);
    QCOMPARE(selector->currentIndex(), 0);
    for (int n = 1; n <= 4; ++n) {
        // All four panels share one rectangle and lie on top of each other, so exactly one may be
        // visible. They are 370 tall while the window is 355, so the window height decides how
        // much of a panel can be seen.
        QCOMPARE(pair.panel(n)->geometry(), QRect(0, 25, 394, 370));
        // The form is still hidden, so isVisible() would be false for every panel. isVisibleTo()
        // tells which one would appear once the form is shown.
        QCOMPARE(pair.panel(n)->isVisibleTo(pair.form), n == 1);
    }
}

void PaletteFormTest::cellsOfEachPanel_data()
{
    // The four counts add up to the total checked in the test: 216 + 16 + 140 + 28 = 400. A change
    // to one palette needs both numbers changed.
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("cells");
    QTest::newRow("web-safe") << 1 << 216;
    QTest::newRow("sixteen") << 2 << 16;
    QTest::newRow("named") << 3 << 140;
    QTest::newRow("system") << 4 << 28;
}

void PaletteFormTest::cellsOfEachPanel()
{
    QFETCH(int, panel);
    QFETCH(int, cells);
    DockedPair pair;
    const QList<ShapeBox*> shapes = pair.panel(panel)->findChildren<ShapeBox*>();
    QCOMPARE(shapes.size(), cells);
    // Searching the whole form finds cells that were given a parent outside the four panels, which
    // the count per panel cannot notice.
    QCOMPARE(pair.form->findChildren<ShapeBox*>().size(), 400);
    for (ShapeBox* shape : shapes) {
        QVERIFY(!shape->toolTip().isEmpty());
        QVERIFY(pair.panel(panel)->rect().contains(shape->geometry()));
    }
}

void PaletteFormTest::cellPlaceFillAndHint_data()
{
    // Web-safe cells are 31 by 15 at steps of 32 and 16, and a block of six rows takes 96. Block
    // 2, row 3, column 5 lies at x = 4 + 4 * 32 = 132 and y = 3 + 96 + 2 * 16 = 131. The block
    // gives red (33), the row green (66) and the column blue (CC).
    QTest::addColumn<int>("panel");
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QString>("hint");
    QTest::newRow("web-safe block 2 row 3 column 5")
        << 1 << QRect(132, 131, 31, 15) << QColor(0x33, 0x66, 0xCC) << QStringLiteral("#3366CC");
    QTest::newRow("web-safe first") << 1 << QRect(4, 3, 31, 15) << QColor(0, 0, 0) << QStringLiteral("#000000");
    QTest::newRow("web-safe block 4 starts the right column")
        << 1 << QRect(200, 3, 31, 15) << QColor(0x99, 0, 0) << QStringLiteral("#990000");
    QTest::newRow("web-safe last") << 1 << QRect(360, 275, 31, 15) << QColor(255, 255, 255)
                                   << QStringLiteral("#FFFFFF");
    QTest::newRow("sixteen Purple") << 2 << QRect(198, 67, 63, 30) << QColor(128, 0, 128)
                                    << QStringLiteral("颜色名称：Purple,颜色值：#800080");
    // Named cells step by 39 across and 23 down: Fuchsia, two columns right and one row below this
    // one, lies at 119 + 78 = 197 and 71 + 23 = 94.
    QTest::newRow("darkseagreen") << 3 << QRect(119, 71, 38, 22) << QColor(143, 188, 139)
                                  << QStringLiteral("颜色名称：darkseagreen,颜色值：#8FBC8B");
    QTest::newRow("Fuchsia") << 3 << QRect(197, 94, 38, 22) << QColor(255, 0, 255)
                             << QStringLiteral("颜色名称：Fuchsia,颜色值：#FF00FF");
    QTest::newRow("named last") << 3 << QRect(353, 301, 38, 22) << QColor(0x9A, 0xCD, 0x32)
                                << QStringLiteral("颜色名称：yellowgreen,颜色值：#9ACD32");
    // The system palette is expected with fixed values, not with the colours of the machine that
    // runs the test.
    QTest::newRow("system menu is black")
        << 4 << QRect(225, 26, 54, 22) << QColor(0, 0, 0) << QStringLiteral("颜色名称：menu,颜色值：#000000");
    QTest::newRow("system last") << 4 << QRect(335, 72, 54, 22) << QColor(0xD4, 0xD0, 0xC8)
                                 << QStringLiteral("颜色名称：activeborder,颜色值：#D4D0C8");
}

void PaletteFormTest::cellPlaceFillAndHint()
{
    QFETCH(int, panel);
    QFETCH(QRect, cell);
    QFETCH(QColor, fill);
    QFETCH(QString, hint);
    DockedPair pair;
    QFrame* holder = pair.panel(panel);
    // Finding the cell by its centre tests the place as a user would meet it. The cast gives null
    // when nothing or another kind of widget lies there, and the next check then stops the test
    // before shape is used.
    auto* shape = qobject_cast<ShapeBox*>(holder->childAt(cell.center()));
    QVERIFY(shape);
    QCOMPARE(shape->geometry(), cell);
    QCOMPARE(shape->toolTip(), hint);
    QCOMPARE(shape->brushColor(), fill);
    // Drawn as a black one-pixel outline around the fill.
    holder->resize(holder->size()); // lay out while hidden
    // grab() paints the panel although its window was never shown. The lookups below take widget
    // coordinates as image pixels, which holds at a device pixel ratio of 1.
    const QImage picture = holder->grab().toImage();
    QCOMPARE(picture.pixelColor(cell.topLeft()), QColor(Qt::black));
    // QRect::bottomRight() is the last pixel inside the rectangle: for the cell at (4, 3) of 31 by
    // 15 it is (34, 17). The gap is then at x = 35, and the next cell begins at 36.
    QCOMPARE(picture.pixelColor(cell.bottomRight()), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(cell.topLeft() + QPoint(1, 1)), fill);
    QCOMPARE(picture.pixelColor(cell.center()), fill);
    // One pixel of background between neighbours.
    QVERIFY(!holder->childAt(cell.topRight() + QPoint(1, 0)));
}

void PaletteFormTest::selectorShowsPaletteAtItsHeight_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("height");
    QTest::newRow("sixteen") << 1 << 162;
    QTest::newRow("named") << 2 << 389;
    QTest::newRow("system") << 3 << 159;
    QTest::newRow("web-safe again") << 0 << 355;
}

void PaletteFormTest::selectorShowsPaletteAtItsHeight()
{
    QFETCH(int, item);
    QFETCH(int, height);
    DockedPair pair;
    // Start from another item, so that the change always happens.
    pair.selector()->setCurrentIndex(item == 0 ? 2 : 0);
    // In the row for item 0 the selector was just set to 2, so the height goes from 389 back to
    // 355. The other rows leave item 0, with which the window opens.
    pair.selector()->setCurrentIndex(item);
    QCOMPARE(pair.form->height(), height);
    QCOMPARE(pair.form->width(), 398);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(pair.panel(n)->isVisibleTo(pair.form), n == item + 1);

    // No item selected: nothing changes.
    pair.selector()->setCurrentIndex(-1);
    // Index -1 has no panel, so the last palette and its height must stay instead of all panels
    // being hidden.
    QCOMPARE(pair.form->height(), height);
    QVERIFY(pair.panel(item + 1)->isVisibleTo(pair.form));
}

void PaletteFormTest::reselectingChangesNothing()
{
    DockedPair pair;
    pair.selector()->setCurrentIndex(1);
    control<QToolButton>(pair.form, "rollUpButton")->click();
    const int rolledUp = pair.form->height();
    // Makes sure that the click really rolled the window up; without a smaller height the final
    // comparison would prove nothing.
    QVERIFY(rolledUp < 162);
    // Setting the index a combo box already has emits no currentIndexChanged. If the palette were
    // applied again, the height would return to 162 and the rolled-up window would open.
    pair.selector()->setCurrentIndex(1);
    QCOMPARE(pair.form->height(), rolledUp);
}

void PaletteFormTest::docksBesideTarget_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QPoint>("docked");
    const int low = screenHeight() - 355; // the lowest top at which the palette window still fits
    // Left is preferred: 500 - 398 = 102. At 398 the window just fits with its left edge at 0; at
    // 397 it would start at -1, so it goes to the right side, 397 + 386 = 783.
    QTest::newRow("room on the left") << QRect(500, 100, 386, 246) << QPoint(102, 100);
    QTest::newRow("exactly its width from the left edge") << QRect(398, 100, 386, 246) << QPoint(0, 100);
    QTest::newRow("nearer the left edge than its width") << QRect(397, 100, 386, 246) << QPoint(783, 100);
    QTest::newRow("at the left edge") << QRect(0, 0, 386, 246) << QPoint(386, 0);
    QTest::newRow("expanded main window") << QRect(100, 50, 386, 339) << QPoint(486, 50);
    // Here the palette window ends exactly at the bottom of the screen, since low + 355 is the
    // screen height, and the tops still align. One pixel lower it no longer fits and its top
    // becomes the target's bottom minus 355, which is low - 108.
    QTest::newRow("lowest top that fits") << QRect(500, low, 386, 246) << QPoint(102, low);
    QTest::newRow("one lower: bottoms aligned") << QRect(500, low + 1, 386, 246) << QPoint(102, low + 1 + 246 - 355);
    // The target's bottom is at low + 389, 34 pixels below the screen, and the palette window ends
    // there too: the alignment follows the main window, not the screen edge.
    QTest::newRow("right and bottom") << QRect(10, low + 50, 386, 339) << QPoint(396, low + 50 + 339 - 355);
}

void PaletteFormTest::docksBesideTarget()
{
    QFETCH(QRect, target);
    QFETCH(QPoint, docked);
    DockedPair pair;
    // Shown before the target is placed, so the docked position has to come from following the
    // target's move.
    pair.showForm();
    pair.placeTarget(target);
    // Retried until it matches, because the window reaches its place through events and not within
    // the call that moved the target.
    QTRY_COMPARE(pair.form->pos(), docked);
}

void PaletteFormTest::followsTargetAndUndoesOwnMoves()
{
    DockedPair pair;
    // Hidden, it follows too, so that it opens where it belongs.
    pair.placeTarget(QRect(500, 100, 386, 246));
    QTRY_COMPARE(pair.form->pos(), QPoint(102, 100));
    pair.showForm();
    // No retry here: the window must already be in place when it appears, without a visible jump.
    QCOMPARE(pair.form->pos(), QPoint(102, 100));

    pair.target.move(520, 130);
    QTRY_COMPARE(pair.form->pos(), QPoint(122, 130));
    // At 40 there is no longer room for 398 on the left, so the window changes sides to 40 + 386 =
    // 426.
    pair.target.move(40, 60);
    QTRY_COMPARE(pair.form->pos(), QPoint(426, 60));

    // The user drags the palette window away: it goes back at once.
    pair.form->move(300, 300);
    QTRY_COMPARE(pair.form->pos(), QPoint(426, 60));
    auto* caption = control<QWidget>(pair.form, "captionBar");
    // A drag by the caption, 40 to the right and 30 down, takes the path through the mouse
    // handling, which the direct move() above does not touch.
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(caption, QPoint(60, 40));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(60, 40));
    QTRY_COMPARE(pair.form->pos(), QPoint(426, 60));

    // A main window that grows taller moves the aligned bottom edge.
    const int low = screenHeight() - 300;
    // With 300 pixels left below the top, a height of 355 does not fit, so the bottoms align at
    // low - 109. Growing from 246 to 339 shifts that bottom, and the palette window with it, down
    // by 93 to low - 16.
    pair.target.move(40, low);
    QTRY_COMPARE(pair.form->pos(), QPoint(426, low + 246 - 355));
    pair.target.setFixedSize(386, 339);
    QTRY_COMPARE(pair.form->pos(), QPoint(426, low + 339 - 355));
}

void PaletteFormTest::heightChangeRealigns()
{
    DockedPair pair;
    pair.showForm();
    const int top = screenHeight() - 300; // too low for 355, high enough for 162
    pair.placeTarget(QRect(500, top, 386, 246));
    QTRY_COMPARE(pair.form->pos(), QPoint(102, top + 246 - 355));
    // The target stays still, so the form's own height change has to trigger the docking. At 162
    // it fits and the tops align; at 389 it does not, and its top goes to top - 143.
    pair.selector()->setCurrentIndex(1);
    QTRY_COMPARE(pair.form->pos(), QPoint(102, top));
    pair.selector()->setCurrentIndex(2);
    QTRY_COMPARE(pair.form->pos(), QPoint(102, top + 246 - 389));
}

void PaletteFormTest::noFightWithWindowManager()
{
    DockedPair pair;
    pair.showForm();
    pair.placeTarget(QRect(500, 100, 386, 246));
    QTRY_COMPARE(pair.form->pos(), QPoint(102, 100));
    KeepingWindowManager manager(pair.form, QPoint(150, 150));
    // Puts the window where the manager wants it while docking wants (102, 100). If both sides
    // insisted, the window would jump between the two places without end.
    pair.form->move(150, 150);
    // Long enough for an endless exchange to run up far more than the ten moves allowed below.
    QTest::qWait(100);
    QCOMPARE(pair.form->pos(), QPoint(150, 150));
    QVERIFY2(manager.moves < 10, qPrintable(QString::number(manager.moves)));
    // The main window's next move is followed again.
    const int movesBefore = manager.moves;
    pair.target.move(510, 100);
    QTest::qWait(50);
    // The manager puts the window back at (150, 150), so its position cannot show whether it tried
    // to follow. The higher count does, and the upper limit shows that it gave up again.
    QVERIFY(manager.moves > movesBefore);
    QVERIFY(manager.moves < movesBefore + 10);
}

void PaletteFormTest::idleWhenNothingMoves()
{
    DockedPair pair;
    pair.showForm();
    pair.placeTarget(QRect(500, 100, 386, 246));
    QTRY_COMPARE(pair.form->pos(), QPoint(102, 100));
    // Lets short timers left over from the docking run out, so that the loop finds just those that
    // keep running while nothing happens.
    QTest::qWait(20);
    for (QTimer* timer : pair.form->findChildren<QTimer*>())
        QVERIFY2(!timer->isActive(), qPrintable(timer->objectName()));
}

void PaletteFormTest::closeBoxHidesAndKeepsSelection()
{
    DockedPair pair;
    pair.showForm();
    pair.selector()->setCurrentIndex(3);
    // A QPointer turns null when its object is deleted, which lets the checks tell a hidden window
    // from a destroyed one.
    QPointer<TFormColor> form = pair.form;
    control<QToolButton>(pair.form, "closeButton")->click();
    QCoreApplication::processEvents();
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    pair.showForm();
    QCOMPARE(pair.selector()->currentIndex(), 3);
    QVERIFY(pair.panel(4)->isVisible());
    QCOMPARE(form->height(), 159);
    // Closed by the window system (Alt+F4) it is hidden as well, not destroyed.
    form->close();
    QCoreApplication::processEvents();
    // The pointer is tested first, so a deleted window fails the check instead of being
    // dereferenced.
    QVERIFY(form && !form->isVisible());
}

void PaletteFormTest::menuPlacementThenDocking_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<int>("menuLeft");
    QTest::addColumn<QPoint>("docked");
    // Two rules meet here: the menu command chooses the side by the middle of the screen, docking
    // by whether 398 pixels are free on the left. On a screen 1920 wide, a target at 960 gives
    // 1346 from the menu and 562 after docking; at 961 both give 563. The last two rows need a
    // screen at least 796 wide.
    const int middle = screenWidth() / 2;
    QTest::newRow("left half: to the right, docking keeps it") << QRect(100, 80, 386, 246) << 486 << QPoint(486, 80);
    QTest::newRow("at the middle: to the right, docking moves it left")
        << QRect(middle, 80, 386, 246) << middle + 386 << QPoint(middle - 398, 80);
    QTest::newRow("right of the middle: to the left")
        << QRect(middle + 1, 80, 386, 246) << middle + 1 - 398 << QPoint(middle + 1 - 398, 80);
}

void PaletteFormTest::menuPlacementThenDocking()
{
    QFETCH(QRect, target);
    QFETCH(int, menuLeft);
    QFETCH(QPoint, docked);
    DockedPair pair;
    pair.placeTarget(target);
    pair.showForm();
    // Leaves the web-safe palette first, so that the return to item 0 and height 355 below is a
    // real change.
    pair.selector()->setCurrentIndex(2);
    QCOMPARE(pair.form->height(), 389);

    pair.form->placeForMenuCommand();
    // Compared at once, before events are processed: docking acts later and, in the middle row,
    // moves the window to the other side.
    QCOMPARE(pair.form->x(), menuLeft);
    QCOMPARE(pair.form->height(), 355);
    QCOMPARE(pair.selector()->currentIndex(), 0);
    QVERIFY(pair.panel(1)->isVisible());
    QVERIFY(!pair.panel(3)->isVisible());
    QTRY_COMPARE(pair.form->pos(), docked);
}

void PaletteFormTest::buttonOpensAndKeepsSelection()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The palette window does not exist until it is first asked for; the button creates it as a
    // child of the main window.
    QVERIFY(!form->findChild<TFormColor*>());

    control<QPushButton>(form.get(), "Button3")->click();
    auto* palette = form->findChild<TFormColor*>();
    QVERIFY(palette);
    QVERIFY(palette->isVisible());
    QCOMPARE(palette->size(), QSize(398, 355));
    QVERIFY(control<QFrame>(palette, "Panel1")->isVisible());
    QTRY_COMPARE(palette->pos(), QPoint(form->x() + form->width(), form->y())); // left edge nearer than 398

    // Closed and opened again: the same window with the palette the user left.
    control<QComboBox>(palette, "bsSkinComboBox1")->setCurrentIndex(2);
    control<QToolButton>(palette, "closeButton")->click();
    QVERIFY(!palette->isVisible());
    control<QPushButton>(form.get(), "Button3")->click();
    // Comparing the whole list proves both that the window was reused and that no second one was
    // created.
    QCOMPARE(form->findChildren<TFormColor*>(), QList<TFormColor*> { palette });
    QVERIFY(palette->isVisible());
    QCOMPARE(control<QComboBox>(palette, "bsSkinComboBox1")->currentIndex(), 2);
    QCOMPARE(palette->height(), 389);
    // Open already: the button brings it to the front and changes nothing else.
    control<QPushButton>(form.get(), "Button3")->click();
    // The button leaves the palette at item 2 and 389, unlike the menu command, which returns to
    // the web-safe palette.
    QCOMPARE(palette->height(), 389);
}

void PaletteFormTest::menuOpensWebSafe_data()
{
    QTest::addColumn<int>("before"); // -1: never opened
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("never opened") << -1 << false;
    QTest::newRow("named colours shown") << 2 << true;
    QTest::newRow("system colours, hidden") << 3 << false;
    QTest::newRow("web-safe shown") << 0 << true;
}

void PaletteFormTest::menuOpensWebSafe()
{
    QFETCH(int, before);
    QFETCH(bool, shownBefore);
    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The selector exists only after the window was opened once, so the button creates it before
    // the earlier state is set. Hiding it afterwards keeps the selection, which the menu command
    // must then reset.
    if (before >= 0) {
        control<QPushButton>(form.get(), "Button3")->click();
        auto* palette = form->findChild<TFormColor*>();
        control<QComboBox>(palette, "bsSkinComboBox1")->setCurrentIndex(before);
        palette->setVisible(shownBefore);
    }

    control<QAction>(form.get(), "N14")->trigger();
    auto* palette = form->findChild<TFormColor*>();
    QVERIFY(palette);
    QVERIFY(palette->isVisible());
    QCOMPARE(control<QComboBox>(palette, "bsSkinComboBox1")->currentIndex(), 0);
    QVERIFY(control<QFrame>(palette, "Panel1")->isVisible());
    QCOMPARE(palette->height(), 355);
    QTRY_COMPARE(palette->pos(), QPoint(form->x() + form->width(), form->y()));
}

void PaletteFormTest::followsMainWindowAndGoesWithIt()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    control<QPushButton>(form.get(), "Button3")->click();
    QPointer<TFormColor> palette = form->findChild<TFormColor*>();
    form->move(600, 120);
    QTRY_COMPARE(palette->pos(), QPoint(600 - 398, 120));
    // The mixer button makes the main window taller; low on the screen the bottoms stay aligned.
    const int low = screenHeight() - 300;
    form->move(600, low);
    // The left edge is 600 - 398 = 202. The top is low - 109 now and low - 16 once the main window
    // has grown to 339.
    QTRY_COMPARE(palette->pos(), QPoint(202, low + 246 - 355));
    control<QPushButton>(form.get(), "Button2")->click();
    QTRY_COMPARE(palette->pos(), QPoint(202, low + 339 - 355));
    // Destroying the main window deletes the palette window as its child, and the QPointer turns
    // null.
    form.reset();
    QVERIFY(!palette);
}

// The test class is declared in a .cpp file, so the moc output with its slot table has to be
// included below for the program to link.
CHROMAPICK_UI_TEST_MAIN(PaletteFormTest)
#include "tst_paletteform.moc"
