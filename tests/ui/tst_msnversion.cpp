// The new-version popup: its place for each task-bar side, the slide, the stay, clicks and the focus.
#include "platform/fakes/FakeClock.h"
#include "ui/online/MSNVersion.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using Edge = MSNVersion::TaskBarEdge;
// Lets the enum be a column of test data. It has to stand at global scope and before the first
// addColumn<Edge>.
Q_DECLARE_METATYPE(MSNVersion::TaskBarEdge)

namespace {

const QRect FullHd(0, 0, 1920, 1080);

using namespace std::chrono_literals;

// Long enough for any slide and stay of these tests to be over.
constexpr std::chrono::milliseconds AllOver = 120s;

// Every geometry the popup takes while shown, each with the clock's time when it was taken.
class GeometryRecorder : public QObject {
public:
    // Records from its construction on, so it is made before showPopup. It keeps a bare pointer
    // and a reference: the popup and the clock must outlive it.
    GeometryRecorder(QWidget* popup, const Platform::FakeClock& clock)
        : m_popup(popup)
        , m_clock(clock)
    {
        popup->installEventFilter(this);
    }
    struct Step {
        QRect geometry;
        qint64 atMs;
        bool visible;
    };
    QList<Step> steps;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Hide) {
            // The geometry is already the new one when Move and Resize arrive, so a step that
            // changes both brings the same rectangle twice and the second is skipped below. Hide
            // is kept even with an unchanged rectangle, because visible differs.
            const Step step { m_popup->geometry(), m_clock.now().count(), event->type() != QEvent::Hide };
            if (steps.isEmpty() || steps.last().geometry != step.geometry || steps.last().visible != step.visible)
                steps << step;
        }
        return false;
    }

private:
    QWidget* m_popup;
    const Platform::FakeClock& m_clock;
};

// The slide extents a popup of depth `full` goes through in steps of `step` pixels, out and back.
QList<int> expectedExtents(int full, int step)
{
    // A height of 165 in steps of 9 gives 9, 18 and so on to 162, then 165, then back over 156 and
    // 147 down to 3.
    QList<int> extents;
    // Strictly less, so that full appears once even when it is a multiple of step.
    for (int extent = step; extent < full; extent += step)
        extents << extent;
    extents << full;
    // The way back counts down from full, so its extents need not be those of the way out. Zero is
    // left out: there the popup hides instead.
    for (int extent = full - step; extent > 0; extent -= step)
        extents << extent;
    return extents;
}

} // namespace

// The tests share one clock, which they move by hand and do not set back, so times are compared as
// differences and no slide is waited for in real time.
class MSNVersionTest : public QObject {
    Q_OBJECT

    Platform::FakeClock m_clock;

private Q_SLOTS:
    void placement_data();
    void placement();
    void slidesOutStaysAndSlidesBack_data();
    void slidesOutStaysAndSlidesBack();
    void firstStepShowsTheSideAtTheEdge_data();
    void firstStepShowsTheSideAtTheEdge();
    void primaryScreenWithoutTaskBar();
    void click_data();
    void click();
    void handCursorOverText();
    void doesNotTakeFocus();
};

void MSNVersionTest::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<Edge>("edge");
    QTest::addColumn<QRect>("shown");
    const QSize size = MSNVersion::PopupSize;
    // The popup is 258 by 165 and keeps 2 pixels from the edge it slides out of: y = 1040 - 165 -
    // 2 = 873. Along that edge it ends flush with the work area: x = 1920 - 258 = 1662.
    QTest::newRow("bottom") << FullHd << QRect(0, 0, 1920, 1040) << Edge::Bottom << QRect(QPoint(1662, 873), size);
    QTest::newRow("top") << FullHd << QRect(0, 40, 1920, 1040) << Edge::Top << QRect(QPoint(1662, 42), size);
    // At a side bar the gap moves to x, 60 + 2 = 62, and the popup stands flush on the work area's
    // bottom, 1080 - 165 = 915.
    QTest::newRow("left") << FullHd << QRect(60, 0, 1860, 1080) << Edge::Left << QRect(QPoint(62, 915), size);
    QTest::newRow("right") << FullHd << QRect(0, 0, 1860, 1080) << Edge::Right << QRect(QPoint(1600, 915), size);
    // Without a bar the place is worked out as for one at the bottom: 1080 - 165 - 2 = 913.
    QTest::newRow("none") << FullHd << FullHd << Edge::None << QRect(QPoint(1662, 913), size);
    QTest::newRow("second screen, bottom")
        << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 994) << Edge::Bottom << QRect(QPoint(2942, 827), size);
    // The work area falls short of the screen by 30 pixels above and 40 below; the bottom wins.
    QTest::newRow("top and bottom panels")
        << FullHd << QRect(0, 30, 1920, 1010) << Edge::Bottom << QRect(QPoint(1662, 873), size);
}

