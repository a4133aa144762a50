/*
 * Gives each test a folder of its own and the means to fill and read it. Construction claims a
 * fresh directory and destruction removes it, so paths built from a TempDir hold only while it
 * lives. File contents pass through as raw bytes, while names come in as UTF-8 and Cp949Path turns
 * them into the program's encoding.
 */
#include "tests/support/temp_dir.h"
#include <algorithm>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin::test {

TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ =
            std::filesystem::temp_directory_path() / ("tavelin-test-" + std::to_string(random()));
        // False means the name is already taken, so another number is drawn; other failures throw
        // at once.
        if (std::filesystem::create_directory(path_)) {
            std::filesystem::permissions(path_, std::filesystem::perms(0755));
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}

TempDir::~TempDir() {
    std::error_code error;
    // Give back write access that a test took away (on Windows a file's read-only attribute),
    // so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Must come before the increment, which opens this directory to descend into it.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::operator/(std::string_view name) const {
    // An absolute name would replace the folder instead of extending it.
    return path_ / Utf8Path(name);
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::filesystem::path Utf8Path(std::string_view text) {
    // The char8_t string is what tells the path that its text is UTF-8.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Cp949Path(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring& wide = path.native();
    return Utf16ToCp949(std::u16string(wide.begin(), wide.end()), kCarried);
#else
    return SystemNameToCp949(path.string());
#endif
}

std::vector<std::string> CopiesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != ".tavelin-copies") names.push_back(name);
    }
    // Directory order is unspecified; sorting lets a test compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tavelin::test
