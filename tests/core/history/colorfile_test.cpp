/*
 * Tests the text file that stores a colour list, one number per line, from formatting and parsing
 * in memory up to real files. Parsing returns the colours read so far together with a failure kind
 * and message, and an exception is raised only when the caller asks for it. Writing raises its
 * errors directly and must leave either the full new contents or the old file. The file tests work
 * in a temporary folder and use pipes, size limits and permissions to provoke endless sources and
 * failing writes.
 */
#include "core/history/ColorFile.h"
#include "core/history/ColorHistory.h"
#include "core/util/ConvertError.h"
#include "support/TemporaryFolder.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using Chromapick::HistoryCapacity;
using ColorFile::Contents;
using ColorFile::MaxLineLength;
using ExColor::MakeColor;
using ExColor::TColor;
using Failure = Contents::Failure;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Red is the low byte of a colour, so Red is stored as 255 and Blue as 255 * 65536 = 16711680.
const TColor White = MakeColor(255, 255, 255);
const TColor Red = MakeColor(255, 0, 0);
const TColor Blue = MakeColor(0, 0, 255);

std::string lines(int count, const std::string& line = "255")
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += line + "\r\n";
    return bytes;
}

// The complete message expected for a rejected line. Even for an empty line it is not an empty
// string, which the tables below use for no failure.
std::string invalid(const std::string& text)
{
    return "'" + text + "' is not a valid integer value";
}

// Gives each test its own folder. m_dir is initialised from m_folder, and members are set up in
// order of declaration, so m_folder must stay first.
class ColorFileTest : public testing::Test {
protected:
    // Listing the whole folder shows leftovers, such as a temporary file that a write did not
    // remove.
    std::vector<std::string> entries() const { return m_folder.entries(); }

    TestSupport::TemporaryFolder m_folder { "colorfile" };
    const fs::path m_dir = m_folder.path();
};

} // namespace

TEST(ColorFileFormat, WritesOneDecimalLinePerColour)
{
    struct Case {
        const char* name;
        std::vector<TColor> colors;
        std::string bytes;
    };
    // The last case has FF in the top byte, which is masked away: 1 + 2 * 256 + 3 * 65536 =
    // 197121. The final line also ends in CR LF, and an empty list gives no bytes at all.
    const Case cases[] = {
        { "empty list", {}, "" },
        { "white red blue", { White, Red, Blue }, "16777215\r\n255\r\n16711680\r\n" },
        { "black", { 0 }, "0\r\n" },
        { "top byte dropped", { 0xFF000000u | MakeColor(1, 2, 3) }, "197121\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorFile::Format(c.colors), c.bytes);
    }
}

TEST(ColorFileRead, ReadingRules)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<TColor> colors;
        std::string error; // empty: no failure
    };
    // With one digit after it, this makes a line of exactly MaxLineLength characters, the longest
    // accepted.
    const std::string longBlanks(MaxLineLength - 1, ' ');
    // A CR is dropped wherever it stands, so 2, CR, 55 reads as 255, and 0x1A ends the input even
    // within a line. Numbers are read as 32 bits and then lose the top byte: -1 becomes white and
    // 16777216 becomes 0. Decimals stop at 2147483647, while hexadecimal may use eight digits.
    // Leading blanks pass, but trailing blanks and tabs do not. The literals with 0x1A are split
    // because a hexadecimal escape would swallow a following a or 5. The zero-byte case gives its
    // length, since a plain literal would end at that byte.
    const Case cases[] = {
        { "CR LF", "16777215\r\n255\r\n16711680\r\n", { White, Red, Blue }, "" },
        { "LF", "1\n2\n", { 1, 2 }, "" },
        { "last line without end", "1\r\n2", { 1, 2 }, "" },
        { "empty file", "", {}, "" },
        { "lone CR dropped", "2\r55\r\n", { Red }, "" },
        { "CR before CR LF", "255\r\r\n", { Red }, "" },
        { "only a CR", "\r", {}, "" },
        { "CR after the last line", "255\r\n\r", { Red }, "" },
        { "0x1A ends the file",
            "255\r\n\x1A"
            "abc\r\n",
            { Red }, "" },
        { "0x1A inside a line",
            "25\x1A"
            "5\r\n",
            { 25 }, "" },
        { "only 0x1A", "\x1A", {}, "" },
        { "leading blanks", "  255\r\n", { Red }, "" },
        { "plus sign", "+255\r\n", { Red }, "" },
        { "dollar hex", "$FF\r\n", { Red }, "" },
        { "0x hex", "0xFF\r\n", { Red }, "" },
        { "x hex", "xff\r\nXFF\r\n0XfF\r\n", { Red, Red, Red }, "" },
        { "minus one is white", "-1\r\n", { White }, "" },
        { "eight hex digits", "$FFFFFFFF\r\n", { White }, "" },
        { "top byte ignored", "16777216\r\n", { 0 }, "" },
        { "largest decimal", "2147483647\r\n", { White }, "" },
        { "blanks up to the longest line", longBlanks + "7\r\n", { 7 }, "" },
        { "trailing blank", "255 \r\n", {}, invalid("255 ") },
        { "empty last line", "255\r\n\r\n", { Red }, invalid("") },
        { "empty first line", "\r\n255\r\n", {}, invalid("") },
        { "partial load", "1\r\n2\r\nabc\r\n3\r\n", { 1, 2 }, invalid("abc") },
        { "tab", "\t1\r\n", {}, invalid("\t1") },
        { "decimal out of range", "2147483648\r\n", {}, invalid("2147483648") },
        { "nine hex digits", "$123456789\r\n", {}, invalid("$123456789") },
        { "dropped CR not in the text", "1\r\n2\r3x\r\n", { 1 }, invalid("23x") },
        { "zero byte shown as ?", std::string("1\0 2\r\n", 6), {}, invalid("1? 2") },
        { "unended bad last line", "1\r\n-", { 1 }, invalid("-") },
        { "over-long line", longBlanks + "  7\r\n", {}, invalid(longBlanks + " ...") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Contents contents = ColorFile::Parse(c.bytes);
        // Colours before the first bad line are kept, and nothing after it is read: 1, 2, abc, 3
        // gives 1 and 2.
        EXPECT_EQ(contents.colors, c.colors);
        EXPECT_FALSE(contents.linesLeft);
        // The error text decides the expected kind, so a case cannot name a text without also
        // expecting a failure.
        EXPECT_EQ(contents.failure, c.error.empty() ? Failure::None : Failure::InvalidLine);
        EXPECT_EQ(contents.errorText, c.error);
    }
}

