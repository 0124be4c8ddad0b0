#include "util/ReplaceFile.h"

#include "util/FileDescriptor.h"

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
        if (char* real = ::realpath(fileName.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return fileName;
}

} // namespace

int ReplaceFileContents(const std::string& fileName, std::string_view bytes)
{
    const std::string target = resolvedTarget(fileName);

    // Beside the target, so that the rename stays on one file system.
    std::string temporary;
    FileDescriptor file;
    for (int attempt = 0; !file.isOpen(); ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        file = FileDescriptor::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (!file.isOpen() && (file.openError() != EEXIST || attempt == 100))
            return file.openError();
    }

    struct stat old { };
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(file.get(), old.st_mode & 07777);

    int error = file.writeAll(bytes);
    if (error == 0)
        error = file.sync();
    if (const int closeError = file.close(); error == 0)
        error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

} // namespace Chromapick
