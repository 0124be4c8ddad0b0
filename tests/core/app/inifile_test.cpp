/*
 * Checks the reading and writing of ini files, and the choice of the settings file's name, against
 * real files in a temporary folder. The fixture writes and reads raw bytes without going through
 * IniFile, so the tests can compare a file byte for byte after a write and show that foreign
 * lines, line ends, mode and links survive. Reads are tolerant and fall back to the caller's
 * default, while writes either change one entry or throw and leave the file as it was. The tests
 * of the file name use no fixture, and one of them changes the process environment for a moment.
 */
#include "core/settings/IniFile.h"
#include "core/util/ConvertError.h"
#include "support/TemporaryFolder.h"
#include "support/Unprivileged.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Chromapick::FileError;
using Chromapick::IniFile;
namespace fs = std::filesystem;

namespace {

// Each test gets its own fixture and so its own folder. The ini file does not exist until a test
// writes it, which several tests rely on.
class IniFileTest : public ::testing::Test {
protected:
    void writeFile(const std::string& bytes) const { TestSupport::WriteBytes(m_path, bytes); }
    std::string fileBytes() const { return TestSupport::ReadBytes(m_path); }
    // Counts what lies in the folder, so that a temporary file left by a write is noticed.
    std::size_t entriesInDir() const { return m_folder.entries().size(); }

    // The order of these three members matters: each is initialised from the one before it, and
    // members are built in the order of their declaration.
    TestSupport::TemporaryFolder m_folder { "inifile_test" };
    const fs::path m_dir = m_folder.path();
    const std::string m_path = (m_dir / "Chromapick.ini").string();
};

// Replaces every "\n" of a fixture by the given line end.
std::string withLineEnd(const std::string& text, const std::string& lineEnd)
{
    std::string result;
    for (const char c : text)
        result += c == '\n' ? lineEnd : std::string(1, c);
    return result;
}

// The text ends without a line end, so that a test can try both forms. The section [form] comes
// back at the end with a second Left, which must lose against the first, and with Extra, which
// exists only there. The line "[Broken" has no closing bracket and opens no section, so
// AfterBroken still belongs to Options.
const std::string ReadingFixture = "; Chromapick settings\n"
                                   "[Form]\n"
                                   "Left=0x20\n"
                                   "Top = 2\n"
                                   " Width =abc\n"
                                   "Height=\n"
                                   "\n"
                                   "  [ Options ]  \n"
                                   "Method=9\n"
                                   "method=0\n"
                                   "Hotkey=Shift+Ctrl+F2\n"
                                   "Url=a=b=c\n"
                                   "Neg=-5\n"
                                   "Hex=0XfF\n"
                                   "HexNeg=0x-5\n"
                                   "TwoChars=0x\n"
                                   "Dollar=$10\n"
                                   "Big=2147483648\n"
                                   "Spaced=\t padded value  \n"
                                   "B0=0\n"
                                   "B2=2\n"
                                   "Babc=abc\n"
                                   "NoEquals\n"
                                   ";Commented=1\n"
                                   "[Broken\n"
                                   "AfterBroken=still options\n"
                                   "[form]\n"
                                   "Extra=1\n"
                                   "Left=999";

} // namespace

