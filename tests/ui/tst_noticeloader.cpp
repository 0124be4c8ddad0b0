// The notice page loader against an HTTP server on the loopback that the test runs.
#include "LoopbackHttpServer.h"
#include "platform/Clock.h"
#include "platform/fakes/FakeClock.h"
#include "ui/online/NoticeLoader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Lines = std::vector<std::string>;
// Lets the list type travel as a QVariant, which the data tables' "lines" column and QFETCH rely
// on.
Q_DECLARE_METATYPE(Lines)

namespace {

// Hands over the single report of a load and takes it out of the spy, so a later call on the same
// spy starts from zero and a later count() of 0 proves that nothing more was reported. Waits up to
// 10 seconds of real time, whichever clock the loader uses. No report, or more than one, aborts
// the whole run through qFatal, not just the current test.
NoticeLoader::Result waitForResult(QSignalSpy& spy)
{
    // A report that came while the test turned the clock is already there.
    if ((spy.isEmpty() && !spy.wait(10000)) || spy.count() != 1)
        qFatal("expected exactly one report, got %d", static_cast<int>(spy.count()));
    // The signal's first argument is the result; it comes back out of a QVariant, which needs the
    // type registered in initTestCase().
    return spy.takeFirst().at(0).value<NoticeLoader::Result>();
}

// Another thread posts an event to the UI thread, waits for its answer, and posts the next, as the X server
// sends the window the pointer's motion: counts the answers and the events left unanswered for longer than
// the window may take to follow the pointer. Should the UI thread stop for good, the run ends with a message
// instead of hanging.
class UiThreadProbe {
public:
    // Has to be constructed on the UI thread: m_receiver belongs to the thread that makes it, and
    // queued calls run there.
    UiThreadProbe()
    {
        // Started in the constructor's body rather than in the initialiser list, so that each
        // member run() touches exists before the thread does.
        m_thread = std::thread([this] { run(); });
    }
    // Covers the paths on which a failed check returns early: a std::thread destroyed while still
    // joinable would terminate the program. Calls still queued for m_receiver are dropped when
    // that object is destroyed.
    ~UiThreadProbe() { stop(); }
    UiThreadProbe(const UiThreadProbe&) = delete;
    UiThreadProbe& operator=(const UiThreadProbe&) = delete;

    // Ends the thread and waits for it; afterwards the counters no longer change. A second call,
    // such as the destructor's after an explicit stop, finds the thread no longer joinable and
    // does nothing more.
    void stop()
    {
        {
            // The flag changes under the mutex, so the thread cannot miss the notification between
            // testing its condition and going to sleep.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Both counters are atomic, so the test may read them without the mutex while the thread runs.
    int answered() const { return m_answered; }
    int late() const { return m_late; }

private:
    // Generous: only a UI thread held up by the load, not a busy machine, keeps an event waiting this long.
    static constexpr auto AnswerWithin = std::chrono::seconds(5);
    // Counted from the sending of an event, not from the moment it is counted late: 5 seconds pass
    // first, then 20 - 5 = 15 more.
    static constexpr auto GiveUpAfter = std::chrono::seconds(20);

    // The probe's thread. It keeps one event outstanding at a time: it numbers the event, posts
    // it, waits for that number to come back, pauses, and starts again. The mutex is held
    // throughout except while posting and while waiting on the condition.
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            // The number ties an answer to its event. With 7 sent, the wait goes on while
            // m_answeredUpTo is 6 and ends once the UI thread has stored 7.
            const std::uint64_t sent = ++m_sent;
            lock.unlock();
            // A queued call runs only when the UI thread gets back to its event loop, so the time
            // until the lambda runs is the time the window would be deaf to input.
            QMetaObject::invokeMethod(
                &m_receiver,
                [this, sent] {
                    {
                        // Runs on the UI thread. The inner scope releases the mutex before the
                        // notification, so the woken thread can take it at once.
                        std::lock_guard answer(m_mutex);
                        m_answeredUpTo = sent;
                    }
                    m_changed.notify_all();
                },
                Qt::QueuedConnection);
            lock.lock();
            // Stopping counts as a reason to wake, so stop() does not have to sit out the 5
            // seconds, and an event cut short by it is not counted late.
            const auto isAnswered = [&] { return m_stop || m_answeredUpTo >= sent; };
            if (!m_changed.wait_for(lock, AnswerWithin, isAnswered)) {
                // An event can be both late and answered: one that returns after 7 seconds raises
                // both counters.
                ++m_late;
                if (!m_changed.wait_for(lock, GiveUpAfter - AnswerWithin, isAnswered)) {
                    std::fprintf(stderr, "FAIL: the UI thread has not answered for %lld s\n",
                        static_cast<long long>(GiveUpAfter.count()));
                    std::_Exit(1);
                }
            }
            // Checked again because the wait may have ended through stop() with the event still
            // unanswered.
            if (m_answeredUpTo >= sent)
                ++m_answered;
            // A pause of 5 ms between events keeps the probe from flooding the UI thread; stop()
            // cuts it short.
            m_changed.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_stop; });
        }
    }

    QObject m_receiver; // lives on the UI thread, which made the probe
    // Guards m_stop, m_sent and m_answeredUpTo; m_changed is always waited on with it.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    std::uint64_t m_sent = 0;
    // The highest event number the UI thread has handled; 0 means none, as numbering starts at 1.
    std::uint64_t m_answeredUpTo = 0;
    std::atomic<int> m_answered = 0;
    std::atomic<int> m_late = 0;
    std::thread m_thread;
};

