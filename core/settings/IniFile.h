#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Chromapick {

// A settings file in INI form: "[section]" headers and "key=value" lines, ";" lines and lines without "="
// ignored, names and values trimmed. Holds only the file name: every read goes to the file, every write
// reaches it at once (the file is replaced atomically). Section and key names are matched without regard
// to case.
class IniFile {
public:
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return m_fileName; }

    // The stored text (at most 2047 characters), or the default when the key is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Every key of every section of that name, in file order (the first of a repeated key only), values
    // as ReadString gives them; empty when the file or the section is missing.
    std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const;
    // Hexadecimal after "0x"/"0X" (text longer than two characters), otherwise signed decimal
    // (the syntax of StrToInt, so "$10" is 16 too); missing, empty or invalid text gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    // An integer; non-zero is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Create the file, section or key as needed and keep every other line. A refused write throws
    // FileError "Unable to write to <file name>"; a line break in a name or value, or a key that is
    // empty, holds "=" or starts with "[" or ";", throws std::invalid_argument (it would corrupt the file).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string m_fileName;
};

// Where the settings live: "Chromapick.ini" in $XDG_CONFIG_HOME, or else in "<home>/.config", the home
// being $HOME, or else the account's home in the password database. Variables that are unset, empty or
// not absolute paths are passed over, as the base-directory convention asks. Empty when there is no home.
std::string SettingsFileName();
// The same rule on given values (empty for an unset variable or a missing account).
std::string SettingsFileNameFrom(std::string_view xdgConfigHome, std::string_view home, std::string_view accountHome);

} // namespace Chromapick
