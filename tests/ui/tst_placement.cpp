// The main window, the hotkey dialog and the message boxes on two offscreen screens side by side, the right
// one drawn at twice the scale: each opens on the monitor of the main window, centred over it in device pixels.
#include "UiTestSupport.h"
#include "platform/fakes/FakeWindowManagerHints.h"
#include "ui/capture/Hotkey.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ScreenGeometry.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <memory>

namespace {

// The window's frame in device pixels, on the screen Qt has it on.
QRect deviceFrame(const QWidget& window)
{
    // Qt keeps a screen's origin unscaled and scales only distances inside it, so the corner goes
    // through toDevice while the size is simply multiplied by the ratio: a 386 x 246 frame on the
    // right screen becomes 772 x 492.
    const QScreen& screen = *window.screen();
    const QPoint topLeft = ScreenGeometry::toDevice(window.frameGeometry().topLeft(), screen);
    return { topLeft, window.frameGeometry().size() * screen.devicePixelRatio() };
}

// Finds a visible message box by object name among the application's top-level widgets. It returns
// null when none matches, so callers check before use.
QMessageBox* shownBox(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->objectName() == name)
            return box;
    return nullptr;
}

} // namespace

// Each placement case writes a position into the settings, builds the main window from them and
// measures where things land. Every row gets a fixture of its own, so no position carries over to
// the next.
class PlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoScreensOfTwoScales();
    void mainWindowOpensAtTheStoredDevicePixel_data();
    void mainWindowOpensAtTheStoredDevicePixel();
    void hotkeyDialogOpensOnTheMainWindowsMonitor_data();
    void hotkeyDialogOpensOnTheMainWindowsMonitor();
    void messageBoxOpensOnTheMainWindowsMonitor_data();
    void messageBoxOpensOnTheMainWindowsMonitor();
};

// The expected numbers in the other tests rest on this layout. The right screen's 600 x 400 at
// ratio 2 covers device x 1000 to 2200 and y 0 to 800. The count is compared first because a
// failed QCOMPARE returns before screens[1] is read.
void PlacementTest::twoScreensOfTwoScales()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens[1]->devicePixelRatio(), 2.0);
    QCOMPARE(screens[1]->geometry(), QRect(1000, 0, 600, 400));
}

void PlacementTest::mainWindowOpensAtTheStoredDevicePixel_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<int>("screen");
    QTest::newRow("on the left") << QPoint(255, 280) << QPoint(255, 280) << 0;
    // Odd on purpose: (1301 - 1000) / 2 is 150.5, a place that whole scaled coordinates cannot
    // express.
    QTest::newRow("on the right, scaled") << QPoint(1301, 101) << QPoint(1301, 101) << 1;
    // The window is 772 device pixels wide here, so the furthest left edge that fits is 2200 - 772
    // = 1428. The row below does the same for the height: 800 - 492 = 308.
    QTest::newRow("beyond the right, into its work area") << QPoint(2500, 100) << QPoint(1428, 100) << 1;
    QTest::newRow("below the right one, at its size there") << QPoint(1500, 900) << QPoint(1428, 308) << 1;
}

void PlacementTest::mainWindowOpensAtTheStoredDevicePixel()
{
    QFETCH(QPoint, stored);
    QFETCH(QPoint, device);
    QFETCH(int, screen);
    // Declared before the form, so the form is destroyed first.
    UiTestFixture fixture;
    fixture.writeSettings({ QStringLiteral("[Form]"), QStringLiteral("Left=%1").arg(stored.x()),
        QStringLiteral("Top=%1").arg(stored.y()) });
    const std::unique_ptr<TFormGetcolor> form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->screen(), QGuiApplication::screens()[screen]);
    QCOMPARE(ScreenGeometry::devicePosition(*form, fixture.placement), device);
    form->close();
    // The stored numbers must survive a run in which the user moved nothing, even when the window
    // was shown elsewhere: 2500 is written back, not the 1428 it opened at.
    QVERIFY(fixture.readSettings().contains(QStringLiteral("Left=%1\nTop=%2\n").arg(stored.x()).arg(stored.y())));
}

void PlacementTest::hotkeyDialogOpensOnTheMainWindowsMonitor_data()
{
    QTest::addColumn<QPoint>("mainPlace");
    // mainPlace is in device pixels, dialogPlace in Qt's scaled coordinates; the two agree only on
    // the left screen.
    QTest::addColumn<QPoint>("dialogPlace");
    // The main window is 386 x 246 and the dialog 159 x 142 at scale 1; twice that on the right.
    QTest::newRow("on the left") << QPoint(255, 280) << QPoint(368, 332);
    // The window ends exactly at x = 614 + 386 = 1000, where the right screen begins, and must
    // still count as on the left. The dialog is offset by (386 - 159) / 2 = 113 and (246 - 142) /
    // 2 = 52.
    QTest::newRow("at the left one's right edge") << QPoint(614, 100) << QPoint(727, 152);
    // Device (1200, 100) to (1972, 592): the dialog, 318 x 284 there, at (1427, 204), scaled (1214, 102).
    QTest::newRow("on the right, scaled") << QPoint(1200, 100) << QPoint(1214, 102);
    // Device (1800, 500): the dialog kept inside the right one, at (1882, 516).
    QTest::newRow("at the right one's bottom right") << QPoint(1800, 500) << QPoint(1441, 258);
}