// Every key is read as text and as an integer. A key that exists with an empty value gives the
// empty text, not the default, while its integer falls back to the default. Integers may be
// decimal, or hexadecimal after 0x or $: 0x20 is 32 and $10 is 16. A sign after the prefix, a
// prefix without digits and 2147483648, one more than a 32-bit integer holds, all give the
// default.
TEST_F(IniFileTest, ReadsKeysCaselesslyWithTheFirstOccurrenceWinning)
{
    struct Case {
        const char* section;
        const char* key;
        const char* expected; // text read with the default "<none>"
        int integer; // integer read with the default 77
    };
    const Case cases[] = {
        { "Form", "Left", "0x20", 32 },
        { "FORM", "left", "0x20", 32 },
        { "Form", "Top", "2", 2 },
        { "Form", "Width", "abc", 77 },
        { "Form", "Height", "", 77 },
        { "Options", "Method", "9", 9 }, // the first of two equal keys wins
        { "Options", "Hotkey", "Shift+Ctrl+F2", 77 },
        { "Options", "Url", "a=b=c", 77 },
        { "Options", "Neg", "-5", -5 },
        { "Options", "Hex", "0XfF", 255 },
        { "Options", "HexNeg", "0x-5", 77 },
        { "Options", "TwoChars", "0x", 77 },
        { "Options", "Dollar", "$10", 16 },
        { "Options", "Big", "2147483648", 77 },
        { "Options", "Spaced", "padded value", 77 },
        { "Options", "NoEquals", "<none>", 77 },
        { "Options", "Commented", "<none>", 77 },
        { "Options", "AfterBroken", "still options", 77 },
        { " Options ", " Hotkey ", "Shift+Ctrl+F2", 77 },
        { "form", "Extra", "1", 1 }, // a second section of the same name is searched too
        { "Form", "Missing", "<none>", 77 },
        { "Missing", "Left", "<none>", 77 },
        { "", "Left", "<none>", 77 },
    };
    // The same results must come out for all three line ends, with and without one after the last
    // line, where Left=999 stands.
    for (const std::string lineEnd : { "\n", "\r\n", "\r" }) {
        for (const bool finalLineEnd : { false, true }) {
            writeFile(withLineEnd(ReadingFixture + (finalLineEnd ? "\n" : ""), lineEnd));
            const IniFile ini(m_path);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.section) + "/" + c.key
                    + (lineEnd == "\n"        ? " LF"
                            : lineEnd == "\r" ? " CR"
                                              : " CRLF")
                    + (finalLineEnd ? " with final line end" : ""));
                EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.expected);
                EXPECT_EQ(ini.ReadInteger(c.section, c.key, 77), c.integer);
            }
            EXPECT_EQ(ini.ReadInteger("form", "left", 0), 32);
        }
    }
}

// A boolean is read as an integer, and anything but zero is true, so 2 and -5 are true. Text that
// is no number, such as abc, gives the default, which is why Babc is tried with both.
TEST_F(IniFileTest, ReadsBooleansAsIntegers)
{
    writeFile(ReadingFixture);
    const IniFile ini(m_path);
    struct Case {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        { "B0", true, false },
        { "B2", false, true },
        { "Babc", true, true },
        { "Babc", false, false },
        { "Neg", false, true },
        { "Missing", true, true },
        { "Missing", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadBool("Options", c.key, c.defaultValue), c.expected);
    }
}

TEST_F(IniFileTest, MissingOrUnreadableFileGivesDefaults)
{
    const IniFile missing(m_path);
    EXPECT_EQ(missing.ReadString("Options", "Hotkey", "Alt+C"), "Alt+C");
    EXPECT_EQ(missing.ReadInteger("Form", "Left", 255), 255);
    EXPECT_TRUE(missing.ReadBool("Options", "Method", true));

    // A directory in the file's place exists but cannot be read as a file; that too gives the
    // default and no error.
    fs::create_directory(m_path);
    const IniFile directory(m_path);
    EXPECT_EQ(directory.ReadInteger("Form", "Top", 280), 280);
}

// The limit counts characters, not bytes. Wide has 2046 letters and two wide characters, 2048 in
// all, so the first wide one is kept whole and the second dropped; a cut by bytes would split a
// character. The default is cut in the same way, as the last check shows.
TEST_F(IniFileTest, TextIsCutAfter2047Characters)
{
    const std::string longValue(3000, 'x');
    const std::string wideValue = std::string(2046, 'x') + "热热";
    writeFile("[S]\nLong=" + longValue + "\nWide=" + wideValue + "\n");
    const IniFile ini(m_path);
    EXPECT_EQ(ini.ReadString("S", "Long", ""), std::string(2047, 'x'));
    EXPECT_EQ(ini.ReadString("S", "Wide", ""), std::string(2046, 'x') + "热");
    EXPECT_EQ(ini.ReadString("S", "Missing", longValue), std::string(2047, 'x'));
}

TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLine)
{
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const std::string other = "; keep me\n[Form]\nLeft=1\nTop=2\n\n; options follow\n[Options]\nUnknown=x\n";
    // A new key goes right after the last entry of its section, before blank lines and comments
    // that lead to the next one. A new section goes to the end after a blank line, unless the file
    // is new. Added lines take over the line end the file already uses, and a missing final line
    // end stays missing when a key is replaced or added. A replaced key keeps the spelling it has
    // in the file.
    const Case cases[] = {
        { "new file", "", "Form", "Left", "255", "[Form]\nLeft=255\n" },
        { "existing key keeps its spelling", other, "form", "LEFT", "-7",
            "; keep me\n[Form]\nLeft=-7\nTop=2\n\n; options follow\n[Options]\nUnknown=x\n" },
        { "blanks around the old entry go", "[Form]\n  Left  =  1  \n", "Form", "Left", "2", "[Form]\nLeft=2\n" },
        { "new key after the last entry of its section", other, "Form", "Width", "5",
            "; keep me\n[Form]\nLeft=1\nTop=2\nWidth=5\n\n; options follow\n[Options]\nUnknown=x\n" },
        { "new key in the last section", other, "OPTIONS", "Hotkey", "Alt+K",
            "; keep me\n[Form]\nLeft=1\nTop=2\n\n; options follow\n[Options]\nUnknown=x\nHotkey=Alt+K\n" },
        { "new key in an empty section", "[Options]\n\n[Form]\n", "Options", "Method", "1",
            "[Options]\nMethod=1\n\n[Form]\n" },
        { "new section at the end", other, "Extra", "Key", "v",
            "; keep me\n[Form]\nLeft=1\nTop=2\n\n; options follow\n[Options]\nUnknown=x\n\n[Extra]\nKey=v\n" },
        { "first of two equal keys", "[A]\nk=1\nK=2\n", "a", "k", "3", "[A]\nk=3\nK=2\n" },
        { "key in a later section of the same name", "[A]\nx=1\n[B]\n[a]\nk=1\n", "A", "k", "2",
            "[A]\nx=1\n[B]\n[a]\nk=2\n" },
        { "new key goes to the first section of the name", "[A]\nx=1\n[B]\n[a]\ny=1\n", "A", "k", "2",
            "[A]\nx=1\nk=2\n[B]\n[a]\ny=1\n" },
        { "value with equals signs", "[A]\nk=1\n", "A", "k", "a=b", "[A]\nk=a=b\n" },
        { "empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n" },
        { "CR LF file stays CR LF", "[Form]\r\nLeft=1\r\n", "Form", "Top", "2", "[Form]\r\nLeft=1\r\nTop=2\r\n" },
        { "CR LF file, new section", "[Form]\r\nLeft=1\r\n", "Options", "Method", "0",
            "[Form]\r\nLeft=1\r\n\r\n[Options]\r\nMethod=0\r\n" },
        { "CR LF line replaced", "[Form]\r\nLeft=1\r\nTop=2\r\n", "Form", "Left", "9",
            "[Form]\r\nLeft=9\r\nTop=2\r\n" },
        { "CR file stays CR", "[Form]\rLeft=1\r", "Form", "Top", "2", "[Form]\rLeft=1\rTop=2\r" },
        { "CR file, key replaced", "[Form]\rLeft=1\rTop=2", "Form", "Left", "9", "[Form]\rLeft=9\rTop=2" },
        { "CR file, new section", "[Form]\rLeft=1\r", "Options", "Method", "0",
            "[Form]\rLeft=1\r\r[Options]\rMethod=0\r" },
        { "no final line end, key replaced", "[A]\nk=1", "A", "k", "2", "[A]\nk=2" },
        { "no final line end, key added", "[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2" },
        { "no final line end, section added", "[A]\nk=1", "B", "j", "2", "[A]\nk=1\n\n[B]\nj=2\n" },
        { "byte order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n" },
        { "lines before any section are no section", "k=1\n", "", "k", "2", "k=1\n\n[]\nk=2\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case has to go, because an empty "before" means that there is
        // no file at all.
        fs::remove(m_path);
        if (!c.before.empty())
            writeFile(c.before);
        IniFile ini(m_path);
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(fileBytes(), c.after);
        // Reading through the same object shows that it does not answer with the state from before
        // its write.
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.value);
        EXPECT_EQ(entriesInDir(), 1u); // no temporary file left behind
    }
}

