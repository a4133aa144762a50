// Source files in a temporary folder, with a check that nothing ever changed them.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/temp_dir.h"

namespace tavelin::test {

class SourceFiles {
  public:
    explicit SourceFiles(const TempDir& dir) : folder_(dir / "sources") {
        std::filesystem::create_directories(folder_);
    }

    // Writes a source (name in UTF-8) and returns its path as the program lists it (CP949).
    std::string Add(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        WriteFile(path, content);
        // An old modification time, so that a change would show.
        const timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        utimensat(AT_FDCWD, path.c_str(), old_times, 0);
        recorded_[path] = content;
        return Cp949Path(path);
    }

    // Every source holds its bytes and its modification time as written.
    ::testing::AssertionResult Untouched() const {
        for (const auto& [path, content] : recorded_) {
            struct stat st {};
            if (stat(path.c_str(), &st) != 0)
                return ::testing::AssertionFailure() << path << " is gone";
            if (ReadFile(path) != content)
                return ::testing::AssertionFailure() << path << " changed";
            if (st.st_mtim.tv_sec != 1'000'000'000) {
                return ::testing::AssertionFailure() << path << " has a new time";
            }
        }
        return ::testing::AssertionSuccess();
    }

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::map<std::filesystem::path, std::string> recorded_;
};

}  // namespace tavelin::test
