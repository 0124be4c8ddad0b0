#include "ui/online/NoticeLoader.h"

#include "core/online/NoticePage.h"
#include "platform/Clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

namespace {

// Browsers read a <meta> charset only within the first 1024 bytes.
constexpr qsizetype MetaScanBytes = 1024;
constexpr int MaxRedirects = 10;

QByteArray charsetOfContentType(const QString& contentType)
{
    static const QRegularExpression charset(
        QStringLiteral(R"(charset\s*=\s*["']?([^"';\s]+))"), QRegularExpression::CaseInsensitiveOption);
    return charset.match(contentType).captured(1).toLatin1();
}

QByteArray charsetOfMeta(const QByteArray& body)
{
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
    if (charset.isEmpty() && isHtml)
        charset = charsetOfMeta(body);
    QStringDecoder decoder = decoderFor(charset);
    return decoder.decode(body);
}

} // namespace

NoticeLoader::NoticeLoader(Platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_deadline(clock.createTimer(QStringLiteral("noticeDeadline")))
{
    m_deadline->setHandler([this] { loadTimedOut(); });
}

NoticeLoader::~NoticeLoader()
{
    discardReply();
}

void NoticeLoader::load(const QUrl& address)
{
    discardReply();
    m_body.clear();
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &NoticeLoader::replyMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &NoticeLoader::replyReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NoticeLoader::replyFinished);
    m_deadline->start(std::chrono::milliseconds(m_timeoutMs), true);
}

void NoticeLoader::cancel()
{
    discardReply();
    m_body.clear();
}

void NoticeLoader::replyMetaDataChanged()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_maxBytes)
        finish(Failure::TooBig, QStringLiteral("announced body of %1 bytes").arg(length.toLongLong()));
}

void NoticeLoader::replyReadyRead()
{
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() > m_maxBytes)
        finish(Failure::TooBig, QStringLiteral("body over %1 bytes").arg(m_maxBytes));
}

void NoticeLoader::replyFinished()
{
    replyReadyRead();
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        finish(Failure::Http, QStringLiteral("HTTP status %1").arg(status));
    else if (m_reply->error() != QNetworkReply::NoError)
        finish(Failure::Network, m_reply->errorString());
    else
        finish(Failure::None, QString());
}

void NoticeLoader::loadTimedOut()
{
    finish(Failure::Timeout, QStringLiteral("no complete answer in %1 ms").arg(m_timeoutMs));
}

void NoticeLoader::finish(Failure failure, const QString& errorText)
{
    Result result;
    result.failure = failure;
    result.errorText = errorText;
    result.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (result.httpStatus != 0)
        result.finalAddress = m_reply->url().toString(QUrl::FullyEncoded);
    if (failure == Failure::None)
        result.lines = renderedLines(m_body, m_reply->header(QNetworkRequest::ContentTypeHeader).toString());
    discardReply();
    m_body.clear();
    Q_EMIT loadFinished(result);
}

void NoticeLoader::discardReply()
{
    m_deadline->stop();
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Disconnected first: abort() emits finished() at once, and this load must not be reported.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

std::vector<std::string> NoticeLoader::renderedLines(const QByteArray& body, const QString& contentType)
{
    const bool isPlainText = contentType.trimmed().startsWith(QLatin1String("text/plain"), Qt::CaseInsensitive);
    QString text = decodeBody(body, contentType, !isPlainText);
    if (!isPlainText) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    const QByteArray utf8 = text.toUtf8();
    std::vector<std::string> lines = NoticePage::SplitNoticeLines(std::string_view(utf8.constData(), utf8.size()));
    for (std::string& line : lines)
        line = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).trimmed().toStdString();
    return lines;
}
