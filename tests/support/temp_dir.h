// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A path inside the folder; name is UTF-8.
    std::filesystem::path operator/(std::string_view name) const;

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, std::string_view content);
// The names in a folder, sorted, but the record of copies a run keeps there.
std::vector<std::string> CopiesIn(const std::filesystem::path& folder);
std::string ReadFile(const std::filesystem::path& path);

// A path from UTF-8 text. (Windows reads a path's narrow text in the ANSI code page.)
std::filesystem::path Utf8Path(std::string_view text);

// The CP949 form of a path on disk, as the program holds paths.
std::string Cp949Path(const std::filesystem::path& path);

}  // namespace tavelin::test
