/*
 * Fetches one web page over a plain TCP socket and turns it into text lines. load() resets
 * everything and calls request(), which opens a socket; arriving bytes go into m_response, and
 * answerRead() decides after each chunk whether to fail, follow a redirect, wait or hand the body
 * to a worker thread. A load that ends by itself goes through finish(), which builds the result,
 * clears the load with discardLoad() and then reports. Replacing or cancelling a load goes
 * straight to discardLoad(), so nothing is reported. The socket, response and watcher belong to
 * the current load alone.
 */
#include "ui/online/NoticeLoader.h"

#include "core/online/HtmlText.h"
#include "core/online/HttpResponse.h"
#include "core/online/NoticePage.h"
#include "platform/Clock.h"

#include <QFutureWatcher>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Browsers read a <meta> charset only within the first 1024 bytes.
constexpr qsizetype MetaScanBytes = 1024;
constexpr int MaxRedirects = 10;
// What one read takes off the socket, and all that the socket buffers unread.
constexpr qint64 ReadChunkBytes = 64 * 1024;

QByteArray charsetOfContentType(const QString& contentType)
{
    // Without a match captured(1) is empty, which decodeBody() takes as "no charset declared". For
    // example, text/html; charset="utf-8" gives utf-8.
    static const QRegularExpression charset(
        QStringLiteral(R"(charset\s*=\s*["']?([^"';\s]+))"), QRegularExpression::CaseInsensitiveOption);
    return charset.match(contentType).captured(1).toLatin1();
}

