// The online notice of the main window against an HTTP server on the loopback, the new-version popup it
// shows, the help box and the links of the Help menu and the status bar, seen through the fake opener.
#include "LoopbackHttpServer.h"
#include "UiTestSupport.h"
#include "ui/online/MSNVersion.h"
#include "ui/online/NoticeLoader.h"
#include "ui/online/OnlineNotice.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

namespace {

// The path with its query, exactly as the window requests it. 133 is the running program's build
// number, against which the build line of a page is compared.
const QByteArray NoticePath = "/zvsoft/softurl/ChromapickAds.asp?id=133";
const QString ProductPage = QStringLiteral("http://www.example.com/zvsoft/softurl/Chromapick.htm");

// The main window online, pointed at a server of the test's own.
struct OnlineForm {
    // The probe result has to be set before the form is created, since the form decides from it
    // whether the notice timer runs. The host is redirected before the clock moves, so that the
    // first request already goes to the test's server.
    OnlineForm()
    {
        fixture.probeLoader.setResult(Platform::ProbeLoader::Result::Online);
        form = fixture.createForm();
        form->setMakerHost(server.host().toStdString());
        statusBar = control<PanelStatusBar>(form.get(), "StatusBar");
    }
    // Closes the popup while the form, the fake clock and the server still exist; members are
    // destroyed only after this body has run.
    ~OnlineForm() { popup()->closePopup(); }

    void servePage(const QByteArray& body, const QByteArray& contentType = "text/html; charset=utf-8")
    {
        server.setPage(NoticePath, contentType, body);
    }
    // One period of Timeads and the end of its load.
    void tick()
    {
        // Read before the clock moves, so that a load ending quickly still counts as a new one. If
        // the wait fails, the macro returns only from this function: the test is marked as failed,
        // but the caller's remaining lines still run.
        const int finished = fixture.notices.finishedLoads;
        fixture.clock.advance(OnlineNotice::NoticePeriod);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.notices.finishedLoads > finished, 5000);
    }
    // Panel 2, the last of the three, shows the notice; the first two hold fixed texts.
    QString statusText() const { return statusBar->panelText(2); }
    QString noticeLink() const { return QString::fromStdString(form->pickerState().NoticeLink); }
    // The popup is a top-level window, so it is looked up among the application's windows. It
    // exists, hidden, as soon as the form does, which lets tests ask for it before a page has been
    // loaded.
    MSNVersion* popup() const
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<MSNVersion*>(window))
                return found;
        qFatal("no popup");
    }
    QList<MessageBoxes::Message> errorBoxes() const { return fixture.messageBoxes.openBoxes(); }
    // The addresses handed to the fake opener, percent-encoded and in order.
    QStringList opened() const
    {
        QStringList addresses;
        for (const QUrl& url : fixture.shell.opened())
            addresses << url.toString(QUrl::FullyEncoded);
        return addresses;
    }

    // The order matters for destruction, which runs backwards: the form goes first, while the
    // fixture's fakes and the server it talks to are still there.
    LoopbackHttpServer server;
    UiTestFixture fixture;
    std::unique_ptr<TFormGetcolor> form;
    PanelStatusBar* statusBar = nullptr;
};

} // namespace

class OnlineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<NoticeLoader::Result>(); }
    void timerOnlyWhenOnline();
    void noLoaderTurnsNoticeOff();
    void requestCarriesBuildNumber();
    void statusTextAndLink_data();
    void statusTextAndLink();
    void popupOncePerRun();
    void equalOrOlderBuildShowsNoPopup();
    void emptyBodyEmptiesLinkOnly();
    void failedOrRedirectedLoadKeepsEarlierLines_data();
    void failedOrRedirectedLoadKeepsEarlierLines();
    void badBuildLineGivesOneErrorBox();
    void popupClickOpensProductPage();
    void helpBox();
    void menuLinks();
    void statusBarPanels();
    void statusBarClicks_data();
    void statusBarClicks();
    void unsafeNoticeLinkNeverOpened_data();
    void unsafeNoticeLinkNeverOpened();
    void longPanelTextShownWhole();
};

