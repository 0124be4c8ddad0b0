/*
 * Checks that writing one value to an arbitrary INI file stores that value and disturbs no other.
 * LLVMFuzzerInitialize prepares a folder and file name that all inputs share. Each input then
 * overwrites the file, records a fixed grid of sections and keys, writes one fuzzed entry, and
 * compares both the entry and the grid with what is read back. A mismatch aborts.
 */
#include "core/settings/IniFile.h"
#include "core/util/ConvertError.h"
#include "support/TemporaryFolder.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

using Chromapick::IniFile;

namespace {

// Removed with its file when the fuzzer exits.
std::unique_ptr<TestSupport::TemporaryFolder> g_folder;
std::string g_fileName;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Compares names without regard to outer blanks or ASCII case, to tell which grid entry the write
// was aimed at: " form " matches "Form".
bool sameName(std::string_view a, std::string_view b)
{
    a = trimmed(a);
    b = trimmed(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

constexpr std::array<std::string_view, 4> Sections = { "Form", "Options", "A", "b" };
constexpr std::array<std::string_view, 5> Keys = { "Left", "Top", "Method", "k", "K2" };
// Serves as the default for reads, so that a missing key can be told from one with an empty value.
constexpr std::string_view Absent = "\x01<absent>";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Shared memory keeps the many small atomic replacements off the disk.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_folder = std::make_unique<TestSupport::TemporaryFolder>("ini_fuzz", base);
    g_fileName = (*g_folder / "Chromapick.ini").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::string section = provider.ConsumeRandomLengthString(16);
    const std::string key = provider.ConsumeRandomLengthString(16);
    const std::string value = provider.ConsumeRandomLengthString(64);
    const std::string contents = provider.ConsumeRemainingBytesAsString();

    // Opening with "wb" drops the previous input's content, so an input's outcome doesn't depend
    // on the order of the run.
    std::FILE* file = std::fopen(g_fileName.c_str(), "wb");
    if (!file || std::fwrite(contents.data(), 1, contents.size(), file) != contents.size() || std::fclose(file) != 0)
        std::abort();

    IniFile ini(g_fileName);
    std::array<std::array<std::string, Keys.size()>, Sections.size()> before;
    for (std::size_t s = 0; s < Sections.size(); ++s) {
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            // Only the string is kept for comparison; the integer and boolean reads are there to
            // run the conversions over arbitrary text.
            before[s][k] = ini.ReadString(Sections[s], Keys[k], Absent);
            (void)ini.ReadInteger(Sections[s], Keys[k], 0);
        }
    }
    (void)ini.ReadBool(section, key, true);

    try {
        ini.WriteString(section, key, value);
    } catch (const std::invalid_argument&) {
        return 0; // a name or value that the file cannot hold
    }
    // Blanks around the value are not expected to survive, so the comparison uses the trimmed
    // form.
    if (ini.ReadString(section, key, Absent) != trimmed(value))
        std::abort();
    for (std::size_t s = 0; s < Sections.size(); ++s) {
        for (std::size_t k = 0; k < Keys.size(); ++k) {
            // The written entry may be in the grid under another spelling, and its change is
            // intended. Any other entry must read as before, including those that were absent.
            if (sameName(Sections[s], section) && sameName(Keys[k], key))
                continue;
            if (ini.ReadString(Sections[s], Keys[k], Absent) != before[s][k])
                std::abort();
        }
    }
    return 0;
}