TEST(ColorFileRead, ReadsAtMostTheListCapacity)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t colors;
        bool linesLeft;
    };
    // A full list followed by nothing, a CR or 0x1A is complete, since none of these begins
    // another line. Even an empty extra line sets linesLeft. That line is not parsed, so junk
    // there is no failure, although the same text earlier would be.
    const Case cases[] = {
        { "one line less", lines(HistoryCapacity - 1), HistoryCapacity - 1, false },
        { "exactly full", lines(HistoryCapacity), HistoryCapacity, false },
        { "full then 0x1A", lines(HistoryCapacity) + "\x1A" + lines(5), HistoryCapacity, false },
        { "full then a CR", lines(HistoryCapacity) + "\r", HistoryCapacity, false },
        { "one line more", lines(HistoryCapacity + 1), HistoryCapacity, true },
        { "full then an empty line", lines(HistoryCapacity) + "\r\n", HistoryCapacity, true },
        { "the extra line is never parsed", lines(HistoryCapacity) + "junk", HistoryCapacity, true },
        { "many more", lines(HistoryCapacity * 50), HistoryCapacity, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Contents contents = ColorFile::Parse(c.bytes);
        EXPECT_EQ(contents.colors.size(), c.colors);
        EXPECT_EQ(contents.linesLeft, c.linesLeft);
        EXPECT_EQ(contents.failure, Failure::None);
    }

    // The first lines of the file are the newest entries; those are the ones kept.
    std::string numbered;
    // Each line holds its own index, so the colours tell which lines were kept.
    for (int i = 0; i < HistoryCapacity + 3; ++i)
        numbered += std::to_string(i) + "\r\n";
    const Contents contents = ColorFile::Parse(numbered);
    // Stops the test on a wrong size, because front and back on an empty vector are undefined.
    ASSERT_EQ(contents.colors.size(), std::size_t(HistoryCapacity));
    EXPECT_EQ(contents.colors.front(), 0u);
    EXPECT_EQ(contents.colors.back(), TColor(HistoryCapacity - 1));
}