QByteArray charsetOfMeta(const QByteArray& body)
{
    // Matches both <meta charset="gbk"> and the older content="text/html; charset=gbk" form, since
    // [^>]* runs across attributes within one tag.
    static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?([A-Za-z0-9_.:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return meta.match(QString::fromLatin1(body.left(MetaScanBytes))).captured(1).toLatin1();
}

// GB2312 pages routinely carry GBK characters; browsers decode both labels as GBK.
QStringDecoder decoderFor(QByteArray charset)
{
    charset = charset.trimmed().toLower();
    if (charset == "gb2312" || charset == "x-gbk" || charset == "gbk")
        charset = "GBK";
    // A label for which Qt has no decoder gives an invalid one, so a misspelt charset still ends
    // in GBK text rather than none.
    QStringDecoder decoder(charset.constData());
    return decoder.isValid() ? std::move(decoder) : QStringDecoder("GBK");
}

QString decodeBody(const QByteArray& body, const QString& contentType, bool isHtml)
{
    // A byte order mark outranks every declaration, as in browsers.
    if (const auto bom = QStringConverter::encodingForData(body)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(body);
    }
    QByteArray charset = charsetOfContentType(contentType);
    // The HTTP header outranks the markup. In plain text a <meta> is mere content and must not
    // choose the decoder.
    if (charset.isEmpty() && isHtml)
        charset = charsetOfMeta(body);
    QStringDecoder decoder = decoderFor(charset);
    return decoder.decode(body);
}

QByteArray requestText(const QUrl& address)
{
    QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    // QUrl returns an IPv6 host without its brackets, but the Host header needs them to set off
    // the port: ::1 with port 8080 becomes [::1]:8080.
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (address.port() != -1)
        host += ':' + QByteArray::number(address.port());
    return "GET " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nUser-Agent: Mozilla/5.0\r\nAccept: */*\r\nConnection: close\r\n\r\n";
}

bool isRedirect(int status)
{
    // Any other 3xx status, like a redirect without a Location, is read on as an ordinary page.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

NoticeLoader::Failure failureOf(HttpResponse::Error error)
{
    switch (error) {
    case HttpResponse::Error::HeaderTooBig:
    case HttpResponse::Error::BodyTooBig:
        return NoticeLoader::Failure::TooBig;
    case HttpResponse::Error::None:
    case HttpResponse::Error::Malformed:
    case HttpResponse::Error::EndedEarly:
        break;
    }
    return NoticeLoader::Failure::Network;
}

QString errorTextOf(HttpResponse::Error error, qint64 maxBytes)
{
    switch (error) {
    case HttpResponse::Error::HeaderTooBig:
        return QStringLiteral("header over %1 bytes").arg(NoticeLoader::MaxHeaderBytes);
    case HttpResponse::Error::BodyTooBig:
        return QStringLiteral("body over %1 bytes").arg(maxBytes);
    case HttpResponse::Error::EndedEarly:
        return QStringLiteral("the connection closed before the answer was complete");
    case HttpResponse::Error::None:
    case HttpResponse::Error::Malformed:
        break;
    }
    return QStringLiteral("malformed answer");
}

} // namespace

NoticeLoader::NoticeLoader(Platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , m_deadline(clock.createTimer(QStringLiteral("noticeDeadline")))
{
    m_deadline->setHandler(
        [this] { finish(Failure::Timeout, QStringLiteral("no complete answer in %1 ms").arg(m_timeoutMs)); });
}

NoticeLoader::~NoticeLoader()
{
    discardLoad();
}

void NoticeLoader::load(const QUrl& address)
{
    // Must come first: discardLoad() stops the deadline and clears m_busy, both of which are set
    // again below. The deadline starts here and not in request(), so all redirects share one time
    // cap.
    discardLoad();
    m_busy = true;
    m_redirects = 0;
    m_deadline->start(std::chrono::milliseconds(m_timeoutMs), true);
    request(address);
}

void NoticeLoader::cancel()
{
    discardLoad();
}

void NoticeLoader::request(const QUrl& address)
{
    m_address = address;
    // A fresh response for each hop, so the status and header of a redirect never mix with those
    // of its target.
    m_response = std::make_unique<HttpResponse>(MaxHeaderBytes, static_cast<std::size_t>(m_maxBytes));
    if (address.scheme() != QLatin1String("http") || address.host().isEmpty()) {
        // Reported from the event loop, as every other end of a load.
        m_socket = nullptr;
        QMetaObject::invokeMethod(
            this,
            [this, address, reply = m_response.get()] {
                if (m_response.get() == reply)
                    finish(Failure::Network, QStringLiteral("not an http address: %1").arg(address.toString()));
            },
            Qt::QueuedConnection);
        return;
    }
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(ReadChunkBytes);
    // The handlers use m_socket without a null check because dropSocket() cuts these connections
    // when it clears the pointer.
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->write(requestText(m_address)); });
    connect(m_socket, &QTcpSocket::readyRead, this, &NoticeLoader::socketReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &NoticeLoader::socketClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closing the connection is the normal end after "Connection: close", so the
        // response decides whether the answer was whole.
        if (error == QAbstractSocket::RemoteHostClosedError)
            socketClosed();
        else
            finish(Failure::Network, m_socket->errorString());
    });
    m_socket->connectToHost(address.host(), static_cast<quint16>(address.port(80)));
}

void NoticeLoader::socketReadyRead()
{
    // m_socket is tested on each pass because answerRead() may have ended the load or put the
    // socket of a redirect in its place.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(ReadChunkBytes);
        m_response->feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // Checked after each chunk, so an answer over a size cap ends the load at once instead of
        // being downloaded to its end.
        answerRead();
    }
}

void NoticeLoader::socketClosed()
{
    if (!m_socket)
        return;
    // Bytes that came in together with the close still belong to the answer and must be fed before
    // the end of input is declared.
    socketReadyRead();
    if (!m_socket)
        return;
    m_response->endOfInput();
    answerRead();
}

// Acts on what the answer has told so far: a failure, an error status or a redirect as soon as its header
// is in, the page once its body is.
void NoticeLoader::answerRead()
{
    // finish() and request() destroy the object behind this reference, so each branch that calls
    // one of them returns at once.
    const HttpResponse& response = *m_response;
    if (response.state() == HttpResponse::State::Failed)
        return finish(failureOf(response.error()), errorTextOf(response.error(), m_maxBytes));
    if (!response.headerComplete())
        return;
    if (response.status() >= 400)
        return finish(Failure::Http, QStringLiteral("HTTP status %1").arg(response.status()));
    const std::optional<std::string> location = response.field("Location");
    if (isRedirect(response.status()) && location) {
        const QUrl target = m_address.resolved(QUrl::fromEncoded(QByteArray::fromStdString(*location)));
        // Counted before the test: the tenth redirect is still followed, the eleventh fails the
        // load.
        if (++m_redirects > MaxRedirects)
            return finish(Failure::Network, QStringLiteral("more than %1 redirects").arg(MaxRedirects));
        if (target.scheme() != QLatin1String("http"))
            return finish(Failure::Network, QStringLiteral("redirect to %1 not followed").arg(target.toString()));
        // Only the connection goes. discardLoad() here would stop the deadline that must go on
        // covering the next hop.
        dropSocket();
        return request(target);
    }
    if (response.state() != HttpResponse::State::Complete)
        return;
    const QByteArray body = QByteArray::fromStdString(response.body());
    const QString contentType = QString::fromLatin1(response.field("Content-Type").value_or(std::string()));
    // Clearing m_socket ends the loop in socketReadyRead(), so rendering starts once. m_response
    // stays, as finish() still takes the status from it.
    dropSocket();
    m_rendering = new QFutureWatcher<std::vector<std::string>>(this);
    connect(m_rendering, &QFutureWatcherBase::finished, this, &NoticeLoader::renderingDone);
    // The worker runs a static function on its own copies of the body and type, so it touches
    // nothing of the loader and may outlast the load.
    m_rendering->setFuture(QtConcurrent::run(&NoticeLoader::renderedLines, body, contentType));
}

void NoticeLoader::renderingDone()
{
    finish(Failure::None, QString(), m_rendering->result());
}

void NoticeLoader::finish(Failure failure, const QString& errorText, std::vector<std::string> lines)
{
    // The result is filled before discardLoad() destroys the response. The load is cleared before
    // the report, so a receiver sees isBusy() false and can call load() from its handler.
    Result result;
    result.failure = failure;
    result.errorText = errorText;
    result.httpStatus = m_response ? m_response->status() : 0;
    if (result.httpStatus != 0)
        result.finalAddress = m_address.toString(QUrl::FullyEncoded);
    result.lines = std::move(lines);
    discardLoad();
    Q_EMIT loadFinished(result);
    if (m_finishedHandler)
        m_finishedHandler(result);
}

void NoticeLoader::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    // Disconnected first: nothing of this connection may reach the load any more.
    socket->disconnect(this);
    socket->abort();
    // Often reached from one of the socket's own signals, where deleting it directly would destroy
    // the sender in the middle of its emission.
    socket->deleteLater();
}

void NoticeLoader::discardLoad()
{
    // Also fine when idle, so load(), cancel(), finish() and the destructor call it
    // unconditionally.
    m_deadline->stop();
    m_busy = false;
    dropSocket();
    m_response.reset();
    if (m_rendering) {
        // The worker finishes on its own; its result is dropped with the watcher.
        m_rendering->disconnect(this);
        m_rendering->deleteLater();
        m_rendering = nullptr;
    }
}

std::vector<std::string> NoticeLoader::renderedLines(const QByteArray& body, const QString& contentType)
{
    // Every other type, a missing one included, is treated as HTML.
    const bool isPlainText = contentType.trimmed().startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive);
    QString text = decodeBody(body, contentType, !isPlainText);
    QByteArray utf8 = text.toUtf8();
    if (!isPlainText)
        utf8 = QByteArray::fromStdString(HtmlText::ToPlainText(std::string_view(utf8.constData(), utf8.size())));
    std::vector<std::string> lines = NoticePage::SplitNoticeLines(std::string_view(utf8.constData(), utf8.size()));
    // Cut before trimming, so the loop below handles at most MaxLines lines.
    if (lines.size() > MaxLines)
        lines.resize(MaxLines);
    // Trimmed as QString, not as bytes, so that Unicode spaces such as U+00A0 and U+3000 go too.
    for (std::string& line : lines)
        line = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).trimmed().toStdString();
    return lines;
}