// The paths that this process holds open descriptors of.
QStringList openPaths()
{
    QStringList paths;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // System is needed besides Files: descriptors of pipes, sockets and devices such as /dev/zero
    // are not regular files and would be left out of the list otherwise.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        paths << QFileInfo(fds.filePath(fd)).symLinkTarget();
    return paths;
}

} // namespace

// Drives the loader through its public calls and reads its reports from a spy that is attached
// before load(), so that a quick report is not missed. Most tests hand the loader the shared fake
// clock, which moves only when a test advances it; a time cap therefore cannot strike by accident
// on a slow machine. Only the endless responses run on the real clock.
class NoticeLoaderTest : public QObject {
    Q_OBJECT

    Platform::FakeClock m_clock;

private Q_SLOTS:
    // The spy stores signal arguments as QVariants and needs the result type registered before the
    // first test connects one.
    void initTestCase() { qRegisterMetaType<NoticeLoader::Result>(); }
    void renderedPage_data();
    void renderedPage();
    void redirectGivesFinalAddress();
    void failures_data();
    void failures();
    void refusedConnection();
    void newLoadReplacesUnfinishedOne();
    void cancelReportsNothing();
    void hostilePageLoadsNothingAndStaysResponsive_data();
    void hostilePageLoadsNothingAndStaysResponsive();
    void endlessResponseEndsInTime_data();
    void endlessResponseEndsInTime();
};

// Pairs of content type and raw body bytes with the lines expected from them. The rows settle
// which source of the charset wins: a byte order mark over the header, the header over a meta tag,
// and GBK where none of them names a known charset.
void NoticeLoaderTest::renderedPage_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Lines>("lines");

    const QByteArray notice = "\xe6\x96\xb0\xe7\x89\x88@http://example.com/"; // "新版@..." in UTF-8
    const QByteArray noticeGbk = "\xd0\xc2\xb0\xe6@http://example.com/"; // the same in GBK
    // The pair of <br> leaves an empty line between the notice and 140, so the number sits at
    // index 2 and the text after it at index 3.
    const Lines expected { "新版@http://example.com/", "", "140", "发现新版本" };
    QTest::newRow("GBK without declaration")
        << QByteArray("text/html") << QByteArray(noticeGbk + "<br><br>140<br>\xb7\xa2\xcf\xd6\xd0\xc2\xb0\xe6\xb1\xbe")
        << expected;
    QTest::newRow("UTF-8 in the header")
        << QByteArray("text/html; charset=UTF-8")
        << QByteArray(notice + "<br><br>140<br>\xe5\x8f\x91\xe7\x8e\xb0\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac")
        << expected;
    // A paragraph holding just &nbsp; has to count as an empty line, so that block markup gives
    // the same four lines as the <br> rows.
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
    // The body is UTF-8 while its meta tag claims gbk; obeying the tag would garble the two
    // Chinese characters. The quotes around the header's charset value must be accepted as well.
    QTest::newRow("header outranks meta")
        << QByteArray("text/html; charset=\"utf-8\"") << QByteArray("<meta charset=\"gbk\">" + notice)
        << Lines { "新版@http://example.com/" };
    QTest::newRow("unknown charset falls back to GBK")
        << QByteArray("text/html; charset=x-nonsense") << noticeGbk << Lines { "新版@http://example.com/" };
    // The title and the style rules give no lines, runs of whitespace shrink to one space and the
    // ends are trimmed. &nbsp; turns into a plain space, &#x68; into "h" and &#20013; into 中.
    QTest::newRow("entities, markup and whitespace")
        << QByteArray("text/html")
        << QByteArray("<html><head><title>t</title><style>p { color: red }</style></head><body>\n"
                      "  <b>A</b> &amp; <i>B</i>&nbsp;@&#x68;ttp://x.example/?a=1&amp;b=2  \n<br>"
                      "&lt;tag&gt; &quot;q&quot; &#20013;<div>  133  </div></body></html>")
        << Lines { "A & B @http://x.example/?a=1&b=2", "<tag> \"q\" 中", "133" };
    // Both \r\n and a lone \n end a line, the blank line in between is kept, and the final \n does
    // not add an empty fifth line.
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