TEST(ColorFileName, DefaultExtensionOnlyForANameWithoutOne)
{
    // The dot is looked for in the last path component, so .hidden counts as having an extension
    // while u.d/colours does not. A path ending in a slash and an empty one have no file name to
    // extend and stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        { "/home/u/colours", "/home/u/colours.zvc" },
        { "colours", "colours.zvc" },
        { "/home/u/colours.zvc", "/home/u/colours.zvc" },
        { "/home/u/colours.ZVC", "/home/u/colours.ZVC" },
        { "/home/u/colours.txt", "/home/u/colours.txt" },
        { "/home/u.d/colours", "/home/u.d/colours.zvc" }, // a "." in a folder name does not count
        { "/home/u/.hidden", "/home/u/.hidden" },
        { "/home/u/", "/home/u/" },
        { "", "" },
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(ColorFile::WithDefaultExtension(typed), expected) << typed;
    // The path goes in front of the question unchanged, without quotes or a blank.
    EXPECT_EQ(ColorFile::ReplaceQuestionText("/tmp/a.zvc"), "/tmp/a.zvc已存在。要替换它吗？");
}

TEST(ColorFileRead, ThrowIfFailedRaisesTheErrorOfItsKind)
{
    const Contents good = ColorFile::Parse("255\r\n");
    EXPECT_NO_THROW(good.throwIfFailed());

    const Contents bad = ColorFile::Parse("1\r\nz\r\n");
    // Caught by hand because the message matters as well as the type. FAIL is reached only if
    // nothing was thrown.
    try {
        bad.throwIfFailed();
        FAIL() << "no error";
    } catch (const Chromapick::ConvertError& error) {
        EXPECT_STREQ(error.what(), "'z' is not a valid integer value");
    }

    // Read does not throw for a missing file; it stores the failure. throwIfFailed then picks the
    // exception by kind, FileError here and ConvertError for a bad line.
    const Contents missing = ColorFile::Read("/nonexistent/colours.zvc");
    EXPECT_THROW(missing.throwIfFailed(), Chromapick::FileError);
}

TEST_F(ColorFileTest, WritesTheGoldenBytes)
{
    const fs::path path = m_dir / "colours.zvc";
    const std::vector<TColor> colors = { White, Red, Blue };
    ColorFile::Write(path.string(), colors);
    // Comparing with a stored file guards the format itself, which a round trip could not do if
    // reader and writer changed together.
    EXPECT_EQ(ReadBytes(path), ReadBytes(fs::path(CHROMAPICK_TEST_DATA) / "history" / "white_red_blue.zvc"));

    // Replacing a longer file leaves exactly the new bytes; an empty list gives zero bytes.
    WriteBytes(path, lines(50));
    // The old contents are 250 bytes and the new ones 5, so a write that did not truncate would
    // leave old lines behind.
    ColorFile::Write(path.string(), std::vector<TColor> { Red });
    EXPECT_EQ(ReadBytes(path), "255\r\n");
    ColorFile::Write(path.string(), {});
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(ColorFile::Read(path.string()).colors, std::vector<TColor> {});
    // The file alone remains, so three writes left no helper file.
    EXPECT_EQ(entries(), std::vector<std::string> { "colours.zvc" });
}

TEST_F(ColorFileTest, RoundTripKeepsColoursAndOrder)
{
    std::vector<TColor> colors;
    for (int red = 0; red <= 255; red += 85)
        for (int green = 0; green <= 255; green += 51)
            for (int blue = 0; blue <= 255; blue += 127)
                colors.push_back(MakeColor(red, green, blue));
    // The loops make 4 * 6 * 3 = 72 colours. Resizing cuts the list or pads it with 0, so with
    // White it has exactly HistoryCapacity entries whatever that constant is.
    colors.resize(HistoryCapacity - 1);
    colors.push_back(White);

    const fs::path path = m_dir / "lattice.zvc";
    ColorFile::Write(path.string(), colors);
    const Contents contents = ColorFile::Read(path.string());
    EXPECT_EQ(contents.colors, colors);
    // A list that exactly fills the capacity must not be reported as cut short.
    EXPECT_FALSE(contents.linesLeft);
    EXPECT_EQ(contents.failure, Failure::None);
}

TEST_F(ColorFileTest, ReadsTheFixture)
{
    // Reads the same stored file that the writing test compares with, so both directions are tied
    // to the same bytes.
    const Contents contents
        = ColorFile::Read((fs::path(CHROMAPICK_TEST_DATA) / "history" / "white_red_blue.zvc").string());
    EXPECT_EQ(contents.colors, (std::vector<TColor> { White, Red, Blue }));
    EXPECT_EQ(contents.failure, Failure::None);
}

