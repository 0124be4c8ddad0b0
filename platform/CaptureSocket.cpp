/*
 * Both ends of a one-line exchange over a Unix socket: listen() and close() serve the program that
 * captures, requestCapture() the process that asks it to. Both sides start from a Location, whose
 * folder has to pass checkPrivateFolder() before a lock or socket in it is used. The listener
 * takes the lock before it touches the socket path and keeps it until close(), so only the lock's
 * holder unlinks or binds that path. listen() and requestCapture() report failures as text in
 * their results.
 */
#include "platform/CaptureSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform::CaptureSocket {

namespace {

std::string errorText(int error)
{
    return std::strerror(error);
}

// ":0", "unix:0.1" and ":0.0" are one display; the name keeps only what a file name may hold.
std::string displayPart(const char* display)
{
    if (!display || !*display)
        return "none";
    std::string name = display;
    // The last colon separates host and number, so a host that contains colons stays whole.
    // "unix:0.1" splits into "unix" and "0.1"; the screen ".1" is cut, the host cleared, and ":0"
    // remains.
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        std::string host = name.substr(0, colon);
        std::string number = name.substr(colon + 1);
        if (const std::size_t dot = number.find('.'); dot != std::string::npos)
            number.erase(dot);
        if (host == "unix")
            host.clear();
        name = host + ":" + number;
    }
    // A slash must not survive, or the display would add a folder level to the path: "/tmp/x:0"
    // becomes "_tmp_x:0".
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == ':' || c == '-';
        if (!plain)
            c = '_';
    }
    return name;
}

// False when the path and its terminating null do not fit; with Linux's 108-byte sun_path the
// longest accepted path has 107 characters.
bool fillAddress(sockaddr_un& address, const std::string& path)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Owns one descriptor (negative for none) and closes it at the end of the scope, so the early
// returns in listen() also give up the lock. release() hands the descriptor on and leaves nothing
// to close.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

int remainingMilliseconds(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never negative, because poll() takes a negative timeout as "wait without limit".
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

Location location(const char* runtimeFolder, const char* display, uid_t user)
{
    std::string folder;
    // The runtime folder is checked but not created; null, a relative path or a failed check leads
    // to the folder under /tmp. User 1000 on ":0.0" then gets "/tmp/chromapick-1000/capture-:0".
    if (runtimeFolder && runtimeFolder[0] == '/' && checkPrivateFolder(runtimeFolder, user, false).empty())
        folder = std::string(runtimeFolder) + "/chromapick";
    else
        folder = "/tmp/chromapick-" + std::to_string(user);
    const std::string name = folder + "/capture-" + displayPart(display);
    return { folder, name, name + ".lock" };
}

Location currentLocation()
{
    return location(std::getenv("XDG_RUNTIME_DIR"), std::getenv("DISPLAY"), ::getuid());
}

std::string checkPrivateFolder(const std::string& folder, uid_t user, bool create)
{
    // A folder that already exists is no error here, but it has to pass the same checks below as a
    // new one.
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return folder + ": " + errorText(errno);
    struct stat status { };
    // lstat() looks at a link itself, so a link to a folder fails the directory test.
    if (::lstat(folder.c_str(), &status) != 0)
        return folder + ": " + errorText(errno);
    if (!S_ISDIR(status.st_mode))
        return folder + ": not a folder";
    if (status.st_uid != user)
        return folder + ": owned by another user";
    // Any permission bit for group or others is refused: 0700 passes, 0750 leaves 050 and fails.
    if ((status.st_mode & 077) != 0)
        return folder + ": open to other users";
    return {};
}

bool peerIsUser(int fd, uid_t user)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, not the peer; a failed query counts as a different
    // user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials
        && credentials.uid == user;
}