// Serves one row's body and checks the whole result, including that the loader is busy from load()
// until its report and idle afterwards.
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
    // Holds right after load() because the report can only come once the event loop runs.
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
    // The Location is relative, so the final address expected below is the server's base plus the
    // new path; the lines must come from the second page.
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
    // Both requests reach the server, in this order and once each.
    QCOMPARE(server.requests(),
        (QStringList {
            QStringLiteral("/zvsoft/softurl/ChromapickAds.asp?id=133"), QStringLiteral("/moved/elsewhere.htm") }));
}

// Complete raw responses, so that each row controls its headers exactly. The status column is what
// the loader still reports beside the failure: 0 where no status line ever came.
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
    // Without a Content-Length the size is known only by counting as the body arrives; the row
    // above can be refused from its header.
    QTest::newRow("unannounced body too big")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big) << NoticeLoader::Failure::TooBig << 200;
    // The loader must not follow a redirect out of HTTP to a local file; it reports a network
    // failure and keeps the 302 as the status.
    QTest::newRow("redirect to a file") << QByteArray(
        "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                                        << NoticeLoader::Failure::Network << 302;
    QTest::newRow("never answers") << QByteArray() << NoticeLoader::Failure::Timeout << 0;
}

// Each row must end in exactly one report that has the expected failure, an error text and no
// lines, even where the response carried a readable body, as the 404 does.
void NoticeLoaderTest::failures()
{
    QFETCH(QByteArray, response);
    QFETCH(NoticeLoader::Failure, failure);
    QFETCH(int, status);
    LoopbackHttpServer server;
    if (!response.isEmpty())
        server.setResponse("/n", response);
    NoticeLoader loader(m_clock);
    // The two oversized rows send 5000 bytes against this cap of 1000; the other bodies stay far
    // below it.
    loader.setMaxBytes(1000);
    loader.setTimeoutMs(300);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(server.url(QStringLiteral("/n")));
    if (failure == NoticeLoader::Failure::Timeout) {
        // The time cap counts from the start of the load.
        QTRY_COMPARE(server.requests().size(), 1);
        // The cap is 300 ms: at 299 the load is still running, and the next millisecond ends it.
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
    // Takes a port the system has just given out and closes its listener at the end of the scope,
    // so that the connection attempt meets a port nobody listens on.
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
    // No response came, so there is neither a final address nor a status.
    QCOMPARE(result.finalAddress, QString());
    QCOMPARE(result.httpStatus, 0);
}

// A second load() takes over from one still in progress: the first ends without a report, and its
// time cap must not strike later on.
void NoticeLoaderTest::newLoadReplacesUnfinishedOne()
{
    LoopbackHttpServer server; // "/slow" is never answered
    server.setPage("/fast", "text/html", "fast");
    NoticeLoader loader(m_clock);
    loader.setTimeoutMs(400);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    loader.load(server.url(QStringLiteral("/slow")));
    // The first load must have reached the server, or the second would merely replace one that had
    // not started.
    QTRY_COMPARE(server.requests(), QStringList { QStringLiteral("/slow") });
    loader.load(server.url(QStringLiteral("/fast")));
    const NoticeLoader::Result result = waitForResult(spy);
    QCOMPARE(result.lines, Lines { "fast" });
    // Well past the first load's time cap: it never reports.
    m_clock.advance(std::chrono::milliseconds(800));
    // Gives a report queued by a leftover timer or reply the chance to arrive before the spy is
    // checked; waitForResult() has already taken the one expected report out.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
}

// Cancelling frees the loader at once and stays silent, also after the 200 ms cap has gone by.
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

// Pages that try to make the renderer read local files or choke on nesting. /dev/zero never ends
// and the pipe never delivers, so a renderer that read either on the UI thread would not come
// back.
void NoticeLoaderTest::hostilePageLoadsNothingAndStaysResponsive_data()
{
    // "DIR" names a folder whose files the test watches; "PIPE" a pipe of the test's that never delivers.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("lastLine"); // of those read
    QTest::newRow("background from /dev/zero")
        << QByteArray("<body background=\"/dev/zero\"><p>A@B</p>") << QByteArray("A@B");
    QTest::newRow("style sheet from /dev/zero")
        << QByteArray("<style>@import url(/dev/zero);</style><p>A@B</p>") << QByteArray("A@B");
    QTest::newRow("background from a descriptor of the program")
        << QByteArray("<table background=\"PIPE\"><tr><td>A@B</td></tr></table>") << QByteArray("A@B");
    QTest::newRow("files of a folder") << QByteArray(
        "<html><head><link rel=stylesheet href=\"DIR/style.css\"><style>@import url(DIR/style.css);"
        "</style></head><body background=\"DIR/back.png\"><img src=\"file://DIR/image.png\">"
        "<p style=\"background-image: url(DIR/image.png)\"><img src=DIR/image.png>"
        "<table background='DIR/t.png'><tr><td>A@B</td></tr></table>")
                                       << QByteArray("A@B");
    // 190,000 nested blocks make a body of 950,003 bytes. The loader's default size cap has to
    // admit it, since the test sets none and expects success.
    QTest::newRow("deeply nested blocks")
        << QByteArray(190000 * 5, 'x').replace("xxxxx", "<div>") + "A@B" << QByteArray("A@B");
    QByteArray tables;
    for (int depth = 0; depth < 20000; ++depth)
        tables += "<table><tr><td>";
    // Each table starts a line of its own: the page's lines end at the cap.
    QTest::newRow("deeply nested tables") << tables + "A@B" << QByteArray();
    QByteArray inline_;
    for (int depth = 0; depth < 100000; ++depth)
        inline_ += "<b><i>";
    QTest::newRow("deeply nested inline elements") << inline_ + "A@B" << QByteArray("A@B");
}

// Watches the load from three sides: the probe tells whether the UI thread keeps answering,
// inotify whether a file in the folder is touched, and the process's descriptors whether something
// was left open.
void NoticeLoaderTest::hostilePageLoadsNothingAndStaysResponsive()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, lastLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name : { "back.png", "style.css", "image.png", "t.png" }) {
        // Each file is closed at the end of its turn of the loop, before the watch below begins,
        // so the test's own opening and writing leave no events.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("p { color: red }");
    }
    int pipeEnds[2];
    // The test keeps the write end open and writes nothing: a reader of the pipe would block
    // instead of seeing the end of the data.
    QVERIFY(::pipe(pipeEnds) == 0);
    const QByteArray pipePath = "/proc/self/fd/" + QByteArray::number(pipeEnds[0]);
    // Both ends of a pipe resolve to the same target, which identifies it in the list of open
    // descriptors later.
    const QString pipeTarget = QFileInfo(QString::fromLatin1(pipePath)).symLinkTarget();
    body.replace("DIR", dir.path().toUtf8()).replace("PIPE", pipePath);
    // Non-blocking, so that the read at the end returns -1 at once when no event is waiting.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, dir.path().toLocal8Bit().constData(), IN_OPEN | IN_ACCESS) >= 0);

    LoopbackHttpServer server;
    server.setPage("/n", "text/html; charset=utf-8", body);
    server.setPage("/good", "text/html; charset=utf-8", "C@D<br>x");
    NoticeLoader loader(m_clock);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    {
        UiThreadProbe probe;
        // The load starts only after the probe has had an answer, so the probe is known to be
        // running while the page is processed.
        QTRY_VERIFY(probe.answered() > 0);
        loader.load(server.url(QStringLiteral("/n")));
        const NoticeLoader::Result result = waitForResult(spy);
        // Stopped before the checks, so that late() is final when it is compared.
        probe.stop();
        QCOMPARE(result.failure, NoticeLoader::Failure::None);
        QVERIFY(!result.lines.empty() && result.lines.size() <= NoticeLoader::MaxLines);
        QCOMPARE(QByteArray::fromStdString(result.lines.back()), lastLine);
        QCOMPARE(probe.late(), 0);
    }
    // The next load works as ever.
    loader.load(server.url(QStringLiteral("/good")));
    QCOMPARE(waitForResult(spy).lines, (Lines { "C@D", "x" }));

    char events[4096];
    // An event would make the read return its size in bytes instead of -1.
    QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1)); // nothing in the folder was opened or read
    const QStringList open = openPaths();
    for (const QString& path : open)
        QVERIFY2(path != QStringLiteral("/dev/zero") && !path.startsWith(dir.path()), qPrintable(path));
    // A third entry would mean that the loader had opened the pipe through its /proc path and kept
    // it.
    QCOMPARE(open.count(pipeTarget), 2); // the test's own two ends
    ::close(watch);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// Responses that have no end: the head is sent once, then the filler over and over. The limit of
