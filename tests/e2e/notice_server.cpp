// The maker's web site for the end-to-end tests: serves the notice page on a loopback address and prints
// each request as "<milliseconds since the epoch> <path>", one line at a time. With "--hostile" in place of
// the page's file, the first requests get a hostile answer each, in this order: a page whose markup names
// local files (/dev/zero), a page of deeply nested markup, and a header line that never ends; every later
// request gets a plain page.
// Usage: notice_server ADDRESS PORT NOTICE_PAGE_FILE|--hostile
#include "LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>

namespace {

const QByteArray NoticePath = "/zvsoft/softurl/ChromapickAds.asp?id=133";

void serveHostile(LoopbackHttpServer& server, int request)
{
    switch (request) {
    case 1:
        server.setPage(NoticePath, "text/html",
            "<html><head><style>@import url(/dev/zero);</style></head><body background=\"/dev/zero\">"
            "<table background=\"/proc/self/fd/0\"><tr><td>Local@http://local.example/</td></tr></table>");
        break;
    case 2:
        server.setPage(NoticePath, "text/html", QByteArray("<div>").repeated(200000) + "Deep@http://deep.example/");
        break;
    case 3:
        server.setEndlessResponse(NoticePath, "HTTP/1.1 200 OK\r\nX-Filler: ", QByteArray(65536, 'a'));
        break;
    default:
        server.setPage(NoticePath, "text/plain; charset=utf-8", "Fine@http://fine.example/\n\n133\n");
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: notice_server ADDRESS PORT NOTICE_PAGE_FILE|--hostile\n", stderr);
        return 2;
    }
    const bool hostile = QByteArray(argv[3]) == "--hostile";
    LoopbackHttpServer server(QHostAddress(QString::fromLatin1(argv[1])), static_cast<quint16>(std::atoi(argv[2])));
    if (!hostile) {
        QFile page(QString::fromLocal8Bit(argv[3]));
        if (!page.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "notice_server: cannot read %s\n", argv[3]);
            return 2;
        }
        server.setPage(NoticePath, "text/plain; charset=utf-8", page.readAll());
    }
    int requests = 0;
    server.setRequestWatcher([&](const QByteArray& path) {
        if (hostile && path == NoticePath)
            serveHostile(server, ++requests);
        std::printf("%lld %s\n", QDateTime::currentMSecsSinceEpoch(), path.constData());
        std::fflush(stdout);
    });
    std::puts("listening");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
