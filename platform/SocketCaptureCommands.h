#pragma once

#include "platform/CaptureCommands.h"
#include "platform/CaptureSocket.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace Platform {

// Capture requests on the user's private Unix socket (CaptureSocket): a request from a process of another
// user is closed unanswered, a request line that is not one gets "unknown". The handler runs from the event
// loop and the answer goes out once it has returned; a request whose sender has hung up by then is dropped. When
// another program of the user's already listens on this display, this one stays silent and that one keeps answering.
// Create it after the QCoreApplication.
class SocketCaptureCommands : public QObject, public CaptureCommands {
    Q_OBJECT

public:
    explicit SocketCaptureCommands(const CaptureSocket::Location& where, QObject* parent = nullptr);
    ~SocketCaptureCommands() override;

    SocketCaptureCommands(const SocketCaptureCommands&) = delete;
    SocketCaptureCommands& operator=(const SocketCaptureCommands&) = delete;

    CaptureSocket::Listener::State state() const { return m_listener.state; }
    // Why it does not listen, when state() is Failed.
    const std::string& failure() const { return m_listener.error; }

    void setRequestHandler(RequestHandler handler) override;

private:
    struct Client {
        int fd;
        std::unique_ptr<QSocketNotifier> notifier;
        std::string received;
    };
    // At most this many connections wait for their request line; the oldest goes first.
    static constexpr std::size_t MaxWaitingClients = 16;

    void acceptClients();
    void readClient(int fd);
    void dropClient(int fd);

    CaptureSocket::Listener m_listener;
    std::unique_ptr<QSocketNotifier> m_listenNotifier;
    std::vector<Client> m_clients;
    RequestHandler m_handler;
};

} // namespace Platform
