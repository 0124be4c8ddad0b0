/*
 * Reads and edits INI text, scanning the file anew on every call. readFile loads the bytes,
 * splitLines cuts and classifies them, and locate finds a key or the place for a new one. The
 * readers return a copy of the value found, while WriteString splices its entry into the old bytes
 * and hands the whole text to replaceFileContents; the integer and bool methods go through the
 * string ones. The functions that derive the settings path stand apart and only look at the
 * environment and the account.
 */
#include "core/settings/IniFile.h"

#include "core/util/AsciiText.h"
#include "core/util/ConvertError.h"
#include "core/util/FileDescriptor.h"
#include "core/util/ReplaceFile.h"
#include "core/util/StrToInt.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Chromapick {

namespace {

// A settings file is a few hundred bytes; anything beyond this is not ours to load or rewrite.
constexpr std::size_t MaxFileSize = 1 << 20;
constexpr std::size_t MaxValueCharacters = 2047;
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view SettingsBaseName = "Chromapick.ini";

enum class LineKind { Other, Section, Key };

// The name and value are views into the text given to splitLines, so a Line may be used only while
// that text lives unchanged.
struct Line {
    std::size_t begin = 0; // offset of the first byte of the line
    std::size_t contentEnd = 0; // offset where the line ending (or the file) begins
    std::size_t next = 0; // offset of the next line
    bool hasLineEnd = false;
    LineKind kind = LineKind::Other;
    std::string_view name; // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

void classify(Line& line, std::string_view content)
{
    const std::string_view text = trimmedBlanks(content);
    if (text.empty() || text.front() == ';')
        return;
    if (text.front() == '[') {
        // The last bracket closes the header, so "[a]b]" names the section "a]b" and text behind
        // it is ignored. Without a closing bracket the line is still tried as a key: "[a=b" gives
        // a key named "[a".
        const std::size_t close = text.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = trimmedBlanks(text.substr(1, close - 1));
            return;
        }
    }
    // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return;
    line.kind = LineKind::Key;
    line.name = trimmedBlanks(text.substr(0, equals));
    line.value = trimmedBlanks(text.substr(equals + 1));
}

// Splits at LF, CR LF or a lone CR, so that files from any system read alike.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    // The byte order mark is skipped here, or it would become part of the first line's name.
    // Offsets still count from the start of the text, so a write copies the mark along.
    std::size_t pos = text.substr(0, Utf8Bom.size()) == Utf8Bom ? Utf8Bom.size() : 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        const std::size_t end = text.find_first_of("\r\n", pos);
        line.hasLineEnd = end != std::string_view::npos;
        line.contentEnd = line.hasLineEnd ? end : text.size();
        // CR LF is stepped over as one line end: in "a\r\nb" the content ends at 1 and the next
        // line begins at 3. Taking them singly would add an empty line between.
        line.next = !line.hasLineEnd ? text.size() : text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        classify(line, text.substr(pos, line.contentEnd - pos));
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

struct Location {
    std::optional<std::size_t> keyLine; // the first line holding the key
    std::optional<std::size_t> sectionEnd; // the last header or key line of the first matching section
};

// The first occurrence of the key in any section of that name wins, so a file edited by hand with a
// section repeated still reads one value. A new key goes to the first section of that name, after its
// last entry.
Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Location location;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            inSection = equalsIgnoringAsciiCase(line.name, section);
            // Only the first matching header finds sectionEnd unset. Later sections of that name
            // are searched for the key but do not move the place for a new one.
            inFirstSection = inSection && !location.sectionEnd;
            if (inFirstSection)
                location.sectionEnd = i;
            continue;
        }
        if (!inSection || line.kind != LineKind::Key)
            continue;
        if (equalsIgnoringAsciiCase(line.name, key)) {
            location.keyLine = i;
            return location;
        }
        // Comments and blank lines do not move the mark, so a new key lands above the blank lines
        // that set off the next section.
        if (inFirstSection)
            location.sectionEnd = i;
    }
    return location;
}

enum class ReadStatus { Read, Missing, Failed, TooLarge };

