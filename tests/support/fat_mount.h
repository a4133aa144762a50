// A small FAT file system image mounted through FUSE, as a USB stick is on many systems.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace tavelin::test {

class FatMount {
  public:
    // Why no FAT file system can be mounted here (no /dev/fuse, no fusefat), or nothing.
    static std::optional<std::string> Unavailable();

    explicit FatMount(const TempDir& dir);
    ~FatMount();
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return folder_; }
    const std::filesystem::path& image() const { return image_; }
    // Writes everything back into the image; the folder is then no longer the stick.
    void Unmount();

  private:
    std::filesystem::path image_;
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace tavelin::test