// The notice timer runs only when the probe found the network. The loader is created when it is
// first needed, so the number of creations shows whether a load was tried.
void OnlineTest::timerOnlyWhenOnline()
{
    OnlineForm online;
    Platform::Timer* timer = online.fixture.clock.timer(QStringLiteral("Timeads"));
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), std::chrono::milliseconds(10000));
    QVERIFY(online.form->pickerState().UpdateCheckArmed);
    // The first load starts when the first period is over, not before.
    online.fixture.clock.advance(std::chrono::milliseconds(9999));
    QCOMPARE(online.fixture.notices.creations, 0);
    online.fixture.clock.advance(std::chrono::milliseconds(1));
    QVERIFY(online.fixture.notices.loader && online.fixture.notices.loader->isBusy());

    // The fixture's default probe result is not online. The timer then exists but is stopped, and
    // a minute, six periods long, creates no loader.
    UiTestFixture offline;
    auto form = offline.createForm();
    QVERIFY(!offline.clock.timer(QStringLiteral("Timeads"))->isActive());
    offline.clock.advance(std::chrono::minutes(1));
    QCOMPARE(offline.notices.creations, 0);
}

// When no loader can be created, the feature switches itself off after the first attempt.
void OnlineTest::noLoaderTurnsNoticeOff()
{
    OnlineForm online;
    online.fixture.notices.missing = true;
    // Build 999 is newer than 133, so this page would bring up the popup if it were loaded after
    // all.
    online.servePage("A@B\n\n999\nnew");
    online.fixture.clock.advance(OnlineNotice::NoticePeriod);
    // The failed attempt counts as a creation; the count staying at 1 below shows that it is not
    // repeated.
    QCOMPARE(online.fixture.notices.creations, 1);
    QVERIFY(!online.fixture.clock.timer(QStringLiteral("Timeads"))->isActive());
    // As offline: no request, no box, nothing in the status bar, and no second try.
    online.fixture.clock.advance(std::chrono::minutes(1));
    QCOMPARE(online.fixture.notices.creations, 1);
    QVERIFY(online.server.requests().isEmpty());
    QVERIFY(online.errorBoxes().isEmpty());
    QVERIFY(!online.popup()->isVisible());
    QCOMPARE(online.statusText(), QString());
}

void OnlineTest::requestCarriesBuildNumber()
{
    OnlineForm online;
    online.servePage("A@B");
    online.tick();
    QCOMPARE(online.server.requests(), QStringList { QString::fromLatin1(NoticePath) });
    // Each tick asks again, the previous load discarded.
    online.tick();
    QCOMPARE(online.server.requests().size(), 2);
}

void OnlineTest::statusTextAndLink_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("link");
    QTest::newRow("A@B") << QByteArray("text/plain") << QByteArray("A@http://b.example/\n\n100") << QStringLiteral("A")
                         << QStringLiteral("http://b.example/");
    QTest::newRow("A@B@C keeps the second @ in the link")
        << QByteArray("text/plain") << QByteArray("A@B@C\n\n100") << QStringLiteral("A") << QStringLiteral("B@C");
    QTest::newRow("no @: the whole line is the link")
        << QByteArray("text/plain") << QByteArray("http://x.example/\n\n100") << QString()
        << QStringLiteral("http://x.example/");
    QTest::newRow("UTF-8 HTML") << QByteArray("text/html; charset=utf-8")
                                << QByteArray(
                                       "<p>\xe6\x96\xb0\xe7\x89\x88@http://b.example/</p><p>&nbsp;</p><p>100</p>")
                                << QStringLiteral("新版") << QStringLiteral("http://b.example/");
    QTest::newRow("GBK HTML without declaration")
        << QByteArray("text/html") << QByteArray("\xd0\xc2\xb0\xe6@http://b.example/<br><br>100")
        << QStringLiteral("新版") << QStringLiteral("http://b.example/");
}

