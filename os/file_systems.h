// What the file system under a folder can hold.
#pragma once

#include <string>

namespace tavelin {

// Whether folder (CP949) lies on a FAT, exFAT or NTFS file system, in the kernel or through
// FUSE: those refuse names holding \ : * ? " < > | or control characters.
// Windows itself refuses them on every volume.
bool HasWindowsNameRules(const std::string& folder);

// What copies into a folder must allow for.
struct FolderFileSystem {
    bool windows_names = false;  // see HasWindowsNameRules
    // A device that may be pulled out once a run is done, so that copies there are flushed
    // as they are made: here, the file systems of USB sticks and cards (those of
    // HasWindowsNameRules); on Windows, removable drives.
    bool removable = false;
    // A copy is read back through a descriptor opened anew, as another program would read
    // it: some file systems (fusefat) show the writing descriptor what the file held before.
    // Not on the local disks' file systems, which show every descriptor the same bytes.
    bool reopen_to_read = true;
    // A file keeps the modification time it was given, to the file system's precision (so
    // that a copy's stamp is known without asking): the local disks' file systems and
    // Windows'; not fusefat, which gives a renamed file the time of its rename.
    bool keeps_given_times = false;
};
FolderFileSystem FileSystemOf(const std::string& folder);

// Which drives copies are always flushed on, as tavelin-cli's help of --sync says it (English,
// marked for the catalog).
extern const char* const kAlwaysFlushedDrives;

}  // namespace tavelin