TEST_F(IniFileTest, IntegersAndBooleansRoundTrip)
{
    IniFile ini(m_path);
    // INT_MIN has to be read back although its digits without the sign, 2147483648, are too large
    // for a positive integer. It comes last, so it is the value in the final comparison of the
    // bytes.
    for (const std::int32_t value : { 0, 255, -1, INT_MAX, INT_MIN }) {
        SCOPED_TRACE(value);
        ini.WriteInteger("Form", "Left", value);
        // The default is none of the values written, so a read that fails cannot pass for a
        // success.
        EXPECT_EQ(ini.ReadInteger("Form", "Left", 12345), value);
        EXPECT_EQ(ini.ReadString("Form", "Left", ""), std::to_string(value));
    }
    ini.WriteBool("Options", "Method", false);
    EXPECT_EQ(ini.ReadString("Options", "Method", ""), "0");
    // The default is the opposite of what was written, for the same reason as with the integers
    // above.
    EXPECT_FALSE(ini.ReadBool("Options", "Method", true));
    ini.WriteBool("Options", "Method", true);
    EXPECT_EQ(ini.ReadString("Options", "Method", ""), "1");
    EXPECT_EQ(fileBytes(), "[Form]\nLeft=-2147483648\n\n[Options]\nMethod=1\n");
}

TEST_F(IniFileTest, RefusedWriteThrowsAndLeavesTheFile)
{
    // Root may write anywhere, so the refusals come from the file system's shape, not permissions.
    const std::string blocker = (m_dir / "plain").string();
    // The unnamed stream is destroyed at the end of the statement, which closes the file before it
    // is used as a folder in the next path.
    std::ofstream(blocker) << "a regular file";
    const std::string underFile = blocker + "/Chromapick.ini";
    try {
        IniFile(underFile).WriteInteger("Form", "Left", 1);
        // Reached only if the write did not throw; without this line a silent success would pass
        // the test.
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.what(), "Unable to write to " + underFile);
    }

    // A directory under the settings file's name can neither be opened for writing nor be replaced
    // by a file, not even by root.
    fs::create_directory(m_path);
    EXPECT_THROW(IniFile(m_path).WriteString("A", "k", "v"), FileError);
    EXPECT_TRUE(fs::is_directory(m_path));
    // The name has to be free again, as the next step writes a regular file there.
    fs::remove(m_path);

    // A file too large to be a settings file is read in part but never rewritten (that would cut it).
    const std::string huge = "[A]\nk=1\n" + std::string(2 << 20, ';') + "\n";
    writeFile(huge);
    IniFile ini(m_path);
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
    EXPECT_THROW(ini.WriteString("A", "k", "2"), FileError);
    EXPECT_EQ(fileBytes().size(), huge.size());
}