void MSNVersionTest::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(Edge, edge);
    QFETCH(QRect, shown);
    QCOMPARE(MSNVersion::taskBarEdge(screen, workArea), edge);
    QCOMPARE(MSNVersion::shownGeometry(edge, workArea, MSNVersion::PopupSize), shown);
}

void MSNVersionTest::slidesOutStaysAndSlidesBack_data()
{
    placement_data();
}

void MSNVersionTest::slidesOutStaysAndSlidesBack()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(Edge, edge);
    QFETCH(QRect, shown);
    // The popup's own timings: 9 pixels every 25 ms, ten seconds fully out.
    constexpr int stepMs = 25;
    constexpr int stayMs = 10000;
    MSNVersion popup(m_clock);
    GeometryRecorder recorder(&popup, m_clock);
    popup.showPopup(screen, workArea);
    QVERIFY(popup.isVisible());
    // Runs the popup's whole life in one go, about 11 seconds of the clock's time.
    m_clock.advance(AllOver);
    QVERIFY(!popup.isVisible());

    const bool sideways = edge == Edge::Left || edge == Edge::Right;
    const QList<int> extents = expectedExtents(sideways ? shown.width() : shown.height(), 9);
    // The rectangles come from slideGeometry itself, so this test checks their sequence; which
    // part of the popup they show is checked by firstStepShowsTheSideAtTheEdge.
    QList<QRect> expected;
    for (int extent : extents)
        expected << MSNVersion::slideGeometry(edge, shown, extent);
    QList<QRect> seen;
    for (const GeometryRecorder::Step& step : recorder.steps)
        if (step.visible)
            seen << step.geometry;
    QCOMPARE(seen, expected);
    QVERIFY(!recorder.steps.last().visible);

    // One step a period while sliding; fully out, the popup stands still for the stay time before the first
    // step back.
    const qsizetype full = extents.indexOf(sideways ? shown.width() : shown.height());
    // As seen equals expected, a recorded step has the index of its extent, and the hide follows
    // as the last one. Step full + 1 is the first one back; its gap contains the stay and is
    // checked below.
    for (qsizetype step = 1; step < recorder.steps.size(); ++step)
        if (step != full + 1)
            QCOMPARE(recorder.steps.at(step).atMs - recorder.steps.at(step - 1).atMs, stepMs);
    // The stay lasts 10000 ms and the first step back comes one period after it, so the gap is
    // 10025 ms.
    const qint64 stayed = recorder.steps.at(full + 1).atMs - recorder.steps.at(full).atMs;
    QCOMPARE(stayed, stayMs + stepMs);
}

void MSNVersionTest::firstStepShowsTheSideAtTheEdge_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("outline"); // a point of the popup's outline in the window after one step
    QTest::addColumn<QPoint>("inside"); // a point inside the popup there
    QTest::newRow("bottom: the top comes first") << QRect(0, 0, 1920, 1040) << QPoint(100, 0) << QPoint(100, 4);
    // The window is 9 pixels deep after one step, so its far row is 8 and 4 is the middle.
    QTest::newRow("top: the bottom comes first") << QRect(0, 40, 1920, 1040) << QPoint(100, 8) << QPoint(100, 4);
    QTest::newRow("left: the right side comes first") << QRect(60, 0, 1860, 1080) << QPoint(8, 80) << QPoint(4, 80);
    QTest::newRow("right: the left side comes first") << QRect(0, 0, 1860, 1080) << QPoint(0, 80) << QPoint(4, 80);
}

void MSNVersionTest::firstStepShowsTheSideAtTheEdge()
{
    QFETCH(QRect, workArea);
    QFETCH(QPoint, outline);
    QFETCH(QPoint, inside);
    MSNVersion popup(m_clock);
    popup.showPopup(FullHd, workArea);
    // showPopup takes the first step itself, so there is a picture without advancing the clock.
    const QImage image = popup.grab().toImage();
    QVERIFY(image.width() == 9 || image.height() == 9);
    QCOMPARE(image.pixelColor(outline), QColor(120, 150, 190));
    QVERIFY(image.pixelColor(inside) != QColor(120, 150, 190));
}

void MSNVersionTest::primaryScreenWithoutTaskBar()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    MSNVersion popup(m_clock);
    popup.showPopup();
    // Even the longer slide, over the width of 258, is fully out 28 periods after the first step,
    // at 700 ms, so after one second the popup is standing still.
    m_clock.advance(1s);
    QCOMPARE(popup.size(), MSNVersion::PopupSize);
    // bottomRight is the last pixel inside the rectangle, one short of its edge on both axes,
    // hence the added QPoint(1, 1).
    QCOMPARE(popup.pos(), screen.bottomRight() + QPoint(1, 1) - QPoint(258, 165 + 2));
    QCOMPARE(popup.title(), QStringLiteral("版本提醒"));
    QCOMPARE(popup.text(), QStringLiteral("发现新版本点击下载"));
}