void OnlineTest::statusTextAndLink()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, status);
    QFETCH(QString, link);
    OnlineForm online;
    online.servePage(body, contentType);
    online.tick();
    QCOMPARE(online.statusText(), status);
    QCOMPARE(online.noticeLink(), link);
    QVERIFY(online.errorBoxes().isEmpty());
    QVERIFY(!online.popup()->isVisible());
    // The store shows the page's lines.
    QCOMPARE(control<QPlainTextEdit>(online.form.get(), "memads")->toPlainText().split(QLatin1Char('\n')).value(2),
        QStringLiteral("100"));
}

// Build 134 is newer than 133 and brings up the popup, which disarms the check for the rest of the
// run. The later page with 999 still updates the status text but neither shows the popup nor
// changes its text.
void OnlineTest::popupOncePerRun()
{
    OnlineForm online;
    online.servePage("<p>A@B</p><p>&nbsp;</p><p>134</p><p>\xe6\x96\xb0\xe7\x89\x88 1.4.6.134</p>");
    online.tick();
    MSNVersion* popup = online.popup();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->text(), QStringLiteral("新版 1.4.6.134"));
    QVERIFY(!online.form->pickerState().UpdateCheckArmed);
    // The update check comes before the status text, and both apply.
    QCOMPARE(online.statusText(), QStringLiteral("A"));

    popup->closePopup();
    online.servePage("<p>C@D</p><p>&nbsp;</p><p>999</p><p>newer still</p>");
    online.tick();
    QVERIFY(!popup->isVisible());
    QCOMPARE(popup->text(), QStringLiteral("新版 1.4.6.134"));
    QCOMPARE(online.statusText(), QStringLiteral("C"));
}

// Only a greater number counts as new: 133 is equal, 12 is lower and -5 is a valid integer, so it
// gives no error either. The check stays armed, and a later page could still bring up the popup.
void OnlineTest::equalOrOlderBuildShowsNoPopup()
{
    OnlineForm online;
    for (const QByteArray& build : { QByteArray("133"), QByteArray("12"), QByteArray("-5") }) {
        online.servePage("A@B\n\n" + build + "\nnew", "text/plain");
        online.tick();
        QVERIFY2(!online.popup()->isVisible(), build.constData());
        QVERIFY(online.form->pickerState().UpdateCheckArmed);
    }
}

void OnlineTest::emptyBodyEmptiesLinkOnly()
{
    OnlineForm online;
    online.servePage("A@B\n\n1", "text/plain");
    online.tick();
    QCOMPARE(online.noticeLink(), QStringLiteral("B"));
    online.servePage("", "text/plain");
    online.tick();
    QCOMPARE(online.noticeLink(), QString());
    QCOMPARE(online.statusText(), QStringLiteral("A"));
    QVERIFY(online.errorBoxes().isEmpty());
}

// Failures that must not replace the lines of the last good page. The first row's body would give
// the status X and the link Y if it were taken.
void OnlineTest::failedOrRedirectedLoadKeepsEarlierLines_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::newRow("server error") << QByteArray(
        "HTTP/1.1 500 Oops\r\nConnection: close\r\nContent-Length: 7\r\n\r\nX@Y\n\n1");
    QTest::newRow("redirected elsewhere")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("connection closed without an answer") << QByteArray("");
}

void OnlineTest::failedOrRedirectedLoadKeepsEarlierLines()
{
    QFETCH(QByteArray, response);
    OnlineForm online;
    // The redirect's target is a complete, valid notice, so only its being a redirect can make the
    // window ignore it.
    online.server.setPage("/elsewhere", "text/plain", "X@Y\n\n1");
    online.servePage("A@B\n\n1", "text/plain");
    online.tick();
    // Both values are altered by hand, so that finding A and B again proves that the failed load
    // set them anew instead of merely leaving them alone.
    online.statusBar->setPanelText(2, QStringLiteral("changed"));
    online.form->pickerState().NoticeLink = "changed";

    // Replaces the good page under the same path for the second load.
    online.server.setResponse(NoticePath, response);
    online.tick();
    // Status text and link are set again, from the earlier lines.
    QCOMPARE(online.statusText(), QStringLiteral("A"));
    QCOMPARE(online.noticeLink(), QStringLiteral("B"));
}