struct FileText {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};

// Reads at most MaxFileSize bytes of a regular file; never blocks on a pipe or device.
FileText readFile(const std::string& fileName)
{
    FileText file;
    // O_NOCTTY keeps a terminal opened by mistake from becoming the process's controlling
    // terminal.
    FileDescriptor input = FileDescriptor::open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!input.isOpen()) {
        const int error = input.openError();
        // Missing and Failed must stay apart: WriteString starts a new file on Missing, but on
        // Failed it refuses, so that a file it could not read is not replaced.
        file.status = error == ENOENT || error == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        return file;
    }
    struct stat info { };
    // The check is made on the open descriptor, not the path, so it concerns the very file that is
    // read below.
    if (::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        file.status = ReadStatus::Failed;
        return file;
    }
    file.status = ReadStatus::Read;
    char buffer[16384];
    for (;;) {
        const ssize_t count = input.read(buffer, sizeof buffer);
        if (count < 0) {
            file.status = ReadStatus::Failed;
            break;
        }
        if (count == 0)
            break;
        // At exactly MaxFileSize bytes the room is 0 and the file still counts as Read if the next
        // read returns 0. One byte more makes it TooLarge, with the first MaxFileSize bytes kept.
        const std::size_t room = MaxFileSize - file.bytes.size();
        const auto received = static_cast<std::size_t>(count);
        file.bytes.append(buffer, std::min(received, room));
        if (received > room) {
            file.status = ReadStatus::TooLarge;
            break;
        }
    }
    return file;
}