void MSNVersionTest::click_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("closes");
    QTest::newRow("left on the text") << Qt::LeftButton << QStringLiteral("text") << true;
    // The text is the exception: a right click there neither closes the popup nor emits clicked,
    // while the same button on the title does both.
    QTest::newRow("right on the text") << Qt::RightButton << QStringLiteral("text") << false;
    QTest::newRow("right on the title") << Qt::RightButton << QStringLiteral("title") << true;
    QTest::newRow("middle on the background") << Qt::MiddleButton << QStringLiteral("background") << true;
    QTest::newRow("left while sliding") << Qt::LeftButton << QStringLiteral("sliding") << true;
}

void MSNVersionTest::click()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, where);
    QFETCH(bool, closes);
    const bool sliding = where == QLatin1String("sliding");
    MSNVersion popup(m_clock);
    popup.setText(QStringLiteral("1.4.7 已发布"));
    QSignalSpy clicks(&popup, &MSNVersion::clicked);
    popup.showPopup(FullHd, QRect(0, 0, 1920, 1040));
    if (!sliding) {
        m_clock.advance(1s);
        QCOMPARE(popup.size(), MSNVersion::PopupSize);
    }
    // The point for sliding has y = 4, within the 9 rows that show after the first step.
    const QPoint at = where == QLatin1String("text") ? popup.textBounds().center()
        : where == QLatin1String("title")            ? QPoint(20, 10)
        : where == QLatin1String("background")       ? QPoint(4, 150)
                                                     : QPoint(20, 4);
    // Keeps the title and background rows honest: if the text reached these points, they would
    // test a click on the text.
    QVERIFY(!popup.textBounds().contains(QPoint(20, 10)) && !popup.textBounds().contains(QPoint(4, 150)));
    QTest::mouseClick(&popup, button, {}, at);
    QCOMPARE(clicks.count(), closes ? 1 : 0);
    QCOMPARE(popup.isVisible(), !closes);
    // Closed for good: no timer brings it back.
    m_clock.advance(1s);
    // The row that stays open is still within its ten seconds here.
    QCOMPARE(popup.isVisible(), !closes);
}

void MSNVersionTest::handCursorOverText()
{
    MSNVersion popup(m_clock);
    popup.showPopup(FullHd, FullHd);
    m_clock.advance(1s);
    QCOMPARE(popup.size(), MSNVersion::PopupSize);
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    const QRect text = popup.textBounds();
    QVERIFY(!text.isEmpty());
    QTest::mouseMove(&popup, text.center());
    QTRY_COMPARE(popup.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&popup, QPoint(20, 10));
    QTRY_COMPARE(popup.cursor().shape(), Qt::ArrowCursor);
    // One pixel inside the left side: the hand has to show up to the edge of the text's bounds,
    // not just at the centre.
    QTest::mouseMove(&popup, QPoint(text.left() + 1, text.center().y()));
    QTRY_COMPARE(popup.cursor().shape(), Qt::PointingHandCursor);
}

// The offscreen platform activates every window it shows, so this runs on X11 only: under its own Xvfb with a
// window manager and a task bar (tests/e2e/popup_focus.sh), where the server's focus is read through xdotool.
void MSNVersionTest::doesNotTakeFocus()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager");
    QWidget other;
    other.setWindowTitle(QStringLiteral("focus holder"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // xdotool prints the focused window's id in decimal, as QString::number writes winId. A run
    // that does not finish gives an empty text, which matches no id.
    const auto xFocus = [] {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") });
        return xdotool.waitForFinished(5000) ? QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed()
                                             : QString();
    };
    QTRY_COMPARE(xFocus(), QString::number(other.winId()));

    const QScreen* screen = QGuiApplication::primaryScreen();
    // The real desktop decides the edge here, so the expected place is computed from it.
    const MSNVersion::TaskBarEdge edge = MSNVersion::taskBarEdge(screen->geometry(), screen->availableGeometry());
    MSNVersion popup(m_clock);
    popup.showPopup();
    m_clock.advance(1s);
    QCOMPARE(popup.size(), MSNVersion::PopupSize);
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    // The window manager may place the window late, so this is polled. Comparing the frame also
    // shows that no decoration was added around the popup.
    QTRY_COMPARE(popup.frameGeometry(), MSNVersion::shownGeometry(edge, screen->availableGeometry(), popup.size()));
    QTest::qWait(300); // time for the window manager to hand the focus over, if it were going to
    // The X server's focus and Qt's active window are checked separately, since Qt learns of a
    // change only through events.
    QCOMPARE(xFocus(), QString::number(other.winId()));
    QCOMPARE(QApplication::activeWindow(), &other);
    QVERIFY(!popup.isActiveWindow());

    // A click on it leaves the focus where it was too.
    QSignalSpy clicks(&popup, &MSNVersion::clicked);
    QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!popup.isVisible());
    QCOMPARE(xFocus(), QString::number(other.winId()));
}

QTEST_MAIN(MSNVersionTest)
#include "tst_msnversion.moc"