// A build line that is not an integer ends the handling of the page with an error box. While that
// box is open, later failures add no further one; the timer keeps running throughout.
void OnlineTest::badBuildLineGivesOneErrorBox()
{
    OnlineForm online;
    online.servePage("A@B\n\n1.4.7\nnew", "text/plain");
    online.tick();
    const QList<MessageBoxes::Message> boxes = online.errorBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("'1.4.7' is not a valid integer value."));
    QCOMPARE(boxes[0].caption, QStringLiteral("Chromapick"));
    QCOMPARE(boxes[0].icon, MessageBoxes::Icon::Critical);
    // Handling stopped at the update check: status text and link untouched.
    QCOMPARE(online.statusText(), QString());
    QCOMPARE(online.noticeLink(), QString());

    // Loads go on while the box is open; no second box joins it.
    online.tick();
    online.servePage("A@B", "text/plain"); // no line 2 at all
    online.tick();
    QCOMPARE(online.errorBoxes().size(), 1);
    QVERIFY(online.fixture.clock.timer(QStringLiteral("Timeads"))->isActive());

    // Once it is closed, the next failure shows a box again, with its own text.
    online.fixture.messageBoxes.closeOldest();
    QVERIFY(online.errorBoxes().isEmpty());
    online.tick();
    QCOMPARE(online.errorBoxes().size(), 1);
    QCOMPARE(online.errorBoxes()[0].text, QStringLiteral("List index out of bounds (2)."));
}

// A click on the popup closes it and opens the product page on the host set by setMakerHost(),
// here the test's server.
void OnlineTest::popupClickOpensProductPage()
{
    OnlineForm online;
    online.servePage("A@B\n\n200\nnew", "text/plain");
    online.tick();
    MSNVersion* popup = online.popup();
    QVERIFY(popup->isVisible());
    QVERIFY(online.opened().isEmpty());
    // The popup grows to its full size by the fake clock. One second is enough for that and too
    // short for the next notice period of ten.
    online.fixture.clock.advance(std::chrono::seconds(1));
    QCOMPARE(popup->size(), MSNVersion::PopupSize); // fully out
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->textBounds().center());
    QVERIFY(!popup->isVisible());
    QCOMPARE(online.opened(),
        QStringList { QStringLiteral("http://%1/zvsoft/softurl/Chromapick.htm").arg(online.server.host()) });
}

// The box is opened from the menu without a network; the fake records it instead of showing it.
void OnlineTest::helpBox()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    control<QAction>(form.get(), "N11")->trigger();
    QCOMPARE(fixture.messageBoxes.shown.size(), 1);
    const FakeMessageBoxes::Shown& box = fixture.messageBoxes.shown.constFirst();
    QVERIFY(box.waited);
    QCOMPARE(box.message.caption, QStringLiteral("帮助"));
    QCOMPARE(box.message.icon, MessageBoxes::Icon::Information);
    QCOMPARE(box.message.buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(box.message.text,
        QStringLiteral("欢迎您使用Chromapick\n您可以有两种方法获取屏幕上任一点的颜色\n\n"
                       "1,将鼠标移到屏幕一处,通过自定义的热键(缺省键Alt+C)取色.\n"
                       "2,拖动调色盘上9个色块中的任一个到屏幕一处,\n释放鼠标取色."));
}