TEST_F(IniFileTest, WritesThatWouldBreakOtherLinesAreRefused)
{
    const std::string before = "[A]\nk=1\n";
    writeFile(before);
    IniFile ini(m_path);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would read back as something else. A line break in the value would start a
    // line of its own, here even a section; "k=j" would be split at its first equals sign into the
    // key k; a key of blanks is empty once trimmed; "[B]" would look like a section and ";k" like
    // a comment. The error is std::invalid_argument, not the FileError of a failed write.
    const Case cases[] = {
        { "A", "k", "1\n[B]" },
        { "A", "k", "1\r" },
        { "A\nB", "k", "1" },
        { "A", "k\n", "1" },
        { "A", "k=j", "1" },
        { "A", "", "1" },
        { "A", "  ", "1" },
        { "A", "[B]", "1" },
        { "A", ";k", "1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), std::invalid_argument);
    }
    // One comparison after the loop is enough, since a change made by any of the refused writes
    // would still be there.
    EXPECT_EQ(fileBytes(), before);
}

// The write goes through a link. It must change the file behind the link and keep its mode;
// putting a new file at m_path would replace the link and leave real.ini with the old value.
TEST_F(IniFileTest, ReplacingKeepsModeAndLinks)
{
    const std::string real = (m_dir / "real.ini").string();
    std::ofstream(real) << "[A]\nk=1\n";
    // The mode is set explicitly, because the mode of a newly created file depends on the
    // process's umask.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink(real, m_path);

    IniFile(m_path).WriteString("A", "k", "2");
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(IniFile(real).ReadString("A", "k", ""), "2");
    struct stat info { };
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the bits for the file type, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, ARefusedOrLinkedFileIsHandledAsItsModeAndLinkSay)
{
    // Writable folder, read-only file: refused, though the folder would let the file be replaced, since a
    // file made read-only is meant to keep its settings.
    writeFile("[A]\nk=1\n");
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    TestSupport::GiveToUnprivileged(m_dir);
    // Root is not bound by the read-only mode, so the write has to run without its rights. The
    // lambda turns the outcome into text, so that a write which wrongly succeeds shows up as "no
    // error" in the comparison below.
    const std::string error = TestSupport::RunUnprivileged([&] {
        try {
            IniFile(m_path).WriteString("A", "k", "2");
        } catch (const FileError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    });
    EXPECT_EQ(error, "Unable to write to " + m_path);
    EXPECT_EQ(fileBytes(), "[A]\nk=1\n");
    EXPECT_EQ(entriesInDir(), 1u);

    // A link to a file not yet there: the file is created behind the link.
    fs::remove(m_path);
    // The target is a relative name, which counts from the folder of the link and not from the
    // current directory of the process.
    fs::create_symlink("target.ini", m_path);
    IniFile(m_path).WriteInteger("Form", "Left", 3);
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(TestSupport::ReadBytes(m_dir / "target.ini"), "[Form]\nLeft=3\n");
}

// The first absolute path wins: the config folder itself, then .config in the home folder, then
// .config in the account's home. Empty and relative values are passed over, and a closing slash is
// not doubled, so "/" gives /.config/Chromapick.ini. With nothing usable the name is empty.
TEST(SettingsFileName, ConfigFolderThenHomeThenAccount)
{
    struct Case {
        const char* name;
        const char* xdgConfigHome;
        const char* home;
        const char* accountHome;
        const char* expected;
    };
    const Case cases[] = {
        { "config folder", "/cfg", "/home/u", "/home/a", "/cfg/Chromapick.ini" },
        { "config folder with slash", "/cfg/", "/home/u", "/home/a", "/cfg/Chromapick.ini" },
        { "relative config folder is ignored", "cfg", "/home/u", "/home/a", "/home/u/.config/Chromapick.ini" },
        { "home", "", "/home/u", "/home/a", "/home/u/.config/Chromapick.ini" },
        { "relative home is ignored", "", "u", "/home/a", "/home/a/.config/Chromapick.ini" },
        { "no variables: the account's home", "", "", "/root", "/root/.config/Chromapick.ini" },
        { "the root folder as home", "", "/", "", "/.config/Chromapick.ini" },
        { "no home at all", "", "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Chromapick::SettingsFileNameFrom(c.xdgConfigHome, c.home, c.accountHome), c.expected);
    }
}

TEST(SettingsFileName, UnsetVariablesFallBackToThePasswordDatabase)
{
    // This lookup and its check come before the environment is changed, because a failed ASSERT
    // leaves the test at once and would skip the restoring.
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    // The folder is copied into a string here, since a later lookup in the password database may
    // overwrite the record that account points to.
    const std::string expected = std::string(account->pw_dir) + "/.config/Chromapick.ini";
    // Copies the value, as the pointer from getenv may no longer hold after setenv or unsetenv. An
    // empty optional records that the variable was not set, which is different from set to
    // nothing.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto savedHome = saved("HOME");
    const auto savedConfig = saved("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const std::string name = Chromapick::SettingsFileName();
    // Both variables are put back before the result is checked, so that later tests in the same
    // process find the environment they expect. A variable that was unset before is removed again.
    for (const auto& [variable, value] : { std::pair { "HOME", savedHome }, { "XDG_CONFIG_HOME", savedConfig } }) {
        if (value)
            ::setenv(variable, value->c_str(), 1);
        else
            ::unsetenv(variable);
    }
    EXPECT_EQ(name, expected);
}

namespace {

// Keys come in the order of the file, gathered from both sections of the name, whatever their
// case. CSS appears twice, and the first value stays. Comments, lines without an equals sign and
// the css of [Other] are left out, and blanks around key and value are trimmed.
TEST_F(IniFileTest, ReadSectionListsEveryKeyOfTheSectionOnce)
{
    // The object is made, and even read once, before the file exists. That the later call finds
    // the entries shows that an empty first result is not kept.
    IniFile ini(m_path);
    EXPECT_TRUE(ini.ReadSection("CopyTemplates").empty());
    writeFile("[Options]\nLeft=1\n[copytemplates]\n; note\nCSS = rgb({r} {g} {b}) \nnot a key\nhex=#{hex}\n"
              "[Other]\ncss=x\n[CopyTemplates]\nCSS=second\nlast={r}\n");
    const std::vector<std::pair<std::string, std::string>> expected { { "CSS", "rgb({r} {g} {b})" },
        { "hex", "#{hex}" }, { "last", "{r}" } };
    EXPECT_EQ(ini.ReadSection("CopyTemplates"), expected);
}

} // namespace
