// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tavelin::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A path inside the folder (UTF-8 on disk).
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, std::string_view content);
std::string ReadFile(const std::filesystem::path& path);

// The CP949 form of a path on disk, as the program holds paths.
std::string Cp949Path(const std::filesystem::path& path);

// Runs check in a child process; as root, the child first becomes the unprivileged user
// "nobody", so that permission bits apply. True when check returned true.
bool RunUnprivileged(const std::function<bool()>& check);

}  // namespace tavelin::test
