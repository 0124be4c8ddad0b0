/*
 * Runs a test body under an account that file modes apply to, even when the tests run as root. The
 * root case forks: the child drops its rights, runs the body and sends the text back through a
 * pipe, while the parent reads to the end and then collects the child. GiveToUnprivileged prepares
 * the folders such a body works in.
 */
#include "support/Unprivileged.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace TestSupport {

namespace {

// write() may take only part of the text, so the loop goes on from `done`.
void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// The user id goes last: once it is no longer root, the calls that change groups would be refused.
// An empty result means success.
std::string dropPrivileges(uid_t id)
{
    if (::setgroups(0, nullptr) != 0)
        return std::string("child: setgroups: ") + std::strerror(errno);
    if (::setresgid(id, id, id) != 0)
        return std::string("child: setresgid: ") + std::strerror(errno);
    if (::setresuid(id, id, id) != 0)
        return std::string("child: setresuid: ") + std::strerror(errno);
    return {};
}

std::string runGuarded(const std::function<std::string()>& body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        return std::string("exception: ") + error.what();
    }
}

} // namespace

std::string RunUnprivileged(const std::function<std::string()>& body, unsigned id)
{
    if (::geteuid() != 0)
        return runGuarded(body);

    int fds[2];
    if (::pipe(fds) != 0)
        return std::string("child: pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0)
        return std::string("child: fork: ") + std::strerror(errno);
    if (child == 0) {
        ::close(fds[0]);
        std::string result = dropPrivileges(static_cast<uid_t>(id));
        if (result.empty())
            result = runGuarded(body);
        writeAll(fds[1], result);
        // No exit handlers: the parent's test framework and leak checker must not run twice.
        ::_exit(0);
    }
    ::close(fds[1]);
    // Reading comes before waitpid: a child with more text than the pipe holds would block while
    // the parent waited. The end of input arrives only because the parent has closed its own write
    // end.
    std::string result = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // `status` is the raw wait status: on Linux, exit code 1 shows as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child: ended abnormally (status " + std::to_string(status) + ")";
    return result;
}

void GiveToUnprivileged(const std::filesystem::path& folder)
{
    if (::geteuid() != 0)
        return;
    const auto id = static_cast<uid_t>(UnprivilegedId);
    auto give = [&](const std::filesystem::path& path) {
        // lchown changes a link itself, not the file it points to.
        if (::lchown(path.c_str(), id, id) != 0)
            throw std::system_error(errno, std::generic_category(), "lchown " + path.string());
    };
    give(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        give(entry.path());
    // mkdtemp makes 0700 folders: the account must be able to pass through the ones above.
    for (auto above = folder.parent_path(); !above.empty() && above != above.parent_path();
         above = above.parent_path()) {
        // Only search for others is added: 0700 becomes 0701. The loop ends at the root, which is
        // its own parent, or at an empty path.
        struct stat info { };
        if (::stat(above.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) == 0)
            ::chmod(above.c_str(), (info.st_mode & 07777) | S_IXOTH);
    }
}

} // namespace TestSupport
