#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Clock;
class Timer;
} // namespace Platform
class QNetworkAccessManager;
class QNetworkReply;

// Loads the notice page in the background and reports, once per load, where it ended and the text
// lines a browser would render from it. One load at a time: a new load discards the unfinished one,
// whose result is never reported.
class NoticeLoader : public QObject {
    Q_OBJECT

public:
    enum class Failure {
        None,
        Network, // refused, unreachable, reset, a redirect that may not be followed
        Http, // the server answered with a status of 400 or more
        TooBig, // the body exceeds the size cap
        Timeout, // the whole load took longer than the time cap
    };

    struct Result {
        Failure failure = Failure::None;
        QString finalAddress; // the address after redirects, fully encoded; empty when nothing answered
        int httpStatus = 0; // 0 when no status line arrived
        QString errorText; // what went wrong, for a log; empty on success
        std::vector<std::string> lines; // UTF-8, trimmed; empty unless the load succeeded
    };

    static constexpr qint64 DefaultMaxBytes = 1024 * 1024;
    // Below the reload period of ten seconds, so a stuck load still ends in a report.
    static constexpr int DefaultTimeoutMs = 8000;

    // The time cap runs on a timer of `clock`, which outlives the loader.
    explicit NoticeLoader(Platform::Clock& clock, QObject* parent = nullptr);
    ~NoticeLoader() override;

    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    // Starts loading `address` (http or https), discarding the load still under way.
    void load(const QUrl& address);
    // Ends the load under way without a report.
    void cancel();
    bool isBusy() const { return m_reply != nullptr; }

    // The rendered text lines of a page body: decoded by its charset (BOM, then the Content-Type
    // header, then an HTML <meta> declaration, GBK when none), markup removed, one line per block or
    // line break, entities decoded, each line trimmed. A "text/plain" body is taken as it stands.
    static std::vector<std::string> renderedLines(const QByteArray& body, const QString& contentType);

Q_SIGNALS:
    void loadFinished(const NoticeLoader::Result& result);

private Q_SLOTS:
    void replyMetaDataChanged();
    void replyReadyRead();
    void replyFinished();

private:
    void loadTimedOut();
    void finish(Failure failure, const QString& errorText);
    void discardReply();

    QNetworkAccessManager* m_network;
    QNetworkReply* m_reply = nullptr; // the load under way
    std::unique_ptr<Platform::Timer> m_deadline;
    QByteArray m_body;
    qint64 m_maxBytes = DefaultMaxBytes;
    int m_timeoutMs = DefaultTimeoutMs;
};

Q_DECLARE_METATYPE(NoticeLoader::Result)
