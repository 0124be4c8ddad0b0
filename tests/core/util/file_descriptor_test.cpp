/*
 * Runs the owning wrapper around a POSIX descriptor against real files and devices: open, write,
 * sync, close, read back and move. Failures are checked as errno values, which writeAll(), sync()
 * and close() return directly and a failed open() keeps in the object. Each test opens its own
 * descriptors, so no state passes between tests.
 */
#include "core/util/FileDescriptor.h"
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

using Chromapick::FileDescriptor;

TEST(FileDescriptor, OpenReportsTheErrorAndReadsWhatWasWritten)
{
    TestSupport::TemporaryFolder folder;
    const std::string path = (folder / "file").string();

    const FileDescriptor missing = FileDescriptor::open(path, O_RDONLY);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.openError(), ENOENT);

    // O_EXCL makes this fail if the read-only open above had created the file.
    FileDescriptor out = FileDescriptor::open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_TRUE(out.isOpen());
    EXPECT_EQ(::fcntl(out.get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(out.writeAll("abc"), 0);
    EXPECT_EQ(out.sync(), 0);
    EXPECT_EQ(out.close(), 0);
    EXPECT_FALSE(out.isOpen());

    FileDescriptor in = FileDescriptor::open(path, O_RDONLY);
    char buffer[8];
    EXPECT_EQ(in.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // All three bytes are consumed, so the next read meets the end of the file and gives 0, not an
    // error.
    EXPECT_EQ(in.read(buffer, sizeof buffer), 0);
}

TEST(FileDescriptor, WriteAndCloseReportErrno)
{
    FileDescriptor full = FileDescriptor::open("/dev/full", O_WRONLY);
    ASSERT_TRUE(full.isOpen());
    EXPECT_EQ(full.writeAll("x"), ENOSPC);

    // A descriptor closed behind the wrapper's back: close() must say so instead of claiming success.
    FileDescriptor stolen = FileDescriptor::open("/dev/null", O_RDONLY);
    ASSERT_EQ(::close(stolen.get()), 0);
    EXPECT_EQ(stolen.close(), EBADF);
}

TEST(FileDescriptor, MovingHandsOverTheOneDescriptor)
{
    FileDescriptor first = FileDescriptor::open("/dev/null", O_RDONLY);
    const int fd = first.get();
    FileDescriptor second = std::move(first);
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(second.get(), fd);
    {
        FileDescriptor third = std::move(second);
    }
    // The end of the inner scope destroyed the last owner, so the number must no longer name an
    // open descriptor.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}