// 2500 ms lies below the 4000 ms time cap set in the test, so those rows cannot pass by timing
// out; 6000 ms leaves the timed rows 2 seconds of slack.
void NoticeLoaderTest::endlessResponseEndsInTime_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<int>("intervalMs"); // 0: as fast as the loader reads
    QTest::addColumn<NoticeLoader::Failure>("failure");
    QTest::addColumn<int>("withinMs");

    // The header's own cap ends these long before the time cap.
    QTest::newRow("endless header line") << QByteArray("HTTP/1.1 200 OK\r\nX-Filler: ") << QByteArray(65536, 'a') << 0
                                         << NoticeLoader::Failure::TooBig << 2500;
    QTest::newRow("endless header lines") << QByteArray("HTTP/1.1 200 OK\r\n") << QByteArray("X: y\r\n").repeated(4096)
                                          << 0 << NoticeLoader::Failure::TooBig << 2500;
    QTest::newRow("endless status line") << QByteArray("HTTP/1.1 200 ") << QByteArray(65536, 'O') << 0
                                         << NoticeLoader::Failure::TooBig << 2500;
    // The time cap ends these.
    QTest::newRow("header dripping") << QByteArray("HTTP/1.1 200 OK\r\nX-Filler: ") << QByteArray("a") << 20
                                     << NoticeLoader::Failure::Timeout << 6000;
    // Well-formed chunks of one byte each: in 4 seconds at one per 20 ms only about 200 bytes of
    // body arrive, so size does not end this load.
    QTest::newRow("chunked body dripping") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                                           << QByteArray("1\r\nx\r\n") << 20 << NoticeLoader::Failure::Timeout << 6000;
}

