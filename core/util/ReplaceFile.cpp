#include "core/util/ReplaceFile.h"

#include "core/util/FileDescriptor.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <deque>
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

// Where the bytes go: the folder that holds the final file, held open so that no later change of a
// name above it can move the write elsewhere, and the file's name in it (which is no link).
struct Destination {
    FileDescriptor folder;
    std::string name;
};

std::deque<std::string> componentsOf(std::string_view path)
{
    std::deque<std::string> components;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view component = path.substr(0, slash);
        if (!component.empty() && component != ".")
            components.emplace_back(component);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return components;
}

FileDescriptor openFolder(int folder, const std::string& name)
{
    return FileDescriptor::openAt(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW);
}

// The kernel's rule for links in shared folders, applied whether or not the system enforces it: in a
// sticky folder that everyone may write to, a link is followed only when this user or the folder's owner
// owns it. Otherwise anyone could aim the victim's next save at a file of the victim's choosing.
bool mayFollow(int folder, const struct stat& link)
{
    struct stat holder { };
    if (::fstat(folder, &holder) != 0)
        return false;
    const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == holder.st_uid;
}

// Walks the name one part at a time, reading each link by hand: the rename must replace what a chain of
// links ends in, not the link, and a dangling link still names the file to create. Returns the errno of
// the part that cannot be passed.
int resolve(const std::string& fileName, Destination& destination)
{
    if (fileName.empty())
        return ENOENT;
    if (fileName.back() == '/')
        return EISDIR;
    FileDescriptor folder = openFolder(AT_FDCWD, fileName.front() == '/' ? "/" : ".");
    std::deque<std::string> rest = componentsOf(fileName);
    int links = 0;
    while (!rest.empty()) {
        if (!folder.isOpen())
            return folder.openError();
        std::string name = std::move(rest.front());
        rest.pop_front();
        struct stat info { };
        if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && rest.empty() && name != "..") {
                destination = { std::move(folder), std::move(name) };
                return 0;
            }
            return errno;
        }
        if (S_ISLNK(info.st_mode)) {
            if (++links > MaxLinkDepth)
                return ELOOP;
            if (!mayFollow(folder.get(), info))
                return EACCES;
            char buffer[PATH_MAX];
            const ssize_t length = ::readlinkat(folder.get(), name.c_str(), buffer, sizeof buffer);
            if (length <= 0 || static_cast<std::size_t>(length) == sizeof buffer)
                return length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
            const std::string_view target(buffer, static_cast<std::size_t>(length));
            if (target.back() == '/' && rest.empty())
                return EISDIR;
            std::deque<std::string> parts = componentsOf(target);
            rest.insert(rest.begin(), parts.begin(), parts.end());
            if (target.front() == '/')
                folder = openFolder(AT_FDCWD, "/");
            continue;
        }
        if (rest.empty()) {
            if (S_ISDIR(info.st_mode) || name == "..")
                return EISDIR;
            destination = { std::move(folder), std::move(name) };
            return 0;
        }
        folder = openFolder(folder.get(), name);
    }
    // The name was "/", "." or made of such parts: a folder.
    return EISDIR;
}

// The process id in a name replacementFileName(<any name>, pid, attempt) gave, or nullopt for any other name.
std::optional<long> pidOfReplacementName(std::string_view name)
{
    const std::size_t marker = name.rfind(".tmp");
    if (marker == std::string_view::npos || marker == 0)
        return std::nullopt;
    name.remove_prefix(marker + 4);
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

// A writer killed between creating its temporary file and the rename leaves the file behind, whatever
// file it was saving. Only this user's files of processes that no longer exist go: another copy of the
// program may be writing at this moment, and another user's files are not ours to judge.
void removeStaleReplacements(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* directory = ::fdopendir(listing);
    if (!directory) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const auto pid = pidOfReplacementName(entry->d_name);
        if (!pid || *pid <= 0 || *pid > INT_MAX || *pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat info { };
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::geteuid())
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(directory);
}

// A FIFO or a device takes the bytes as they come. Opening without blocking makes a FIFO without a
// reader fail at once.
int writeToSpecialFile(const Destination& destination, std::string_view bytes)
{
    FileDescriptor file = FileDescriptor::openAt(
        destination.folder.get(), destination.name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (!file.isOpen())
        return file.openError();
    file.setBlocking(true);
    const int error = file.writeAll(bytes);
    const int closeError = file.close();
    return error != 0 ? error : closeError;
}

// For a file the user may write in a folder that takes no new file. The space is taken before any old
// byte changes and the file is cut to length only once the new bytes are in, so a full disk leaves the
// old contents whole and a failure later leaves at worst the new bytes followed by old ones.
int rewriteInPlace(const Destination& destination, std::string_view bytes)
{
    FileDescriptor file
        = FileDescriptor::openAt(destination.folder.get(), destination.name, O_WRONLY | O_NOCTTY | O_NOFOLLOW);
    if (!file.isOpen())
        return file.openError();
    struct stat info { };
    if (::fstat(file.get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EACCES;
    const auto size = static_cast<off_t>(bytes.size());
    if (size > info.st_size && ::fallocate(file.get(), 0, 0, size) != 0 && errno != EOPNOTSUPP)
        return errno;
    int error = file.writeAll(bytes);
    if (error == 0 && ::ftruncate(file.get(), size) != 0)
        error = errno;
    if (error == 0)
        error = file.sync();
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
    Destination destination;
    if (const int error = resolve(fileName, destination); error != 0)
        return error;
    const int folder = destination.folder.get();
    const char* name = destination.name.c_str();

    // The rename would ignore the old file's own mode; honour it as writing in place would.
    struct stat old { };
    const bool exists = ::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && ::faccessat(folder, name, W_OK, AT_EACCESS) != 0)
        return errno;

    // A rename would put a plain file where the FIFO or device (a link to /dev/null, say) was.
    if (exists && !S_ISREG(old.st_mode))
        return writeToSpecialFile(destination, bytes);

    removeStaleReplacements(folder);

    // Beside the target, so that the rename stays on one file system.
    std::string temporary;
    FileDescriptor file;
    for (int attempt = 0; !file.isOpen(); ++attempt) {
        temporary = replacementFileName(destination.name, ::getpid(), attempt);
        file = FileDescriptor::openAt(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (file.isOpen())
            break;
        const int openError = file.openError();
        if (exists && (openError == EACCES || openError == EPERM))
            return rewriteInPlace(destination, bytes);
        if (openError != EEXIST || attempt == 100)
            return openError;
    }

    if (exists)
        ::fchmod(file.get(), old.st_mode & 07777);

    int error = file.writeAll(bytes);
    if (error == 0)
        error = file.sync();
    if (const int closeError = file.close(); error == 0)
        error = closeError;
    if (error == 0 && ::renameat(folder, temporary.c_str(), folder, name) != 0)
        error = errno;
    if (error != 0)
        ::unlinkat(folder, temporary.c_str(), 0);
    return error;
}

} // namespace Chromapick
