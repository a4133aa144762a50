// A file that appears under its name only when it is complete.
#pragma once

#include <array>
#include <atomic>
#include <ctime>

#include <sys/types.h>
#include <optional>
#include <string>
#include <string_view>

#include "os/files.h"
#include "copy/held_folder.h"
#include "copy/copy.h"

namespace tavelin {

// Written nameless in its folder (O_TMPFILE) or, where the file system has no such files and
// on Windows, under a temporary name (see temp_names.h); Publish gives it its final name
// without ever replacing a file. Until then a failure, the destructor, or SIGINT, SIGTERM or
// SIGHUP (on Windows the console's Ctrl+C and close; see InstallTempFileCleanup) leaves
// nothing behind. One NewFile at a time may hold a temporary name. Each call sets errno when
// it fails.
class NewFile {
  public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // In folder, which must live until the file is published or discarded. mode: the
    // permission bits it gets (less the umask) where it can be made with them at once; else
    // KeepModeAndTimesOf sets them.
    bool Create(const HeldFolder& folder, mode_t mode);
    int fd() const { return fd_; }

    // A descriptor of its own (the caller closes it) that reads the file as written so far,
    // opened anew as another program would open it: some file systems (fusefat) show the
    // writing descriptor what the file held before. -1 on a failure (errno set).
    int OpenForReading() const;

    // The permission bits a copy of source gets (see CopyMode), where Create could not give
    // them, and source's times; what the file system cannot hold is no error.
    void KeepModeAndTimesOf(const SourceFile& source);

    // name: CP949, in the folder the file was made in. EEXIST when the name is taken; the
    // file is then discarded. replace: the file of that name is replaced, in one step.
    bool Publish(const std::string& name, bool replace = false);

  private:
    void Discard();

    int fd_ = -1;
    bool has_mode_ = false;  // made with its permission bits
    const HeldFolder* folder_ = nullptr;
    std::string temp_name_;  // system name in folder_ (on Windows a CP949 path); empty for a
                             // nameless file
    std::optional<std::array<timespec, 2>> times_;
};

// Removes what a killed run left in folder: temporary files of processes that no longer run.
void RemoveStaleTempFiles(const HeldFolder& folder);

// From now on SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl+C and close) remove
// the temporary file in hand before they end the process as they would have; a signal that a
// front end handles or ignores is left so.
void InstallTempFileCleanup();

// From now on the first Ctrl+C sets stop, for a run to end after the file in hand; a second
// one ends the process at once, as InstallTempFileCleanup has it.
void StopOnInterrupt(std::atomic<bool>& stop);

}  // namespace tavelin
