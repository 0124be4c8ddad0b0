/*
 * Calls replaceFileContents on real files, links, pipes and devices, and compares the returned
 * errno value, 0 for success, with what is left on disk. Listing the folder's entries is how a
 * leftover temporary file shows up. replacementFileName lets a test plant files as an interrupted
 * writer would leave them. Checks that depend on permissions go through RunUnprivileged, because
 * root passes ordinary mode checks; the folder is handed over with GiveToUnprivileged beforehand.
 * The shared-folder test acts as two users and so runs only as root.
 */
#include "core/util/ReplaceFile.h"
#include "support/TemporaryFolder.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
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
    // Waiting reaps the child. Until then it is a zombie whose id still exists, so a probe for the
    // process would find it.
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
    // The second case's link points into this folder, which must exist for the missing file to be
    // created in it.
    fs::create_directory(folder / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, folder / link);
        // The save goes through the first link only; in the last case c.ini leads to d.ini and
        // that one to absolute.ini.
        const fs::path first = folder / c.links.front().first;
        ASSERT_EQ(replaceFileContents(first.string(), "bytes"), 0);
        // Renaming a new file onto the link's own name would have turned the link into a plain
        // file.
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
    // Both links are still there and no temporary file was left beside them.
    EXPECT_EQ(folder.entries(), (std::vector<std::string> { "loop1", "loop2" }));
}

TEST(ReplaceFile, AFileItsModeKeepsFromWritingIsKept)
{
    TestSupport::TemporaryFolder folder;
    const fs::path path = folder / "locked.ini";
    WriteBytes(path, "old");
    // Renaming over a name needs write permission on the folder, not on the file, so a replacement
    // by rename would get past this mode unless it is checked separately.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    TestSupport::GiveToUnprivileged(folder.path());

    // The callback hands its result back as text, which is why error numbers are compared as
    // strings here and in the tests below.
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
    // A different last number, so the cleanup cannot get by with looking for number 0 alone.
    const std::string staleRetry = replacementFileName(target, ended, 3);
    // A killed save of another file of the same folder.
    const std::string staleOther = replacementFileName((folder / "colors.zvc").string(), ended, 0);
    // Another copy of the program, alive and maybe writing right now.
    const std::string live = replacementFileName(target, ::getppid(), 0);
    // Not temporary files at all.
    const std::vector<std::string> unrelated { target + ".tmp-1", target + ".tmp12x-0", (folder / ".tmp7-0").string() };
    for (const auto& name : { stale, staleRetry, staleOther, live })
        WriteBytes(name, "half");
    // Each of these breaks the naming pattern in one place: .tmp-1 has no number before the dash,
    // .tmp12x-0 has a letter in it, and .tmp7-0 has no file name in front.
    for (const auto& name : unrelated)
        WriteBytes(name, "mine");
    // Another user's, left by a process that ended too: not this user's to remove.
    const std::string othersStale = replacementFileName((folder / "theirs.zvc").string(), ended, 0);
    WriteBytes(othersStale, "theirs");
    // Only root can give a file to another user. The chown follows the hand-over of the folder,
    // which would otherwise take this file along with the rest.
    const bool asRoot = ::geteuid() == 0;
    TestSupport::GiveToUnprivileged(folder.path());
    if (asRoot) {
        ASSERT_EQ(::chown(othersStale.c_str(), TestSupport::OtherUnprivilegedId, TestSupport::OtherUnprivilegedId), 0);
    }

    EXPECT_EQ(TestSupport::RunUnprivileged([&] { return std::to_string(replaceFileContents(target, "whole")); }), "0");
    EXPECT_EQ(ReadBytes(target), "whole");
    std::vector<std::string> kept { "Chromapick.ini", fs::path(live).filename().string() };
    for (const auto& name : unrelated)
        kept.push_back(fs::path(name).filename().string());
    // Without root the file still belongs to the user running the test, so it is removed like the
    // other stale ones.
    if (asRoot)
        kept.push_back(fs::path(othersStale).filename().string());
    // The folder's entries are compared in sorted order, and the process id in the live name makes
    // its place vary.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder.entries(), kept);
}

TEST(ReplaceFile, AFailureLeavesNoTemporaryFile)
{
    TestSupport::TemporaryFolder folder;
    fs::create_directory(folder / "target");
    // A folder cannot be replaced by a file, so the call has to fail and clean up whatever it had
    // prepared.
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
    // Without O_NONBLOCK this open would wait for a writer, and the writer is the next call in
    // this same thread. The descriptor stays open during the save, so the pipe has a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(replaceFileContents(fifo.string(), "255\r\n"), 0);
    // Zero-filled and larger than the five bytes expected, so the text is terminated for the
    // string comparison.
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
    // Without root's rights a mistaken rename could not replace the real entries in /dev.
    const std::string results = TestSupport::RunUnprivileged([&] {
        return std::to_string(replaceFileContents((folder / "discarded.ini").string(), "x")) + " "
            + std::to_string(replaceFileContents((folder / "full.zvc").string(), "x"));
    });
    EXPECT_EQ(results, "0 " + std::to_string(ENOSPC));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(folder.entries(), (std::vector<std::string> { "discarded.ini", "full.zvc", "pipe.zvc" }));
}

namespace {

// A folder as /tmp is: owned by root, sticky, everyone may write to it; beside it the victim's own
// folder. The victim is UnprivilegedId, the one who sets the links OtherUnprivilegedId.
struct SharedFolderScene {
    // Must stay the first member: the two paths below are initialised from it, in the order of
    // declaration.
    TestSupport::TemporaryFolder root;
    fs::path shared = root / "shared";
    fs::path home = root / "home";

