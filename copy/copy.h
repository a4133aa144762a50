// How a copy is made: the layout of its bytes, written to a new file that gets its name only
// when it is whole.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_stamps.h"
#include "os/files.h"
#include "os/result.h"

namespace tavelin {

class HeldFolder;

// What a copy is made of, in order: pieces, each some bytes of the copy's own followed by a
// range of the source's bytes. It owns its bytes, so it may outlive whatever made it.
class CopyLayout {
  public:
    struct Piece {
        std::size_t own = 0;     // the next `own` bytes of own_bytes() come first
        std::uint64_t from = 0;  // then the source's bytes [from, to)
        std::uint64_t to = 0;    // kToTheEnd: to the end of the source, which must hold at
                                 // least the size it had when it was opened
    };

    // The source as it is, to its end.
    static CopyLayout WholeSource();

    void Add(std::string_view bytes);
    void AddSource(std::uint64_t from, std::uint64_t to);

    const std::string& own_bytes() const { return own_; }
    const std::vector<Piece>& pieces() const { return pieces_; }

  private:
    std::string own_;
    std::vector<Piece> pieces_;
};

// How a copy is written.
struct CopyOptions {
    bool flush = false;  // the copy is on the device before it gets its name
    // The check reads the copy through a descriptor opened anew (see FolderFileSystem).
    bool reopen_to_check = true;
    // The file of the copy's name that the copy takes the place of, as it must still be when
    // the copy is published (see WriteCopy); none: an existing file is never replaced.
    std::optional<FileStamp> replacing;
    // Where given, set to the stamp the copy was published with: its size, and the source's
    // modification time it keeps (to the file system's own precision: FAT's two seconds).
    FileStamp* made = nullptr;
};

// Looks at a finished copy of size bytes, through a descriptor open for reading, before it
// gets its name: kErrorCopyDiffers when it is not as it should be, another error when it
// could not be read.
using CopyCheck = std::function<Status(int fd, std::uint64_t size)>;

// Writes the copy of source to a new file named name (CP949) in folder, never touching an
// existing one; the copy appears under its name only when every planned byte arrived, and only
// while the folder is still in its place (see HeldFolder). It keeps the source's modification
// time and permission bits (writable by its owner, less the umask) where the file system can
// hold them. A copy that check turns down is dropped with the check's error. Every failure is one
// of making the copy (stage kCopy); the program's own are kErrorSourceChanged (its size or times
// changed meanwhile, or fewer bytes arrived than planned) and kErrorFolderReplaced (the folder's
// path came to name another folder during the run). With options.replacing, the copy takes
// the place of the file of its name in one step (old or new, never neither, whenever the
// process ends), and only while that is a regular file of that stamp: else
// kErrorCopyChangedSince.
Status WriteCopy(const SourceFile& source, const HeldFolder& folder, const std::string& name,
                 const CopyLayout& layout = CopyLayout::WholeSource(),
                 const CopyOptions& options = {}, const CopyCheck& check = {});

// Whether copy holds exactly the bytes the layout makes of source, read from both (a copy
// made earlier, to be told apart from one made otherwise).
Result<bool> LayoutEquals(const SourceFile& source, const CopyLayout& layout,
                          const SourceFile& copy);

// The mode a copy of a file with this mode gets: its permission bits and owner write, less
// the process's umask.
mode_t CopyMode(mode_t source_mode);

// Writes what the file system holds of folder's files and entries to its device.
Status FlushFolder(const HeldFolder& folder);

}  // namespace tavelin
