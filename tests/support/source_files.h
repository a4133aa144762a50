// Source files in a temporary folder, with a check that nothing ever changed them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/temp_dir.h"

namespace tavelin::test {

class SourceFiles {
  public:
    explicit SourceFiles(const TempDir& dir) : folder_(dir / "sources") {
        std::filesystem::create_directories(folder_);
    }

    // Writes a source (name in UTF-8) and returns its path as the program lists it (CP949).
    std::string Add(const std::string& name, const std::string& content) {
        const auto path = folder_ / Utf8Path(name);
        WriteFile(path, content);
        // An old modification time, so that a change would show.
        std::filesystem::last_write_time(path, OldTime());
        recorded_[path] = content;
        return Cp949Path(path);
    }

    // Every source holds its bytes and its modification time as written.
    ::testing::AssertionResult Untouched() const {
        for (const auto& [path, content] : recorded_) {
            std::error_code error;
            const auto time = std::filesystem::last_write_time(path, error);
            if (error) return ::testing::AssertionFailure() << path << " is gone";
            if (ReadFile(path) != content)
                return ::testing::AssertionFailure() << path << " changed";
            if (time != OldTime()) {
                return ::testing::AssertionFailure() << path << " has a new time";
            }
        }
        return ::testing::AssertionSuccess();
    }

    const std::filesystem::path& folder() const { return folder_; }

  private:
    static std::filesystem::file_time_type OldTime() {
        return std::filesystem::file_time_type::clock::from_sys(
            std::chrono::sys_seconds(std::chrono::seconds(1'000'000'000)));
    }

    std::filesystem::path folder_;
    std::map<std::filesystem::path, std::string> recorded_;
};

}  // namespace tavelin::test
