// The notice page loader against an HTTP server on the loopback that the test runs.
#include "LoopbackHttpServer.h"
#include "platform/fakes/FakeClock.h"
#include "ui/online/NoticeLoader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;
Q_DECLARE_METATYPE(Lines)

namespace {

NoticeLoader::Result waitForResult(QSignalSpy& spy)
{
    // A report that came while the test turned the clock is already there.
    if ((spy.isEmpty() && !spy.wait(10000)) || spy.count() != 1)
        qFatal("expected exactly one report, got %d", static_cast<int>(spy.count()));
    return spy.takeFirst().at(0).value<NoticeLoader::Result>();
}

} // namespace

class NoticeLoaderTest : public QObject {
    Q_OBJECT

    Platform::FakeClock m_clock;

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<NoticeLoader::Result>(); }
    void renderedPage_data();
    void renderedPage();
    void redirectGivesFinalAddress();
    void failures_data();
    void failures();
    void refusedConnection();
    void newLoadReplacesUnfinishedOne();
    void cancelReportsNothing();
};

void NoticeLoaderTest::renderedPage_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Lines>("lines");

    const QByteArray notice = "\xe6\x96\xb0\xe7\x89\x88@http://example.com/"; // "新版@..." in UTF-8
    const QByteArray noticeGbk = "\xd0\xc2\xb0\xe6@http://example.com/"; // the same in GBK
    const Lines expected { "新版@http://example.com/", "", "140", "发现新版本" };
    QTest::newRow("GBK without declaration")
        << QByteArray("text/html") << QByteArray(noticeGbk + "<br><br>140<br>\xb7\xa2\xcf\xd6\xd0\xc2\xb0\xe6\xb1\xbe")
        << expected;
    QTest::newRow("UTF-8 in the header")
        << QByteArray("text/html; charset=UTF-8")
        << QByteArray(notice + "<br><br>140<br>\xe5\x8f\x91\xe7\x8e\xb0\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac")
        << expected;
    QTest::newRow("UTF-8 in a meta tag")
        << QByteArray("text/html")
        << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
                      "<body><p>"
               + notice
               + "</p><p>&nbsp;</p><div>140</div><div>\xe5\x8f\x91\xe7\x8e\xb0\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac</"
                 "div>")
        << expected;
    QTest::newRow("gb2312 declared decodes as GBK")
        << QByteArray("text/html")
        << QByteArray("<meta charset=gb2312>" + noticeGbk + "<br><br>140<br>\xb7\xa2\xcf\xd6\xd0\xc2\xb0\xe6\xb1\xbe")
        << expected;
    QTest::newRow("header outranks meta")
        << QByteArray("text/html; charset=\"utf-8\"") << QByteArray("<meta charset=\"gbk\">" + notice)
        << Lines { "新版@http://example.com/" };
    QTest::newRow("unknown charset falls back to GBK")
        << QByteArray("text/html; charset=x-nonsense") << noticeGbk << Lines { "新版@http://example.com/" };
    QTest::newRow("entities, markup and whitespace")
        << QByteArray("text/html")
        << QByteArray("<html><head><title>t</title><style>p { color: red }</style></head><body>\n"
                      "  <b>A</b> &amp; <i>B</i>&nbsp;@&#x68;ttp://x.example/?a=1&amp;b=2  \n<br>"
                      "&lt;tag&gt; &quot;q&quot; &#20013;<div>  133  </div></body></html>")
        << Lines { "A & B @http://x.example/?a=1&b=2", "<tag> \"q\" 中", "133" };
    QTest::newRow("plain text keeps markup and breaks")
        << QByteArray("text/plain; charset=utf-8") << QByteArray("a<br>b\r\n\r\n140\nx &amp; y\n")
        << Lines { "a<br>b", "", "140", "x &amp; y" };
    QTest::newRow("UTF-8 byte order mark outranks the header")
        << QByteArray("text/html; charset=gbk") << QByteArray("\xef\xbb\xbf" + notice)
        << Lines { "新版@http://example.com/" };
    QTest::newRow("empty body has no line") << QByteArray("text/html") << QByteArray() << Lines {};
    QTest::newRow("no content type is HTML in GBK")
        << QByteArray() << QByteArray(noticeGbk + "<br>2") << Lines { "新版@http://example.com/", "2" };
}

void NoticeLoaderTest::renderedPage()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(Lines, lines);
    LoopbackHttpServer server;
    server.setPage("/page?id=133", contentType, body);
    NoticeLoader loader(m_clock);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(server.url(QStringLiteral("/page?id=133")));
    QVERIFY(loader.isBusy());
    const NoticeLoader::Result result = waitForResult(spy);
    QCOMPARE(result.failure, NoticeLoader::Failure::None);
    QCOMPARE(result.httpStatus, 200);
    QCOMPARE(result.finalAddress, server.base() + QStringLiteral("/page?id=133"));
    QCOMPARE(result.lines, lines);
    QVERIFY(!loader.isBusy());
}

