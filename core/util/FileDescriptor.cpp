/*
 * Owns a file descriptor and wraps the system calls made on it, with -1 standing for none. A
 * failed open is kept in the object as its error number; read returns the plain count, and the
 * other operations return 0 or an errno value. Calls interrupted by a signal are repeated, except
 * for close.
 */
#include "core/util/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace Chromapick {

FileDescriptor::FileDescriptor(int fd, int openError)
    : m_fd(fd)
    , m_openError(openError)
{
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_openError(other.m_openError)
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_openError = other.m_openError;
    }
    return *this;
}

FileDescriptor FileDescriptor::open(const std::string& path, int flags, mode_t mode)
{
    return openAt(AT_FDCWD, path, flags, mode);
}

FileDescriptor FileDescriptor::openAt(int folder, const std::string& path, int flags, mode_t mode)
{
    for (;;) {
        // O_CLOEXEC is added whatever the caller passes, so a program started by exec does not
        // inherit the descriptor.
        const int fd = ::openat(folder, path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0)
            return FileDescriptor(fd, 0);
        if (errno != EINTR)
            return FileDescriptor(-1, errno);
    }
}

ssize_t FileDescriptor::read(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

int FileDescriptor::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may accept only part of the bytes; the loop goes on with the remainder.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int FileDescriptor::sync()
{
    while (::fsync(m_fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int FileDescriptor::setBlocking(bool blocking)
{
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0)
        return errno;
    // Starts from the current flags so that only O_NONBLOCK changes.
    const int wanted = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return ::fcntl(m_fd, F_SETFL, wanted) == 0 ? 0 : errno;
}

int FileDescriptor::close()
{
    // Linux releases the descriptor even when close(2) fails, EINTR included: never close it twice.
    const int result = ::close(std::exchange(m_fd, -1));
    return result == 0 ? 0 : errno;
}

} // namespace Chromapick