Listener listen(const Location& where)
{
    // Starts out as Failed, so the error paths below only fill in the text.
    Listener listener;
    const uid_t user = ::getuid();
    if (std::string unsafe = checkPrivateFolder(where.folder, user, true); !unsafe.empty()) {
        listener.error = unsafe;
        return listener;
    }
    sockaddr_un address {};
    if (!fillAddress(address, where.socket)) {
        listener.error = where.socket + ": name too long for a socket";
        return listener;
    }
    // Close-on-exec matters for the lock: a program started from this one would otherwise inherit
    // the descriptor and keep the lock held after this process ends.
    Descriptor lock(::open(where.lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        listener.error = where.lock + ": " + errorText(errno);
        return listener;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            listener.state = Listener::State::HeldElsewhere;
            return listener;
        }
        listener.error = where.lock + ": " + errorText(errno);
        return listener;
    }
    // Holding the lock, any socket still there was left by a program that ended without removing it.
    if (::unlink(where.socket.c_str()) != 0 && errno != ENOENT) {
        listener.error = where.socket + ": " + errorText(errno);
        return listener;
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0 || ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(where.socket.c_str(), 0600) != 0 || ::listen(socket.get(), 8) != 0) {
        // The text is built before the unlink, which may overwrite errno; the lock is still held
        // while the path is removed.
        listener.error = where.socket + ": " + errorText(errno);
        ::unlink(where.socket.c_str());
        return listener;
    }
    listener.state = Listener::State::Listening;
    // From here the caller owns both descriptors and gives them back through close().
    listener.lockFd = lock.release();
    listener.listenFd = socket.release();
    listener.socketPath = where.socket;
    return listener;
}

void close(Listener& listener)
{
    if (listener.listenFd >= 0) {
        ::close(listener.listenFd);
        listener.listenFd = -1;
    }
    listener.state = Listener::State::Failed;
    // Without the lock the socket path belongs to someone else or is already removed, so a second
    // call, or one after HeldElsewhere, deletes nothing.
    if (listener.lockFd < 0)
        return;
    // Still holding the lock: the socket is ours to remove, and no other program can have bound it anew.
    ::unlink(listener.socketPath.c_str());
    ::close(listener.lockFd);
    listener.lockFd = -1;
}

Answer requestCapture(const Location& where, uid_t user, int timeoutMilliseconds)
{
    struct stat folderStatus { };
    if (::lstat(where.folder.c_str(), &folderStatus) != 0 && errno == ENOENT)
        return { Answer::Kind::NoProgram, {} };
    if (std::string unsafe = checkPrivateFolder(where.folder, user, false); !unsafe.empty())
        return { Answer::Kind::Failed, unsafe };
    sockaddr_un address {};
    if (!fillAddress(address, where.socket))
        return { Answer::Kind::Failed, where.socket + ": name too long for a socket" };
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return { Answer::Kind::Failed, errorText(errno) };
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // ENOENT means there is no socket file, ECONNREFUSED that the file is there but nobody
        // listens on it.
        if (errno == ENOENT || errno == ECONNREFUSED)
            return { Answer::Kind::NoProgram, {} };
        return { Answer::Kind::Failed, where.socket + ": " + errorText(errno) };
    }
    // Checked before the request is sent, so another user's program receives nothing.
    if (!peerIsUser(socket.get(), user))
        return { Answer::Kind::Failed, where.socket + ": answered by another user's program" };
    const std::size_t length = std::strlen(CaptureRequest);
    if (::send(socket.get(), CaptureRequest, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length))
        return { Answer::Kind::Failed, where.socket + ": " + errorText(errno) };

    // One deadline for the whole answer: interrupted calls and partial reads do not extend the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    std::string answer;
    for (;;) {
        pollfd ready { socket.get(), POLLIN, 0 };
        const int polled = ::poll(&ready, 1, remainingMilliseconds(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return { Answer::Kind::Failed, "the program did not answer in time" };
        char buffer[64];
        const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
        // A stream may deliver the answer in pieces, "capt" and then "ured\n", so reading goes on
        // until a newline. The length limit stops a peer that never sends one; at most 128 bytes
        // are collected.
        if (answer.find('\n') != std::string::npos || answer.size() > MaxRequestLength)
            break;
    }
    // The whole text has to match, newline included, so an answer cut short by a closed connection
    // ends as Failed.
    if (answer == CapturedAnswer)
        return { Answer::Kind::Captured, {} };
    if (answer == NothingCapturedAnswer)
        return { Answer::Kind::NothingCaptured, {} };
    return { Answer::Kind::Failed, "the program did not capture" };
}

} // namespace Platform::CaptureSocket
