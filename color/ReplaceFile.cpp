/*
 * Replaces a file by writing a complete temporary file and renaming it over the target, so whoever
 * opens the name finds the old bytes or the new ones, never a mixture. Errors come back as errno
 * values, with 0 for success. A failure after the temporary was created removes it again.
 */
#include "ReplaceFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Chromapick {

namespace {

// The file a name stands for: the rename must replace what a symbolic link points to, not the link.
std::string resolvedTarget(const std::string& fileName)
{
    struct stat info { };
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // Null when the link cannot be resolved, as when it points to nothing; the link's own name
        // is then the target.
        if (char* real = ::realpath(fileName.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return fileName;
}

// write may take only part of the bytes, so the rest is offered again until none are left.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

int ReplaceFileContents(const std::string& fileName, std::string_view bytes)
{
    const std::string target = resolvedTarget(fileName);

    // Beside the target, so that the rename stays on one file system.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // A name already in use moves on to the next number; another error, or the 101st taken
        // name, gives up.
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            return errno;
    }

    struct stat old { };
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    int error = writeAll(fd, bytes);
    // Synced before the rename, so that after a crash the name does not lead to data that never
    // reached the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

} // namespace Chromapick
