#pragma once

#include <filesystem>
#include <string>

namespace orvid::test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Writes a whole file, making missing folders.
void writeFile(const std::filesystem::path& path, const std::string& content);
/// The whole file, or "<missing>".
[[nodiscard]] std::string readFile(const std::filesystem::path& path);

} // namespace orvid::test