void PlacementTest::hotkeyDialogOpensOnTheMainWindowsMonitor()
{
    QFETCH(QPoint, mainPlace);
    QFETCH(QPoint, dialogPlace);
    UiTestFixture fixture;
    fixture.writeSettings({ QStringLiteral("[Form]"), QStringLiteral("Left=%1").arg(mainPlace.x()),
        QStringLiteral("Top=%1").arg(mainPlace.y()) });
    const std::unique_ptr<TFormGetcolor> form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Platform::FakeWindowManagerHints windowManager;
    TFormHotkey dialog(*form, form->pickerState().hotkey(), windowManager);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // For the bottom right row, centring gives x = 1800 + (772 - 318) / 2 = 2027, which is pulled
    // back to 2200 - 318 = 1882; pos() then reads 1000 + 882 / 2 = 1441.
    QCOMPARE(dialog.pos(), dialogPlace);
    QCOMPARE(dialog.screen(), form->screen());
    dialog.reject();
}

void PlacementTest::messageBoxOpensOnTheMainWindowsMonitor_data()
{
    QTest::addColumn<QPoint>("mainPlace");
    QTest::addColumn<bool>("owned");
    QTest::newRow("owned, on the left") << QPoint(300, 200) << true;
    QTest::newRow("owned, low on the left") << QPoint(600, 600) << true;
    QTest::newRow("owned, on the right") << QPoint(1300, 100) << true;
    // The owner's middle lies near x = 2385, past the screen's edge at 2200, so the box cannot be
    // centred and has to be moved left.
    QTest::newRow("owned, at the right one's right edge") << QPoint(2000, 300) << true;
    // Without an owner the box is still measured against the main window below, so a null parent
    // must give the same place.
    QTest::newRow("ownerless, on the right") << QPoint(1300, 100) << false;
    QTest::newRow("ownerless, on the left") << QPoint(100, 100) << false;
}

void PlacementTest::messageBoxOpensOnTheMainWindowsMonitor()
{
    QFETCH(QPoint, mainPlace);
    QFETCH(bool, owned);
    UiTestFixture fixture;
    fixture.writeSettings({ QStringLiteral("[Form]"), QStringLiteral("Left=%1").arg(mainPlace.x()),
        QStringLiteral("Top=%1").arg(mainPlace.y()) });
    const std::unique_ptr<TFormGetcolor> form = fixture.createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QtMessageBoxes boxes;
    bool closed = false;
    // The row's tag is passed as the box's name, which is how shownBox finds it afterwards.
    boxes.open(owned ? form.get() : nullptr,
        { MessageBoxes::Icon::Warning, QStringLiteral("Chromapick"), QStringLiteral("一条不短的消息，看它在哪里打开。"),
            MessageBoxes::Buttons::Ok, QString::fromLatin1(QTest::currentDataTag()) },
        [&closed] { closed = true; });
    QMessageBox* box = shownBox(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));

    const QRect owner = deviceFrame(*form);
    const QRect shown = deviceFrame(*box);
    const QScreen* screen = form->screen();
    QCOMPARE(box->screen(), screen);
    const QRect area(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio());
    QVERIFY2(area.contains(shown),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    // Centred over the owner where the monitor leaves room, moved no further than it must.
    const QPoint centred = owner.center() - QPoint(shown.width() / 2, shown.height() / 2);
    // QRect::right() is the last pixel inside, hence the + 1: 2199 + 1 - width. The containment
    // check above has already shown that the box fits, so the upper bound is not below the lower
    // one, as std::clamp requires.
    const int wantedX = std::clamp(centred.x(), area.left(), area.right() + 1 - shown.width());
    const int wantedY = std::clamp(centred.y(), area.top(), area.bottom() + 1 - shown.height());
    // Two device pixels are one scaled pixel on the right screen, and the halvings round as well.
    QVERIFY2(std::abs(shown.x() - wantedX) <= 2 && std::abs(shown.y() - wantedY) <= 2,
        qPrintable(QStringLiteral("at %1,%2, wanted %3,%4").arg(shown.x()).arg(shown.y()).arg(wantedX).arg(wantedY)));
    box->close();
    // Waits in the event loop, so the callback may arrive after close() has returned.
    QTRY_VERIFY(closed);
}

QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
