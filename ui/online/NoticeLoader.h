#pragma once

#include "ui/online/NoticeSource.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {
class Clock;
class Timer;
} // namespace Platform
class HttpResponse;
class QTcpSocket;
template <typename T> class QFutureWatcher;

// Loads the notice page in the background and reports, once per load, where it ended and the text
// lines a browser would render from it. It is the one user of Qt Network: the program loads it from the
// online module (OnlineModule.h) on the first load.
//
// The page comes from outside, so every part of a load is bounded: a plain HTTP/1.1 GET of our own reads
// the answer with caps on its header and body as the bytes arrive, one time cap covers the whole load
// (connection, answer, redirects, rendering), and the page is turned into text on a worker thread by a
// converter that loads nothing the markup names.
class NoticeLoader : public QObject, public NoticeSource {
    Q_OBJECT

public:
    static constexpr qint64 DefaultMaxBytes = 1024 * 1024;
    static constexpr qint64 MaxHeaderBytes = 64 * 1024;
    // Only the first lines of the page are read; the rest is dropped.
    static constexpr std::size_t MaxLines = 1000;
    // Below the reload period of ten seconds, so a stuck load still ends in a report.
    static constexpr int DefaultTimeoutMs = 8000;

    // The time cap runs on a timer of `clock`, which outlives the loader.
    explicit NoticeLoader(Platform::Clock& clock, QObject* parent = nullptr);
    ~NoticeLoader() override;

    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    void setFinishedHandler(FinishedHandler handler) override { m_finishedHandler = std::move(handler); }
    void load(const QUrl& address) override;
    void cancel() override;
    bool isBusy() const override { return m_busy; }

    // The rendered text lines of a page body: decoded by its charset (BOM, then the Content-Type
    // header, then an HTML <meta> declaration, GBK when none), markup removed, one line per block or
    // line break, entities decoded, each line trimmed, at most MaxLines of them. A "text/plain" body is
    // taken as it stands. Safe on any thread.
    static std::vector<std::string> renderedLines(const QByteArray& body, const QString& contentType);

Q_SIGNALS:
    // Before the finished handler runs.
    void loadFinished(const NoticeLoader::Result& result);

private:
    void request(const QUrl& address);
    void socketReadyRead();
    void socketClosed();
    void answerRead();
    void renderingDone();
    void dropSocket();
    void finish(Failure failure, const QString& errorText, std::vector<std::string> lines = {});
    void discardLoad();

    FinishedHandler m_finishedHandler;
    std::unique_ptr<Platform::Timer> m_deadline;
    bool m_busy = false;
    QUrl m_address; // of the request under way, after the redirects so far
    int m_redirects = 0;
    QTcpSocket* m_socket = nullptr;
    std::unique_ptr<HttpResponse> m_response;
    QFutureWatcher<std::vector<std::string>>* m_rendering = nullptr;
    qint64 m_maxBytes = DefaultMaxBytes;
    int m_timeoutMs = DefaultTimeoutMs;
};

Q_DECLARE_METATYPE(NoticeLoader::Result)
