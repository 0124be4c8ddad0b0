#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace Chromapick {

// Owns one open file descriptor and closes it when it goes. Every call retries on EINTR and reports
// failure as the errno value (0 for success), so a caller can keep the first error of a sequence.
class FileDescriptor {
public:
    FileDescriptor() = default;
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // open(2) with O_CLOEXEC added; when it fails the result is not open and openError() says why.
    static FileDescriptor open(const std::string& path, int flags, mode_t mode = 0);
    // openat(2) the same way: `path` relative to the open folder `folder`.
    static FileDescriptor openAt(int folder, const std::string& path, int flags, mode_t mode = 0);

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    int openError() const { return m_openError; }

    // Up to `size` bytes into `buffer`: the count read, 0 at the end, or -1 with errno set.
    ssize_t read(char* buffer, std::size_t size);
    // Every byte, however many write(2) calls it takes.
    int writeAll(std::string_view bytes);
    int sync();
    int setBlocking(bool blocking);
    // Closes now. The error of close(2) may be the first word of a failed write, so it is reported.
    int close();

private:
    explicit FileDescriptor(int fd, int openError);

    int m_fd = -1;
    int m_openError = 0;
};

} // namespace Chromapick
