#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// A fresh folder under the system's temporary folder (or `base`), removed with all it holds when the
// object goes, read-only subfolders included.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "chromapick-test", const std::filesystem::path& base = {});
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    // The names in the folder, sorted: a test sees that no temporary file was left behind.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path m_path;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace TestSupport