    SharedFolderScene()
    {
        // Others get execute permission only: both users can pass through to the folders inside,
        // but cannot list or change this one.
        fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directory(shared);
        // In a sticky folder a user may create entries but not rename or remove those of others.
        // Setting the mode after creation keeps the umask from trimming it.
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        fs::create_directory(home);
        WriteBytes(home / "mine.ini", "precious");
        // This chown needs root, which is why the test skips before it builds the scene.
        EXPECT_EQ(::chown(home.c_str(), TestSupport::UnprivilegedId, TestSupport::UnprivilegedId), 0);
        EXPECT_EQ(::chown((home / "mine.ini").c_str(), TestSupport::UnprivilegedId, TestSupport::UnprivilegedId), 0);
    }
};

// Creates `link` pointing to `to` as the user `id`.
std::string linkAs(unsigned id, const fs::path& to, const fs::path& link)
{
    // Returning the error text instead of a flag makes a failed assertion say why the link could
    // not be set.
    return TestSupport::RunUnprivileged(
        [&] { return ::symlink(to.c_str(), link.c_str()) == 0 ? std::string("linked") : std::strerror(errno); }, id);
}

} // namespace

TEST(ReplaceFile, LinksInASharedFolderAreFollowedOnlyWhenTheVictimOrTheFolderOwnerSetThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    SharedFolderScene scene;
    const unsigned victim = TestSupport::UnprivilegedId;
    const unsigned other = TestSupport::OtherUnprivilegedId;
    struct Case {
        const char* name;
        unsigned linkOwner;
        fs::path to; // what the link points to
        std::string saveAs; // relative to the shared folder
        int expected;
    };
    // The order matters: the fourth case links to shared/colors.zvc, the link that the first case
    // created. A link the victim owns must not open the way through one that another user set.
    const Case cases[] = {
        { "another user's link to the victim's file", other, scene.home / "mine.ini", "colors.zvc", EACCES },
        { "another user's link to a missing file", other, scene.home / "created.zvc", "new.zvc", EACCES },
        { "another user's link to a folder of the victim's", other, scene.home, "folder/colors.zvc", EACCES },
        { "the victim's link to another user's link", victim, scene.shared / "colors.zvc", "chain.zvc", EACCES },
        { "the victim's own link", victim, scene.home / "own.zvc", "own.zvc", 0 },
        { "the folder owner's link", 0, scene.home / "byroot.zvc", "byroot.zvc", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link is the first component of the name: "folder/colors.zvc" is saved through the
        // link shared/folder, while "own.zvc" is itself the link.
        const fs::path link = scene.shared / fs::path(c.saveAs).begin()->string();
        ASSERT_EQ(linkAs(c.linkOwner, c.to, link), "linked");
        const std::string saved = TestSupport::RunUnprivileged(
            [&] { return std::to_string(replaceFileContents((scene.shared / c.saveAs).string(), "255\r\n")); }, victim);
        EXPECT_EQ(saved, std::to_string(c.expected));
    }
    // The refused saves must have left the victim's file alone; the listing below also shows that
    // created.zvc and a colors.zvc never appeared in the victim's folder.
    EXPECT_EQ(ReadBytes(scene.home / "mine.ini"), "precious");
    EXPECT_EQ(ReadBytes(scene.home / "own.zvc"), "255\r\n");
    EXPECT_EQ(ReadBytes(scene.home / "byroot.zvc"), "255\r\n");
    std::vector<std::string> homeEntries;
    for (const auto& entry : fs::directory_iterator(scene.home))
        homeEntries.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no particular order.
    std::sort(homeEntries.begin(), homeEntries.end());
    EXPECT_EQ(homeEntries, (std::vector<std::string> { "byroot.zvc", "mine.ini", "own.zvc" }));
}

TEST(ReplaceFile, AWritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace)
{
    TestSupport::TemporaryFolder folder;
    const fs::path longer = folder / "longer.zvc";
    const fs::path shorter = folder / "shorter.zvc";
    const fs::path tooBig = folder / "toobig.zvc";
    // Together the sizes cover both directions: longer grows from 3 to 15 bytes, and shorter goes
    // from 20 to 3, where the old tail would remain if the file were not cut.
    WriteBytes(longer, "1\r\n");
    WriteBytes(shorter, "16777215\r\n16777215\r\n");
    WriteBytes(tooBig, "old\r\n");
    TestSupport::GiveToUnprivileged(folder.path());
    // No one has write permission on the folder, so no temporary file can be created in it, while
    // the files themselves stay writable to their owner. This has to follow the hand-over and the
    // creation of the files.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec);

    const std::string results = TestSupport::RunUnprivileged([&] {
        std::string out = std::to_string(replaceFileContents(longer.string(), "16777215\r\n255\r\n")) + " "
            + std::to_string(replaceFileContents(shorter.string(), "0\r\n"));
        // A file size limit stands in for a full disk: the space is asked for before any old byte changes.
        rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit drops, to 16 bytes; keeping the hard one lets the process raise it
        // again afterwards. The 64 bytes written below go past it.
        const rlimit small { 16, saved.rlim_max };
        // By default SIGXFSZ ends the process; when it is ignored, the call that exceeds the limit
        // fails with EFBIG instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        out += " " + std::to_string(replaceFileContents(tooBig.string(), std::string(64, '7')));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        return out;
    });
    // Write permission comes back before the checks, since the folder's contents cannot be deleted
    // without it.
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(results, "0 0 " + std::to_string(EFBIG));
    EXPECT_EQ(ReadBytes(longer), "16777215\r\n255\r\n");
    EXPECT_EQ(ReadBytes(shorter), "0\r\n");
    EXPECT_EQ(ReadBytes(tooBig), "old\r\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string> { "longer.zvc", "shorter.zvc", "toobig.zvc" }));
}
