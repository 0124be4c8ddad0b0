#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>

// An HTTP server on the loopback for the tests: answers each request with the raw response set for its
// path; a path without one is never answered. Every request's path is recorded as it arrives. A hostile
// mode sends a response that never ends.
class LoopbackHttpServer : public QObject {
public:
    // A free port on 127.0.0.1 unless told otherwise; qFatal when it cannot listen.
    explicit LoopbackHttpServer(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
        if (!m_server.listen(address, port))
            qFatal(
                "cannot listen on %s:%u: %s", qPrintable(address.toString()), port, qPrintable(m_server.errorString()));
    }

    // "<address>:<port>", the host part of an address.
    QString host() const
    {
        return m_server.serverAddress().toString() + QStringLiteral(":%1").arg(m_server.serverPort());
    }
    QString base() const { return QStringLiteral("http://") + host(); }
    QUrl url(const QString& path) const { return QUrl(base() + path); }
    QStringList requests() const { return m_requests; }
    // Called with each request's path as it arrives.
    void setRequestWatcher(std::function<void(const QByteArray& path)> watcher) { m_watcher = std::move(watcher); }

    void setResponse(const QByteArray& path, const QByteArray& response)
    {
        m_endless.remove(path);
        m_responses[path] = response;
    }

    // A 200 answer with the given Content-Type (none when empty) and body.
    void setPage(const QByteArray& path, const QByteArray& contentType, const QByteArray& body)
    {
        QByteArray response
            = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        if (!contentType.isEmpty())
            response += "Content-Type: " + contentType + "\r\n";
        setResponse(path, response + "\r\n" + body);
    }

    // Sends `head`, then `filler` again and again until the client goes: as fast as the client reads when
    // `intervalMs` is 0 (an endless header line, say), else once every `intervalMs`.
    void setEndlessResponse(
        const QByteArray& path, const QByteArray& head, const QByteArray& filler, int intervalMs = 0)
    {
        m_responses.remove(path);
        m_endless[path] = Endless { head, filler, intervalMs };
    }

private:
    struct Endless {
        QByteArray head;
        QByteArray filler;
        int intervalMs = 0;
    };
    static constexpr qint64 EndlessQueueBytes = 256 * 1024;

    void sendEndless(QTcpSocket* socket, const Endless& endless)
    {
        socket->write(endless.head);
        if (endless.intervalMs > 0) {
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket, filler = endless.filler] { socket->write(filler); });
            drip->start(endless.intervalMs);
            return;
        }
        const auto topUp = [socket, filler = endless.filler] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < EndlessQueueBytes)
                socket->write(filler);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
        topUp();
    }

    void acceptConnections()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    }

    void readRequest(QTcpSocket* socket)
    {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QByteArray path = pending.split(' ').value(1);
        m_requests << QString::fromLatin1(path);
        pending.clear();
        if (m_watcher)
            m_watcher(path);
        if (m_endless.contains(path))
            return sendEndless(socket, m_endless.value(path));
        if (!m_responses.contains(path))
            return;
        socket->write(m_responses.value(path));
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_responses;
    QHash<QByteArray, Endless> m_endless;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QStringList m_requests;
    std::function<void(const QByteArray&)> m_watcher;
};