void NoticeLoaderTest::redirectGivesFinalAddress()
{
    LoopbackHttpServer server;
    server.setResponse("/zvsoft/softurl/ChromapickAds.asp?id=133",
        "HTTP/1.1 302 Found\r\nLocation: /moved/elsewhere.htm\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    server.setPage("/moved/elsewhere.htm", "text/html", "moved@x<br>1<br>2");
    NoticeLoader loader(m_clock);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(server.url(QStringLiteral("/zvsoft/softurl/ChromapickAds.asp?id=133")));
    const NoticeLoader::Result result = waitForResult(spy);
    QCOMPARE(result.failure, NoticeLoader::Failure::None);
    QCOMPARE(result.finalAddress, server.base() + QStringLiteral("/moved/elsewhere.htm"));
    QCOMPARE(result.lines, (Lines { "moved@x", "1", "2" }));
    QCOMPARE(server.requests(),
        (QStringList {
            QStringLiteral("/zvsoft/softurl/ChromapickAds.asp?id=133"), QStringLiteral("/moved/elsewhere.htm") }));
}

void NoticeLoaderTest::failures_data()
{
    QTest::addColumn<QByteArray>("response"); // empty: the server never answers
    QTest::addColumn<NoticeLoader::Failure>("failure");
    QTest::addColumn<int>("status");

    const QByteArray big(5000, 'x');
    QTest::newRow("not found") << QByteArray(
        "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found")
                               << NoticeLoader::Failure::Http << 404;
    QTest::newRow("server error") << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                                  << NoticeLoader::Failure::Http << 500;
    QTest::newRow("announced body too big")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + big)
        << NoticeLoader::Failure::TooBig << 200;
    QTest::newRow("unannounced body too big")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big) << NoticeLoader::Failure::TooBig << 200;
    QTest::newRow("redirect to a file") << QByteArray(
        "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                                        << NoticeLoader::Failure::Network << 302;
    QTest::newRow("never answers") << QByteArray() << NoticeLoader::Failure::Timeout << 0;
}

void NoticeLoaderTest::failures()
{
    QFETCH(QByteArray, response);
    QFETCH(NoticeLoader::Failure, failure);
    QFETCH(int, status);
    LoopbackHttpServer server;
    if (!response.isEmpty())
        server.setResponse("/n", response);
    NoticeLoader loader(m_clock);
    loader.setMaxBytes(1000);
    loader.setTimeoutMs(300);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(server.url(QStringLiteral("/n")));
    if (failure == NoticeLoader::Failure::Timeout) {
        // The time cap counts from the start of the load.
        QTRY_COMPARE(server.requests().size(), 1);
        m_clock.advance(std::chrono::milliseconds(299));
        QVERIFY(loader.isBusy());
        m_clock.advance(std::chrono::milliseconds(1));
    }
    const NoticeLoader::Result result = waitForResult(spy);
    QCOMPARE(result.failure, failure);
    QCOMPARE(result.httpStatus, status);
    QVERIFY(result.lines.empty());
    QVERIFY(!result.errorText.isEmpty());
    QVERIFY(!loader.isBusy());
}

void NoticeLoaderTest::refusedConnection()
{
    quint16 port = 0;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    NoticeLoader loader(m_clock);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(QUrl(QStringLiteral("http://127.0.0.1:%1/n").arg(port)));
    const NoticeLoader::Result result = waitForResult(spy);
    QCOMPARE(result.failure, NoticeLoader::Failure::Network);
    QCOMPARE(result.finalAddress, QString());
    QCOMPARE(result.httpStatus, 0);
}

void NoticeLoaderTest::newLoadReplacesUnfinishedOne()
{
    LoopbackHttpServer server; // "/slow" is never answered
    server.setPage("/fast", "text/html", "fast");
    NoticeLoader loader(m_clock);
    loader.setTimeoutMs(400);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(server.url(QStringLiteral("/slow")));
    QTRY_COMPARE(server.requests(), QStringList { QStringLiteral("/slow") });
    loader.load(server.url(QStringLiteral("/fast")));
    const NoticeLoader::Result result = waitForResult(spy);
    QCOMPARE(result.lines, Lines { "fast" });
    // Well past the first load's time cap: it never reports.
    m_clock.advance(std::chrono::milliseconds(800));
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
}

void NoticeLoaderTest::cancelReportsNothing()
{
    LoopbackHttpServer server;
    NoticeLoader loader(m_clock);
    loader.setTimeoutMs(200);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(server.url(QStringLiteral("/slow")));
    QTRY_COMPARE(server.requests().size(), 1);
    loader.cancel();
    QVERIFY(!loader.isBusy());
    m_clock.advance(std::chrono::milliseconds(500));
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(NoticeLoaderTest)
#include "tst_noticeloader.moc"