// The fake opener keeps the order of the calls: entry 0 comes from N12, entry 1 from N13.
void OnlineTest::menuLinks()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    control<QAction>(form.get(), "N12")->trigger();
    control<QAction>(form.get(), "N13")->trigger();
    QCOMPARE(fixture.shell.opened().size(), 2);
    QCOMPARE(fixture.shell.opened()[0].toString(QUrl::FullyEncoded), ProductPage);
    const QUrl mail = fixture.shell.opened()[1];
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), QStringLiteral("support@example.com"));
    // The encoded form is compared in full because the subject has to reach the mail program as
    // percent-encoded UTF-8, with the empty cc field kept; the decoded query below checks the same
    // text in readable form.
    QCOMPARE(mail.toString(QUrl::FullyEncoded),
        QStringLiteral(
            "mailto:support@example.com?subject=Chromapick%E8%BD%AF%E4%BB%B6%E7%94%A8%E6%88%B7%E6%84%8F%E8%A7%81"
            "%E6%88%96%E5%BB%BA%E8%AE%AE&cc="));
    QCOMPARE(mail.query(QUrl::FullyDecoded), QStringLiteral("subject=Chromapick软件用户意见或建议&cc="));
}

// The panels are 86 and 158 pixels wide and the third takes the rest, so they start at 0, 86 and
// 244; each text begins 2 pixels further in.
void OnlineTest::statusBarPanels()
{
    UiTestFixture fixture;
    auto form = fixture.createForm();
    auto* bar = control<PanelStatusBar>(form.get(), "StatusBar");
    QCOMPARE(bar->panelCount(), 3);
    QCOMPARE(bar->panelText(0), QStringLiteral(" Zelvane在线出品"));
    QCOMPARE(bar->panelText(1), QStringLiteral("联系我们: support@example.com"));
    QCOMPARE(bar->panelText(2), QString());
    QCOMPARE(bar->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(bar->shownText(0).area.left(), 2);
    QCOMPARE(bar->shownText(1).area.left(), 86 + 2);
    QCOMPARE(bar->shownText(2).area.left(), 86 + 158 + 2);
    // With the bar's width of 433 the last text area ends at pixel 428, as right() names the last
    // pixel inside it.
    QCOMPARE(bar->shownText(2).area.right(), bar->width() - 1 - 2 - 2);
    for (int panel = 0; panel < 2; ++panel)
        QVERIFY(!bar->shownText(panel).shortened);
}

// Both sides of each border are tried: 85 is the last pixel of the first panel, 243 = 86 + 158 - 1
// that of the second, and 432 the last of a bar 433 wide.
void OnlineTest::statusBarClicks_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("opened");
    QTest::newRow("0") << 0 << ProductPage;
    QTest::newRow("85") << 85 << ProductPage;
    QTest::newRow("86") << 86 << QStringLiteral("mailto");
    QTest::newRow("243") << 243 << QStringLiteral("mailto");
    QTest::newRow("244") << 244 << QStringLiteral("https://notice.example/x");
    QTest::newRow("far right") << 432 << QStringLiteral("https://notice.example/x");
}

// Clicks at the row's position and compares the start of the opened address, as the mail address
// goes on with its subject.
void OnlineTest::statusBarClicks()
{
    QFETCH(int, x);
    QFETCH(QString, opened);
    UiTestFixture fixture;
    auto form = fixture.createForm();
    auto* bar = control<PanelStatusBar>(form.get(), "StatusBar");
    QCOMPARE(bar->width(), 433);
    // Only the notice rows use https; the product page begins with plain http. Those rows need a
    // link first, which the test puts into the state directly.
    const bool noticePanel = opened.startsWith(QStringLiteral("https"));
    if (noticePanel) {
        // Before the notice has given a link, nothing.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, 9));
        QVERIFY(fixture.shell.opened().isEmpty());
        form->pickerState().NoticeLink = opened.toStdString();
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, 9));
    QCOMPARE(fixture.shell.opened().size(), 1);
    const QString address = fixture.shell.opened()[0].toString(QUrl::FullyEncoded);
    QVERIFY2(address.startsWith(opened), qPrintable(address));
    // Only the left button clicks.
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(x, 9));
    QCOMPARE(fixture.shell.opened().size(), 1);
}

