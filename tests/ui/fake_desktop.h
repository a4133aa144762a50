// The desktop's launcher as a test sets it up: PATH holds only a folder of the test's own,
// with or without an xdg-open that writes down the target it was given and ends with a given
// status. Real processes, started by the window as a user's would be.
#pragma once

#include <wx/app.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace tavelin::test {

class FakeDesktop {
  public:
    explicit FakeDesktop(std::optional<int> status) {
        if (const char* path = std::getenv("PATH")) saved_path_ = path;
        if (status) {
            const std::filesystem::path launcher = dir_ / "xdg-open";
            WriteFile(launcher, "#!/bin/sh\nprintf '%s' \"$1\" > '" + TargetFile().string() +
                                    "'\nexit " + std::to_string(*status) + "\n");
            std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
        }
        setenv("PATH", dir_.path().c_str(), 1);
    }
    ~FakeDesktop() {
        if (saved_path_) {
            setenv("PATH", saved_path_->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // Where the launcher writes the target it was given.
    std::filesystem::path TargetFile() const { return dir_ / "target"; }

  private:
    TempDir dir_;
    std::optional<std::string> saved_path_;
};

// Handles the window's events until done() holds, or for some seconds (the test then fails on
// what it expected).
template <typename Done>
void HandleEventsUntil(Done done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        wxYield();
        wxMilliSleep(1);
    }
}

}  // namespace tavelin::test
