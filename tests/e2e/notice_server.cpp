// The maker's web site for the end-to-end tests: serves the notice page on a loopback address and prints
// each request as "<milliseconds since the epoch> <path>", one line at a time.
// Usage: notice_server ADDRESS PORT NOTICE_PAGE_FILE
#include "LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fputs("usage: notice_server ADDRESS PORT NOTICE_PAGE_FILE\n", stderr);
        return 2;
    }
    QFile page(QString::fromLocal8Bit(argv[3]));
    if (!page.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "notice_server: cannot read %s\n", argv[3]);
        return 2;
    }
    LoopbackHttpServer server(QHostAddress(QString::fromLatin1(argv[1])), static_cast<quint16>(std::atoi(argv[2])));
    server.setPage("/zvsoft/softurl/ChromapickAds.asp?id=133", "text/plain; charset=utf-8", page.readAll());
    server.setRequestWatcher([](const QByteArray& path) {
        std::printf("%lld %s\n", QDateTime::currentMSecsSinceEpoch(), path.constData());
        std::fflush(stdout);
    });
    std::puts("listening");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
