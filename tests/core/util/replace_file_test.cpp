#include "core/util/ReplaceFile.h"
#include "support/TemporaryFolder.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Chromapick::replaceFileContents;
using Chromapick::replacementFileName;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The id of a process that has ended, as a writer killed during a replacement leaves it.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST(ReplaceFile, LinksAreFollowedToTheirEndEvenWhenItIsMissing)
{
    TestSupport::TemporaryFolder folder;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link name, what it points to
        std::string end; // the file that receives the bytes
    };
    const std::string absoluteEnd = (folder / "absolute.ini").string();
    const Case cases[] = {
        { "dangling relative link", { { "a.ini", "missing.ini" } }, "missing.ini" },
        { "dangling link into a subfolder", { { "b.ini", "sub/new.ini" } }, "sub/new.ini" },
        { "chain ending in an absolute name", { { "c.ini", "d.ini" }, { "d.ini", absoluteEnd } }, "absolute.ini" },
    };
    fs::create_directory(folder / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, folder / link);
        const fs::path first = folder / c.links.front().first;
        ASSERT_EQ(replaceFileContents(first.string(), "bytes"), 0);
        for (const auto& [link, to] : c.links)
            EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        EXPECT_EQ(ReadBytes(folder / c.end), "bytes");
    }
    EXPECT_EQ(folder.entries(),
        (std::vector<std::string> { "a.ini", "absolute.ini", "b.ini", "c.ini", "d.ini", "missing.ini", "sub" }));
}

TEST(ReplaceFile, ALinkLoopAndAnEmptyNameAreRefused)
{
    TestSupport::TemporaryFolder folder;
    fs::create_symlink("loop2", folder / "loop1");
    fs::create_symlink("loop1", folder / "loop2");
    EXPECT_EQ(replaceFileContents((folder / "loop1").string(), "x"), ELOOP);
    EXPECT_EQ(replaceFileContents("", "x"), ENOENT);
    EXPECT_EQ(folder.entries(), (std::vector<std::string> { "loop1", "loop2" }));
}

TEST(ReplaceFile, AFileItsModeKeepsFromWritingIsKept)
{
    TestSupport::TemporaryFolder folder;
    const fs::path path = folder / "locked.ini";
    WriteBytes(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    TestSupport::GiveToUnprivileged(folder.path());

    const std::string result
        = TestSupport::RunUnprivileged([&] { return std::to_string(replaceFileContents(path.string(), "new")); });
    EXPECT_EQ(result, std::to_string(EACCES));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(folder.entries(), std::vector<std::string> { "locked.ini" });
}

TEST(ReplaceFile, TemporaryFilesOfKilledWritersAreRemoved)
{
    TestSupport::TemporaryFolder folder;
    const std::string target = (folder / "Chromapick.ini").string();
    const pid_t ended = endedProcess();
    const std::string stale = replacementFileName(target, ended, 0);
    const std::string staleRetry = replacementFileName(target, ended, 3);
    // Another copy of the program, alive and maybe writing right now.
    const std::string live = replacementFileName(target, ::getppid(), 0);
    // Not a temporary file of this target.
    const std::string other = replacementFileName((folder / "other.ini").string(), ended, 0);
    for (const auto& name : { stale, staleRetry, live, other, target + ".tmp-1", target + ".tmp12x-0" })
        WriteBytes(name, "half");

    ASSERT_EQ(replaceFileContents(target, "whole"), 0);
    EXPECT_EQ(ReadBytes(target), "whole");
    std::vector<std::string> kept { "Chromapick.ini", "Chromapick.ini.tmp-1", "Chromapick.ini.tmp12x-0",
        fs::path(live).filename().string(), fs::path(other).filename().string() };
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder.entries(), kept);
}

TEST(ReplaceFile, AFailureLeavesNoTemporaryFile)
{
    TestSupport::TemporaryFolder folder;
    fs::create_directory(folder / "target");
    EXPECT_EQ(replaceFileContents((folder / "target").string(), "x"), EISDIR);
    EXPECT_EQ(folder.entries(), std::vector<std::string> { "target" });
}

TEST(ReplaceFile, ASpecialFileIsWrittenInPlaceAndKept)
{
    TestSupport::TemporaryFolder folder;
    // A FIFO that someone reads receives the bytes; one without a reader is an error at once, not a wait.
    const fs::path fifo = folder / "pipe.zvc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(replaceFileContents(fifo.string(), "unread"), ENXIO);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(replaceFileContents(fifo.string(), "255\r\n"), 0);
    char received[16] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 5);
    ::close(reader);
    EXPECT_STREQ(received, "255\r\n");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Links to the system's devices, as a user sets one up to throw a file away: the device takes the
    // write and stays a device (root's rename would have replaced it with a plain file).
    fs::create_symlink("/dev/null", folder / "discarded.ini");
    fs::create_symlink("/dev/full", folder / "full.zvc");
    TestSupport::GiveToUnprivileged(folder.path());
    const std::string results = TestSupport::RunUnprivileged([&] {
        return std::to_string(replaceFileContents((folder / "discarded.ini").string(), "x")) + " "
            + std::to_string(replaceFileContents((folder / "full.zvc").string(), "x"));
    });
    EXPECT_EQ(results, "0 " + std::to_string(ENOSPC));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(folder.entries(), (std::vector<std::string> { "discarded.ini", "full.zvc", "pipe.zvc" }));
}