// Checks that the right cap ends the load, that it does so in time, that the window stays
// responsive meanwhile, and that the loader can be used again afterwards.
void NoticeLoaderTest::endlessResponseEndsInTime()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, filler);
    QFETCH(int, intervalMs);
    QFETCH(NoticeLoader::Failure, failure);
    QFETCH(int, withinMs);
    LoopbackHttpServer server;
    server.setEndlessResponse("/n", head, filler, intervalMs);
    server.setPage("/good", "text/plain", "C@D");
    // The time cap in real time, against a server that keeps sending.
    Platform::QtClock realClock;
    NoticeLoader loader(realClock);
    loader.setTimeoutMs(4000);
    QSignalSpy spy(&loader, &NoticeLoader::loadFinished);
    {
        UiThreadProbe probe;
        QTRY_VERIFY(probe.answered() > 0);
        // The count before the load, so that later answers can be told from the one that proved
        // the probe was running.
        const int answeredBefore = probe.answered();
        QElapsedTimer clock;
        clock.start();
        loader.load(server.url(QStringLiteral("/n")));
        const NoticeLoader::Result result = waitForResult(spy);
        probe.stop();
        QCOMPARE(result.failure, failure);
        // Shows the measured milliseconds when the limit is exceeded.
        QVERIFY2(clock.elapsed() < withinMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(result.lines.empty());
        QVERIFY(!loader.isBusy());
        // A server that drips keeps the load going for seconds, in which the window answers as ever.
        if (intervalMs > 0)
            QVERIFY(probe.answered() > answeredBefore);
        QCOMPARE(probe.late(), 0);
    }
    // A fresh load on the same loader must not be disturbed by what remains of the endless one.
    loader.load(server.url(QStringLiteral("/good")));
    QCOMPARE(waitForResult(spy).lines, Lines { "C@D" });
}

QTEST_MAIN(NoticeLoaderTest)
#include "tst_noticeloader.moc"
