// A folder that copies go into, held open for a run: each copy is made and named inside the
// folder that was opened, through its handle, never by looking its path up again. Before a
// copy gets its name, the path is looked at once more: a folder replaced meanwhile (by a link
// to another folder, say, on a shared or removable disk) makes the copy fail rather than land
// anywhere else. (On Windows a copy is named by its path, just after that look; see README.)
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "os/file_stamps.h"
#include "os/result.h"
#include "text/paths.h"

namespace tavelin {

class HeldFolder {
  public:
    // The folder at path (CP949), made (its last level) when make is true and it is missing.
    // A link there is followed, as the user chose that folder.
    static Result<std::shared_ptr<const HeldFolder>> Open(const std::string& path, bool make);
    // A folder named name in parent, made when missing; a link in its place is no folder of
    // this run's (ELOOP).
    static Result<std::shared_ptr<const HeldFolder>> OpenChild(
        std::shared_ptr<const HeldFolder> parent, const std::string& name);

    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    const std::string& path() const { return path_; }
    int fd() const { return fd_; }  // -1 on Windows
    // This run made it: whatever has a name in it, the run gave it.
    bool made() const { return made_; }

    // Whether its path still leads to the folder that was opened (through a link there too,
    // as to the output folder the user chose).
    bool InPlace() const;

    // Whether anything (a file, a folder, a dangling link) has this name in the folder.
    bool Holds(const std::string& name) const;
    // The stamp of the regular file of this name in the folder (a link is none); nothing for
    // anything else, or when nothing has the name.
    std::optional<FileStamp> StampOf(const std::string& name) const;

    // The path of a name in the folder (CP949), for messages and for what must go by path.
    std::string PathOf(const std::string& name) const {
        if (path_.empty()) return kPathSeparator + name;  // the root
        return IsPathSeparator(path_.back()) ? path_ + name : path_ + kPathSeparator + name;
    }

  private:
    HeldFolder(std::string path, int fd, std::uint64_t device, std::uint64_t file,
               std::shared_ptr<const HeldFolder> parent, std::string name, bool made)
        : path_(std::move(path)),
          fd_(fd),
          device_(device),
          file_(file),
          parent_(std::move(parent)),
          name_(std::move(name)),
          made_(made) {}

    std::string path_;
    int fd_ = -1;
    std::uint64_t device_ = 0;  // with file_, what the folder is, wherever its path leads
    std::uint64_t file_ = 0;
    std::shared_ptr<const HeldFolder> parent_;  // none for the folder opened first
    std::string name_;                          // its name in parent_ (system name)
    bool made_ = false;
};

}  // namespace tavelin
