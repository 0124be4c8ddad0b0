// The frameless frame on a window of its own (as the hotkey dialog and the palette window use it): sizes,
// caption, roll-up, close, border and moving by drag.
#include "UiTestSupport.h"
#include "widgets/CaptionBar.h"
#include "widgets/FramelessFrame.h"

#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Member order matters: the dialog is declared first, so it exists when the initialiser passes its
// address to the frame.
struct FramedDialog {
    FramedDialog()
        : frame(new FramelessFrame(&dialog))
    {
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        dialog.setWindowTitle(QStringLiteral("热键设置"));
        // The outer size adds the frame to the client view: 155 + 2 * 2 = 159 wide and 113 + 29 =
        // 142 high.
        frame->setOuterSize(QSize(155 + 2 * FramelessFrame::BorderWidth, 113 + FramelessFrame::FrameHeight));
    }
    QDialog dialog;
    FramelessFrame* frame;
};

} // namespace

class FrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesCaptionAndClientView();
    void captionFollowsTitle();
    void rollUpAndBack();
    void closeButtonAsksTheWindow();
    void paintsBorderAndCaption();
    void dragOnCaptionMovesWindow();
};

// The 2 px border and the 25 px caption put the client view at y = 27; its 113 px and the lower
// border then end at 142.
void FrameTest::placesCaptionAndClientView()
{
    FramedDialog framed;
    QSignalSpy resized(framed.frame, &FramelessFrame::clientViewResized);
    QCOMPARE(framed.dialog.size(), QSize(159, 142));
    QCOMPARE(framed.frame->geometry(), QRect(0, 0, 159, 142));
    QCOMPARE(framed.frame->captionBar()->geometry(), QRect(2, 2, 155, CaptionBar::BarHeight));
    QCOMPARE(framed.frame->clientView()->geometry(), QRect(2, 27, 155, 113));
    QCOMPARE(framed.dialog.minimumSize(), framed.dialog.maximumSize());

    // Only the client view takes up the change: 200 - 29 = 171 high, while its width stays 155.
    framed.frame->setOuterHeight(200);
    QCOMPARE(framed.dialog.size(), QSize(159, 200));
    QCOMPARE(framed.frame->clientView()->geometry(), QRect(2, 27, 155, 171));
    QVERIFY(!resized.isEmpty());
    QCOMPARE(resized.last().at(0).toSize(), QSize(155, 171));
}

// The fixture sets the title after the frame is built, so even the first comparison needs the
// caption to follow a change.
void FrameTest::captionFollowsTitle()
{
    FramedDialog framed;
    auto* title = control<QLabel>(&framed.dialog, "captionTitle");
    QCOMPARE(title->text(), QStringLiteral("热键设置"));
    framed.dialog.setWindowTitle(QStringLiteral("标准色盘"));
    QCOMPARE(title->text(), QStringLiteral("标准色盘"));
}

void FrameTest::rollUpAndBack()
{
    FramedDialog framed;
    auto* rollUp = control<QToolButton>(&framed.dialog, "rollUpButton");
    rollUp->click();
    // Rolled up, just the 29 px of frame are left and the client view has no height; the width
    // stays.
    QVERIFY(framed.frame->isRolledUp());
    QCOMPARE(framed.dialog.size(), QSize(159, FramelessFrame::FrameHeight));
    QCOMPARE(framed.frame->clientView()->height(), 0);
    rollUp->click();
    QVERIFY(!framed.frame->isRolledUp());
    QCOMPARE(framed.dialog.size(), QSize(159, 142));

    // A new height set while rolled up ends the roll-up.
    rollUp->click();
    framed.frame->setOuterHeight(150);
    QVERIFY(!framed.frame->isRolledUp());
    // Rolling up and back once more shows that the height remembered is now 150, not the earlier
    // 142.
    rollUp->click();
    rollUp->click();
    QCOMPARE(framed.dialog.height(), 150);
}

void FrameTest::closeButtonAsksTheWindow()
{
    FramedDialog framed;
    QSignalSpy closeClicked(framed.frame, &FramelessFrame::closeClicked);
    // The dialog closes through this connection. It is shown first, or the visibility check below
    // would pass by itself.
    connect(framed.frame, &FramelessFrame::closeClicked, &framed.dialog, &QDialog::reject);
    framed.dialog.show();
    control<QToolButton>(&framed.dialog, "closeButton")->click();
    QCOMPARE(closeClicked.count(), 1);
    QVERIFY(!framed.dialog.isVisible());
}

void FrameTest::paintsBorderAndCaption()
{
    FramedDialog framed;
    const QImage picture = framed.dialog.grab().toImage();
    QCOMPARE(picture.size(), QSize(159, 142));
    QCOMPARE(picture.pixel(0, 0), qRgb(70, 90, 125));
    // A picture of 159 x 142 ends at (158, 141), so opposite corners are sampled: the outer border
    // line, then the inner one a pixel further in.
    QCOMPARE(picture.pixel(158, 141), qRgb(70, 90, 125));
    QCOMPARE(picture.pixel(1, 1), qRgb(120, 144, 180));
    QCOMPARE(picture.pixel(157, 140), qRgb(120, 144, 180));
    // The caption's gradient, light at its top, darker at its bottom, both lighter than the border.
    const QColor top = QColor::fromRgb(picture.pixel(3, 2));
    // The caption fills rows 2 to 26, so these samples are its first and last row.
    const QColor bottom = QColor::fromRgb(picture.pixel(3, 26));
    QVERIFY2(top.red() > 200 && top.blue() > 230, qPrintable(top.name()));
    QVERIFY2(bottom.red() < top.red() && bottom.red() > 120, qPrintable(bottom.name()));
}

void FrameTest::dragOnCaptionMovesWindow()
{
    FramedDialog framed;
    framed.dialog.move(100, 100);
    framed.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&framed.dialog));
    auto* caption = control<QWidget>(&framed.dialog, "captionBar");
    const QPoint start = framed.dialog.pos();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(caption, QPoint(45, 22));
    // The pointer goes from (20, 10) to (45, 22), a shift of (25, 12). The comparison is retried
    // because a window move may arrive late.
    QTRY_COMPARE(framed.dialog.pos(), start + QPoint(25, 12));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(45, 22));
}

CHROMAPICK_UI_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
