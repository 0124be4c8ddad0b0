#include "core/util/ReplaceFile.h"

#include "core/util/FileDescriptor.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Chromapick {

namespace {

// Linux gives up after 40 links as well.
constexpr int MaxLinkDepth = 40;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for: the rename must replace what a chain of symbolic links ends in, not the
// link. Each link is read by hand so that a dangling one still names the file to create.
std::optional<std::string> resolvedTarget(const std::string& fileName, int& error)
{
    std::string path = fileName;
    for (int depth = 0;; ++depth) {
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (depth == MaxLinkDepth) {
            error = ELOOP;
            return std::nullopt;
        }
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (length < 0 || static_cast<std::size_t>(length) == sizeof buffer) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        const std::string link(buffer, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
}

// The process id in a name replacementFileName(target, pid, attempt) gave, or nullopt for any other name.
std::optional<long> pidOfReplacementName(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    long pid = 0;
    const auto [pidEnd, pidError] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (pidError != std::errc() || pidEnd == name.data() || pidEnd == name.data() + name.size() || *pidEnd != '-')
        return std::nullopt;
    const std::string_view attempt(pidEnd + 1, static_cast<std::size_t>(name.data() + name.size() - pidEnd - 1));
    int number = 0;
    const auto [attemptEnd, attemptError] = std::from_chars(attempt.data(), attempt.data() + attempt.size(), number);
    if (attemptError != std::errc() || attempt.empty() || attemptEnd != attempt.data() + attempt.size())
        return std::nullopt;
    return pid;
}

// A writer killed between creating its temporary file and the rename leaves the file behind. Only files
// of processes that no longer exist go: another copy of the program may be writing at this moment.
void removeStaleReplacements(const std::string& target)
{
    const std::string folder = folderOf(target);
    const std::string prefix = baseNameOf(target) + ".tmp";
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const auto pid = pidOfReplacementName(entry->d_name, prefix);
        if (!pid || *pid <= 0 || *pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat info { };
        const std::string path = folder + "/" + entry->d_name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(directory);
}

int writeInPlace(const std::string& target, std::string_view bytes)
{
    FileDescriptor file = FileDescriptor::open(target, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (!file.isOpen())
        return file.openError();
    file.setBlocking(true);
    const int error = file.writeAll(bytes);
    const int closeError = file.close();
    return error != 0 ? error : closeError;
}

} // namespace

std::string replacementFileName(const std::string& target, long pid, int attempt)
{
    return target + ".tmp" + std::to_string(pid) + "-" + std::to_string(attempt);
}

int replaceFileContents(const std::string& fileName, std::string_view bytes)
{
    if (fileName.empty())
        return ENOENT;
    int error = 0;
    const std::optional<std::string> resolved = resolvedTarget(fileName, error);
    if (!resolved)
        return error;
    const std::string& target = *resolved;

    // The rename would ignore the old file's own mode; honour it as writing in place would.
    struct stat old { };
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;

    // A FIFO or a device (a link to /dev/null, say) takes the bytes in place: a rename would put a plain
    // file where it was. Opening without blocking makes a FIFO without a reader fail at once.
    if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
        return writeInPlace(target, bytes);

    removeStaleReplacements(target);

    // Beside the target, so that the rename stays on one file system.
    std::string temporary;
    FileDescriptor file;
    for (int attempt = 0; !file.isOpen(); ++attempt) {
        temporary = replacementFileName(target, ::getpid(), attempt);
        file = FileDescriptor::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (!file.isOpen() && (file.openError() != EEXIST || attempt == 100))
            return file.openError();
    }

    if (exists && S_ISREG(old.st_mode))
        ::fchmod(file.get(), old.st_mode & 07777);

    error = file.writeAll(bytes);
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