// Links that the notice panel must refuse: schemes other than that of a web page, and text with no
// scheme at all.
void OnlineTest::unsafeNoticeLinkNeverOpened_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("file") << QByteArray("Look@file:///etc/passwd");
    QTest::newRow("javascript") << QByteArray("Look@javascript:alert(1)");
    QTest::newRow("mail") << QByteArray("Look@mailto:someone@example.com");
    QTest::newRow("no scheme") << QByteArray("Look@www.example.com");
}

// The status text still appears, so the page was accepted; just the click has no effect.
void OnlineTest::unsafeNoticeLinkNeverOpened()
{
    QFETCH(QByteArray, line);
    OnlineForm online;
    online.servePage(line + "\n\n1", "text/plain");
    online.tick();
    QCOMPARE(online.statusText(), QStringLiteral("Look"));
    // x = 300 lies in the notice panel, which starts at 244.
    QTest::mouseClick(online.statusBar, Qt::LeftButton, {}, QPoint(300, 9));
    QVERIFY(online.opened().isEmpty());
}

// Text that does not fit is first tried in smaller fonts, and only when the smallest is still too
// wide is it cut and given an ellipsis. The bar is used here without a window around it.
void OnlineTest::longPanelTextShownWhole()
{
    PanelStatusBar bar;
    bar.resize(433, 19);
    QFont font = bar.font();
    // A fixed size in pixels, so that the later comparisons with 11 do not depend on the default
    // font.
    font.setPixelSize(11);
    bar.setFont(font);
    bar.addPanel(86, QStringLiteral("short"));
    bar.addPanel(158, QStringLiteral("联系我们: a-rather-long-support-address@mail.example.com"));
    bar.addPanel(50, QStringLiteral("这是一条很长的通知"));

    const PanelStatusBar::ShownText fits = bar.shownText(0);
    QVERIFY(!fits.shortened);
    QCOMPARE(fits.text, QStringLiteral("short"));
    QCOMPARE(fits.font.pixelSize(), 11);

    const PanelStatusBar::ShownText longest = bar.shownText(1);
    QVERIFY(longest.shortened);
    QCOMPARE(longest.font.pixelSize(), PanelStatusBar::SmallestFontPixels);
    QVERIFY(longest.text.endsWith(QChar(0x2026)));
    // Without its ellipsis the shown text must be an exact beginning of the panel's text, which
    // panelText() still returns whole.
    QVERIFY(bar.panelText(1).startsWith(longest.text.chopped(1)));
    QVERIFY(QFontMetrics(longest.font).horizontalAdvance(longest.text) <= longest.area.width());

    // A text just too wide at the bar's font is shown whole in a smaller one.
    const int room = bar.shownText(2).area.width();
    QString wide;
    // Stops at the first text wider than the room, so it is too wide by at most one letter and a
    // slightly smaller font can hold it.
    while (QFontMetrics(font).horizontalAdvance(wide) <= room)
        wide += QLatin1Char('W');
    bar.setPanelText(2, wide);
    const PanelStatusBar::ShownText smaller = bar.shownText(2);
    QVERIFY(!smaller.shortened);
    QCOMPARE(smaller.text, wide);
    QVERIFY(smaller.font.pixelSize() < 11);
    QVERIFY(QFontMetrics(smaller.font).horizontalAdvance(wide) <= room);

    // A notice of a megabyte is shortened like any other.
    bar.setPanelText(2, QString(1024 * 1024, QLatin1Char('x')));
    const PanelStatusBar::ShownText huge = bar.shownText(2);
    QVERIFY(huge.shortened);
    QVERIFY(huge.text.endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(huge.font).horizontalAdvance(huge.text) <= huge.area.width());

    // The pointer resting on the shortened panel shows the whole text.
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // x = 150 falls in panel 1, which covers 86 to 243 and was shortened above. The event is sent
    // directly, so the test does not depend on the real pointer or the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(150, 9), bar.mapToGlobal(QPoint(150, 9)));
    QCoreApplication::sendEvent(&bar, &help);
    QTRY_COMPARE(QToolTip::text(), bar.panelText(1));
}

CHROMAPICK_UI_TEST_MAIN(OnlineTest)
#include "tst_online.moc"
