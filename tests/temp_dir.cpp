/*
 * Gives tests a folder that lives as long as its TempDir, whole-file reads and writes in bytes,
 * and a way to run a check without root's rights. The folder's mode lets other users enter, which
 * a check running as another user needs to reach the files there.
 */
#include "tests/temp_dir.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/utf8.h"

namespace tavelin::test {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavelin-test-XXXXXX").string();
    // mkdtemp writes the chosen characters over the X's in place, so pattern holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

TempDir::~TempDir() {
    std::error_code error;
    // Give back write access that a test took away, so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Removing an entry needs write access to its directory, not to the entry, so plain files
        // keep their mode.
        if (it->is_directory(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string Cp949Path(const std::filesystem::path& path) {
    return SystemNameToCp949(path.string());
}

bool RunUnprivileged(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        // _exit skips the exit handlers and stream buffers that the child inherited from the test
        // process.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal counts as false, and so does code 2 from a failed change of user.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tavelin::test
