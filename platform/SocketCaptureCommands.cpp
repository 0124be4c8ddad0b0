#include "platform/SocketCaptureCommands.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace Platform {

SocketCaptureCommands::SocketCaptureCommands(const CaptureSocket::Location& where, QObject* parent)
    : QObject(parent)
    , m_listener(CaptureSocket::listen(where))
{
    if (m_listener.state != CaptureSocket::Listener::State::Listening)
        return;
    m_listenNotifier = std::make_unique<QSocketNotifier>(m_listener.listenFd, QSocketNotifier::Read);
    connect(m_listenNotifier.get(), &QSocketNotifier::activated, this, &SocketCaptureCommands::acceptClients);
}

SocketCaptureCommands::~SocketCaptureCommands()
{
    for (Client& client : m_clients) {
        client.notifier.reset();
        ::close(client.fd);
    }
    m_listenNotifier.reset();
    CaptureSocket::close(m_listener);
}

void SocketCaptureCommands::setRequestHandler(RequestHandler handler)
{
    m_handler = std::move(handler);
}

void SocketCaptureCommands::acceptClients()
{
    const uid_t user = ::getuid();
    for (;;) {
        const int fd = ::accept4(m_listener.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: none left; anything else: try again at the next one
        }
        // The folder is private, but a process of another user may have been given a descriptor of it.
        if (!CaptureSocket::peerIsUser(fd, user)) {
            ::close(fd);
            continue;
        }
        if (m_clients.size() >= MaxWaitingClients)
            dropClient(m_clients.front().fd);
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { readClient(fd); });
        m_clients.push_back({ fd, std::move(notifier), {} });
    }
}

void SocketCaptureCommands::readClient(int fd)
{
    const auto found = std::find_if(m_clients.begin(), m_clients.end(), [fd](const Client& c) { return c.fd == fd; });
    if (found == m_clients.end())
        return;
    char buffer[CaptureSocket::MaxRequestLength];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        dropClient(fd);
        return;
    }
    found->received.append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = found->received.find('\n');
    if (end == std::string::npos) {
        if (found->received.size() > CaptureSocket::MaxRequestLength)
            dropClient(fd);
        return;
    }
    // A requester that gave up waiting (the program was stopped, or busy for longer than the requester waits)
    // was told that nothing was captured: its request is dropped rather than captured late.
    pollfd peer { fd, POLLRDHUP, 0 };
    if (::poll(&peer, 1, 0) > 0 && (peer.revents & (POLLRDHUP | POLLHUP)) != 0) {
        dropClient(fd);
        return;
    }
    const bool capture = found->received.compare(0, end + 1, CaptureSocket::CaptureRequest) == 0;
    // The handler may run a nested event loop (an error box); the client must not be read again meanwhile.
    found->notifier->setEnabled(false);
    const bool captured = capture && m_handler && m_handler();
    const char* answer = !capture ? CaptureSocket::UnknownAnswer
        : captured                ? CaptureSocket::CapturedAnswer
                                  : CaptureSocket::NothingCapturedAnswer;
    (void)::send(fd, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
    dropClient(fd);
}

void SocketCaptureCommands::dropClient(int fd)
{
    const auto found = std::find_if(m_clients.begin(), m_clients.end(), [fd](const Client& c) { return c.fd == fd; });
    if (found == m_clients.end())
        return;
    found->notifier.reset();
    ::close(found->fd);
    m_clients.erase(found);
}

} // namespace Platform
