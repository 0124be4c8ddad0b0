/*
 * Gives tests a scratch folder whose life follows an object, and helpers that read and write whole
 * files as raw bytes.
 */
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace TestSupport {

TemporaryFolder::TemporaryFolder(std::string_view prefix, const fs::path& base)
{
    std::string pattern = ((base.empty() ? fs::temp_directory_path() : base) / prefix).string() + ".XXXXXX";
    // mkdtemp replaces the six X characters in place, so afterwards `pattern` holds the real
    // folder name.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // A test may have taken the write or search permission away from a folder inside.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(m_path, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // The mode is widened before the iterator steps into the folder, or a locked one could not
        // be listed. Links are skipped, since permissions() would change their target, perhaps
        // outside this folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::vector<std::string> TemporaryFolder::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so tests need the sort to compare lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace TestSupport
