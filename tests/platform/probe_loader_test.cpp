#include "platform/LibraryProbeLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Platform::LibraryProbeLoader;
using Result = Platform::ProbeLoader::Result;

namespace {

const char* nameOf(Result result)
{
    switch (result) {
    case Result::LibraryMissing:
        return "LibraryMissing";
    case Result::ExportMissing:
        return "ExportMissing";
    case Result::Offline:
        return "Offline";
    case Result::Online:
        return "Online";
    }
    return "?";
}

// The test runs with the real library's folder on LD_LIBRARY_PATH, so a loader that fell back to the search
// path would find it for the folders that lack it.
TEST(LibraryProbeLoader, AnswersByWhatTheFolderHolds)
{
    QTemporaryDir empty;
    QTemporaryDir garbage;
    QTemporaryDir fifo;
    QTemporaryDir linked;
    QTemporaryDir dangling;
    ASSERT_TRUE(empty.isValid() && garbage.isValid() && fifo.isValid() && linked.isValid() && dangling.isValid());
    QFile notALibrary(garbage.filePath(QStringLiteral("libLinkprobe.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared library\n");
    notALibrary.close();
    // Opening a FIFO without a writer blocks: the start must not hang on one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo.filePath(QStringLiteral("libLinkprobe.so"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(
        QStringLiteral(LINKPROBE_DIR "/libLinkprobe.so"), linked.filePath(QStringLiteral("libLinkprobe.so"))));

    ASSERT_TRUE(QFile::link(
        dangling.filePath(QStringLiteral("gone.so")), dangling.filePath(QStringLiteral("libLinkprobe.so"))));

    struct Case {
        const char* name;
        QString folder;
        Result expected;
        // What the failure text says after the file's path; empty: no failure text. Ending in ": ", the
        // system loader's reason (in the user's language) follows.
        const char* why;
    };
    const Case cases[] = {
        { "empty folder", empty.path(), Result::LibraryMissing, ": no such file" },
        { "link to nothing", dangling.path(), Result::LibraryMissing, ": a link to a missing file" },
        { "file that is no library", garbage.path(), Result::LibraryMissing, ": cannot be loaded: " },
        { "FIFO in the library's place", fifo.path(), Result::LibraryMissing, ": not a regular file" },
        { "link to the real library", linked.path(), Result::Offline, "" },
        { "library without the export", QStringLiteral(LINKPROBE_WITHOUT_EXPORT_DIR), Result::ExportMissing,
            ": no function ComputerIsOnline" },
        { "the real library in the loopback-only test run", QStringLiteral(LINKPROBE_DIR), Result::Offline, "" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LibraryProbeLoader loader(test.folder);
        EXPECT_STREQ(nameOf(loader.probe()), nameOf(test.expected));
        const QString why = QString::fromUtf8(test.why);
        const QString expectedText = why.isEmpty() ? QString() : loader.libraryPath() + why;
        const QString text = loader.failureText();
        if (why.endsWith(QStringLiteral(": ")))
            EXPECT_TRUE(text.startsWith(expectedText) && text.size() > expectedText.size()) << text.toStdString();
        else
            EXPECT_EQ(text.toStdString(), expectedText.toStdString());
    }
}

// A probe that succeeds after one that failed leaves no failure text behind.
TEST(LibraryProbeLoader, FailureTextIsTheLastProbes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    LibraryProbeLoader loader(folder.path());
    ASSERT_STREQ(nameOf(loader.probe()), nameOf(Result::LibraryMissing));
    ASSERT_FALSE(loader.failureText().isEmpty());
    ASSERT_TRUE(QFile::link(
        QStringLiteral(LINKPROBE_DIR "/libLinkprobe.so"), folder.filePath(QStringLiteral("libLinkprobe.so"))));
    EXPECT_STREQ(nameOf(loader.probe()), nameOf(Result::Offline));
    EXPECT_TRUE(loader.failureText().isEmpty());
}

TEST(LibraryProbeLoader, DefaultsToTheProgramsOwnFolder)
{
    LibraryProbeLoader loader;
    EXPECT_EQ(loader.libraryPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/libLinkprobe.so"));
    EXPECT_STREQ(nameOf(loader.probe()), nameOf(Result::Offline));
}

// A child process in a network namespace of its own has only a loopback device that is down.
TEST(LibraryProbeLoader, OfflineInAnEmptyNetworkNamespace)
{
    constexpr int notPermitted = 77;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(notPermitted);
        _exit(static_cast<int>(LibraryProbeLoader(QStringLiteral(LINKPROBE_DIR)).probe()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == notPermitted)
        GTEST_SKIP() << "network namespaces are not permitted here";
    EXPECT_STREQ(nameOf(static_cast<Result>(WEXITSTATUS(status))), nameOf(Result::Offline));
}

} // namespace