// The line end of the file's first line, so that a written line matches the others.
std::string_view lineEndOf(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || text[end] == '\n')
        return "\n";
    return text.compare(end, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

// Cuts after 2047 characters without splitting a UTF-8 sequence.
std::string limitedValue(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes have the form 10xxxxxx and are not counted. The cut therefore falls
        // just before the first byte of character 2048.
        if ((byte & 0xC0) != 0x80 && ++characters > MaxValueCharacters)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names and values that would change the meaning of other lines once written.
void checkWritable(std::string_view section, std::string_view key, std::string_view value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        throw std::invalid_argument("A settings name or value must not contain a line break");
    // The emptiness test must come first, as front() needs a character. A key starting with "[" or
    // ";" could be read back as a header or a comment, and one with "=" would be split too early.
    if (key.empty() || key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';')
        throw std::invalid_argument("Invalid settings key name '" + std::string(key) + "'");
}

bool isAbsolute(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

// Drops trailing slashes: "/" becomes the empty text, so that appending "/.config" gives "/.config".
std::string withoutTrailingSlashes(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

// The home folder of the account this process runs as; empty when the password database has none.
std::string accountHome()
{
    // sysconf gives -1 when the system states no limit; the buffer then starts at 16384 bytes.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small for the entry, so it doubles until the call succeeds
    // or the size reaches 1 MiB.
    while (
        ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // The entry's strings lie in the local buffer, so the folder is copied out before returning.
    return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
}

} // namespace

IniFile::IniFile(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const FileText file = readFile(m_fileName);
    // A file that is too large can still be read from its loaded first part; WriteString refuses
    // it, because writing that part back would lose the rest.
    if (file.status != ReadStatus::Read && file.status != ReadStatus::TooLarge)
        return limitedValue(defaultValue);
    const std::vector<Line> lines = splitLines(file.bytes);
    const Location location = locate(lines, trimmedBlanks(section), trimmedBlanks(key));
    if (!location.keyLine)
        return limitedValue(defaultValue);
    // A key that is present with an empty value gives the empty text, not the default.
    return limitedValue(lines[*location.keyLine].value);
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSection(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    const FileText file = readFile(m_fileName);
    if (file.status != ReadStatus::Read && file.status != ReadStatus::TooLarge)
        return entries;
    bool inSection = false;
    for (const Line& line : splitLines(file.bytes)) {
        if (line.kind == LineKind::Section)
            inSection = equalsIgnoringAsciiCase(line.name, trimmedBlanks(section));
        if (!inSection || line.kind != LineKind::Key)
            continue;
        // Compares with the entries of all earlier sections of this name too, so the value listed
        // for a key is the one ReadString would find.
        const bool repeated = std::any_of(entries.begin(), entries.end(),
            [&](const auto& entry) { return equalsIgnoringAsciiCase(entry.first, line.name); });
        if (!repeated)
            entries.emplace_back(std::string(line.name), limitedValue(line.value));
    }
    return entries;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    std::string text = ReadString(section, key, "");
    // Rewrites "0x1F" as "$1F", the hexadecimal form StrToInt knows. A bare "0x" is too short and
    // stays as it is.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = "$" + text.substr(2);
    return TryStrToInt(text).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Names are trimmed as classify trims them, so that what is checked and written is what a
    // later read will match.
    section = trimmedBlanks(section);
    key = trimmedBlanks(key);
    checkWritable(section, key, value);

    const FileText file = readFile(m_fileName);
    if (file.status == ReadStatus::Failed || file.status == ReadStatus::TooLarge)
        throw FileError("Unable to write to " + m_fileName);

    const std::string& old = file.bytes;
    const std::vector<Line> lines = splitLines(old);
    const Location location = locate(lines, section, key);
    const std::string_view lineEnd = lineEndOf(old);
    std::string updated;
    if (location.keyLine) {
        const Line& line = lines[*location.keyLine];
        // The spelling of the name in the file and the original line end are kept, while blanks
        // around the name and "=" go: "  Left = 5" set to 7 becomes "Left=7".
        updated = old.substr(0, line.begin) + std::string(line.name) + "=" + std::string(value)
            + old.substr(line.contentEnd);
    } else if (location.sectionEnd) {
        const Line& line = lines[*location.sectionEnd];
        const std::string entry = std::string(key) + "=" + std::string(value);
        // When the line before has no line end, one is put ahead of the entry instead of behind
        // it: "[A]\nx=1" with y set to 2 becomes "[A]\nx=1\ny=2".
        const std::string inserted = line.hasLineEnd ? entry + std::string(lineEnd) : std::string(lineEnd) + entry;
        updated = old.substr(0, line.next) + inserted + old.substr(line.next);
    } else {
        updated = old;
        if (!lines.empty()) {
            if (!lines.back().hasLineEnd)
                updated += lineEnd;
            // Sets the new section off with a blank line unless the file already ends with an
            // empty one: "x=1" grows to "x=1\n\n[S]\nk=v\n". A missing or empty file starts
            // directly with the header.
            if (lines.back().begin != lines.back().contentEnd)
                updated += lineEnd;
        }
        updated += "[" + std::string(section) + "]" + std::string(lineEnd) + std::string(key) + "=" + std::string(value)
            + std::string(lineEnd);
    }

    if (replaceFileContents(m_fileName, updated) != 0)
        throw FileError("Unable to write to " + m_fileName);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    // The longest value, "-2147483648", takes 11 characters, so to_chars cannot run out of room.
    // It writes no terminator, hence the explicit length below.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    WriteString(section, key, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

std::string SettingsFileName()
{
    const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // getenv returns null for an unset variable, and a string_view must not be built from null.
    return SettingsFileNameFrom(xdgConfigHome ? xdgConfigHome : "", home ? home : "", accountHome());
}

std::string SettingsFileNameFrom(std::string_view xdgConfigHome, std::string_view home, std::string_view accountHome)
{
    std::string folder;
    // The first absolute path wins. Only the home folders get "/.config" appended: a home of
    // "/srv/x/" gives "/srv/x/.config/Chromapick.ini".
    if (isAbsolute(xdgConfigHome))
        folder = withoutTrailingSlashes(xdgConfigHome);
    else if (isAbsolute(home))
        folder = withoutTrailingSlashes(home) + "/.config";
    else if (isAbsolute(accountHome))
        folder = withoutTrailingSlashes(accountHome) + "/.config";
    else
        return {};
    return folder + "/" + std::string(SettingsBaseName);
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

} // namespace Chromapick