TEST_F(ColorFileTest, UnopenableFileGivesTheSystemReason)
{
    const std::string missing = (m_dir / "missing.zvc").string();
    struct Case {
        std::string fileName;
        std::string error;
    };
    // A folder can be opened for reading on Linux and fails only when read, yet it must be
    // reported like a file that cannot be opened.
    const Case cases[] = {
        { missing, "Cannot open file \"" + missing + "\". No such file or directory" },
        { m_dir.string(), "Cannot open file \"" + m_dir.string() + "\". Is a directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const Contents contents = ColorFile::Read(c.fileName);
        EXPECT_EQ(contents.failure, Failure::CannotOpen);
        EXPECT_EQ(contents.errorText, c.error);
        // A failed open must not come with colours, or a caller could replace its list by mistake.
        EXPECT_TRUE(contents.colors.empty());
    }
}

TEST_F(ColorFileTest, EndlessSourcesStopEarly)
{
    // One endless line of zero bytes: rejected once it is longer than any line kept.
    const Contents zeros = ColorFile::Read("/dev/zero");
    EXPECT_EQ(zeros.failure, Failure::InvalidLine);
    // Each zero byte is shown as ?, and the text is cut at MaxLineLength, so the message stays
    // short although the line has no end.
    EXPECT_EQ(zeros.errorText, invalid(std::string(MaxLineLength, '?') + "..."));

    const fs::path fifo = m_dir / "endless.zvc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Under a time limit, a FIFO without a writer reads as an empty file instead of blocking.
    const Contents idle = ColorFile::Read(fifo.string(), std::chrono::seconds(5));
    // No writer is not an error: the result is the same as for a file of zero bytes.
    EXPECT_EQ(idle.failure, Failure::None);
    EXPECT_TRUE(idle.colors.empty());

    // A writer that never stops. The idle reader keeps the writer from seeing a closed pipe until
    // the test is done; closing it then ends the writer with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // With O_NONBLOCK this open returns at once although nobody writes yet. It must come before
    // the writer's open, which would otherwise wait for a reader on the same thread and hang.
    const int idleReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(idleReader, 0);
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    // The loop ends when a write fails. Until then it blocks whenever the pipe is full.
    std::thread writing([writer] {
        while (write(writer, "255\r\n", 5) == 5) { }
    });
    // Given no time limit, so the read must end by itself once the list is full and more input has
    // been seen.
    const Contents endless = ColorFile::Read(fifo.string());
    // This order matters. Closing the last reader makes the blocked write fail, which lets the
    // thread end; joining first would wait for ever. The writer's descriptor is closed after the
    // join, when the thread no longer uses it.
    close(idleReader);
    writing.join();
    close(writer);

    EXPECT_EQ(endless.failure, Failure::None);
    EXPECT_EQ(endless.colors, std::vector<TColor>(HistoryCapacity, Red));
    EXPECT_TRUE(endless.linesLeft);
}

TEST_F(ColorFileTest, FailedWriteKeepsTheOldFile)
{
    const fs::path path = m_dir / "old.zvc";
    WriteBytes(path, "255\r\n");

    // A size limit makes the write fail part way, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit returns an error instead of ending the
    // process. The limit holds for the whole process, so the old one is saved to be put back.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, which may be raised again without privileges. A White line
    // takes 10 bytes, so 16 bytes end within the second line.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        ColorFile::Write(path.string(), std::vector<TColor>(HistoryCapacity, White));
    } catch (const Chromapick::FileError& e) {
        // Kept for later: the checks wait until the limit is restored, since a report written to a
        // file would meet it too.
        error = e.what();
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

    EXPECT_EQ(error, "Disk full");
    // The old bytes survive although the write had already begun, and the listing below shows that
    // no partial file remains.
    EXPECT_EQ(ReadBytes(path), "255\r\n");
    EXPECT_EQ(entries(), std::vector<std::string> { "old.zvc" });
}

TEST_F(ColorFileTest, FileAsFolderIsAnInvalidName)
{
    // A plain file in the place of a folder makes the path impossible, whatever the permissions
    // are.
    const fs::path plainFile = m_dir / "plain";
    WriteBytes(plainFile, "x");
    try {
        ColorFile::Write((plainFile / "colours.zvc").string(), std::vector<TColor> { Red });
        FAIL() << "no error";
    } catch (const Chromapick::FileError& e) {
        EXPECT_STREQ(e.what(), "Invalid filename");
    }
    // The failed write neither touched the plain file nor created anything beside it.
    EXPECT_EQ(entries(), std::vector<std::string> { "plain" });
}

TEST_F(ColorFileTest, AReadOnlyFolderTakesAWritableFileInPlaceAndKeepsALockedOne)
{
    // A folder without write permission allows no new file and no rename within it. The write can
    // then succeed only by changing an existing file in place, which needs write permission on
    // that file.
    const fs::path folder = m_dir / "locked";
    fs::create_directory(folder);
    WriteBytes(folder / "writable.zvc", "255\r\n");
    WriteBytes(folder / "readonly.zvc", "255\r\n");
    // Root passes permission checks, so the writes run as an ordinary user who must own the files.
    // The files are made and handed over first, because the folder is locked afterwards.
    TestSupport::GiveToUnprivileged(m_dir);
    fs::permissions(folder / "readonly.zvc", fs::perms::owner_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    // The outcomes are joined into one string in the order of the names, and the checks are made
    // outside the unprivileged part.
    const std::string errors = TestSupport::RunUnprivileged([&] {
        std::string out;
        for (const char* name : { "writable.zvc", "readonly.zvc" }) {
            try {
                ColorFile::Write((folder / name).string(), std::vector<TColor> { White, Blue });
                out += "written;";
            } catch (const Chromapick::FileError& e) {
                out += std::string(e.what()) + ";";
            }
        }
        return out;
    });
    EXPECT_EQ(errors, "written;File access denied;");
    // Deleting files needs write permission on their folder, so it is given back before the
    // temporary folder is cleaned up.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(folder / "writable.zvc"), "16777215\r\n16711680\r\n");
    // The refused write left its file as it was, while the one beside it holds the two new
    // colours.
    EXPECT_EQ(ReadBytes(folder / "readonly.zvc"), "255\r\n");
}

TEST_F(ColorFileTest, ATimeLimitBoundsTheWholeReadOfADrippingSource)
{
    const fs::path fifo = m_dir / "drip.zvc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One digit every 50 ms, for five seconds at most: each wait is short, the whole read is not.
    std::thread dripping([&] {
        // Opening for writing blocks until a reader opens the pipe, so the thread starts dripping
        // only once the test is ready.
        const int writer = open(fifo.c_str(), O_WRONLY);
        // A failed open or a failed write ends the loop early; otherwise 100 digits at 50 ms each
        // take five seconds.
        for (int i = 0; writer >= 0 && i < 100 && write(writer, "1", 1) == 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (writer >= 0)
            close(writer);
    });
    std::signal(SIGPIPE, SIG_IGN);
    // The writer's open waits for this reader, so the reader opens in blocking mode once, then the read runs.
    const int keeper = open(fifo.c_str(), O_RDONLY);
    // The keeper reads nothing; it holds the pipe open while Read opens and closes its own end.
    ASSERT_GE(keeper, 0);
    const auto start = std::chrono::steady_clock::now();
    // About eight digits arrive within 400 ms. A limit applied to each wait separately would never
    // run out, as the waits last only some 50 ms.
    const Contents dripped = ColorFile::Read(fifo.string(), std::chrono::milliseconds(400));
    const auto took = std::chrono::steady_clock::now() - start;
    // Closing before the join leaves the pipe without a reader, so the next write fails and the
    // thread ends instead of dripping on for the full five seconds.
    close(keeper);
    dripping.join();

    // Running out of time is reported like a failed open, with the system's text for a timeout.
    EXPECT_EQ(dripped.failure, Failure::CannotOpen);
    EXPECT_EQ(dripped.errorText, "Cannot open file \"" + fifo.string() + "\". Connection timed out");
    // The upper bound leaves room for a slow machine but stays far below five seconds. The lower
    // one shows that the read really waited and did not fail at once.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_GE(took, std::chrono::milliseconds(350));
}

TEST_F(ColorFileTest, WritesThroughASymbolicLink)
{
    const fs::path real = m_dir / "real.zvc";
    const fs::path link = m_dir / "link.zvc";
    WriteBytes(real, "0\r\n");
    fs::create_symlink(real, link);
    // Mode 0640 is set explicitly, so the check at the end does not depend on the mode new files
    // happen to get.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ColorFile::Write(link.string(), std::vector<TColor> { Blue });
    // Replacing the path itself would put a plain file where the link was and leave the target
    // with its old contents.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "16711680\r\n");
    // The target keeps its mode, so saving through the link does not open the file to other users.
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
