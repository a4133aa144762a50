/*
 * Identifies folders by volume and file index, keeping no handle open: each look opens the folder,
 * reads its identity and closes it again. Names are therefore looked up through the full path, and
 * InPlace is what tells whether that path still leads to the folder first found. Open follows a
 * link at the path it is given; OpenChild refuses one, and InPlace keeps to the same distinction.
 */
#include "copy/held_folder.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "os/files.h"
#include "text/paths.h"
#include "os/windows/windows_api.h"

namespace tavelin {
namespace {

// A file index is unique only within its volume, so the two are compared together.
struct FolderIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
};

// "C:" alone names the drive's current folder, not its root.
std::string FolderPath(const std::string& path) {
    if (path.empty()) return std::string(1, kPathSeparator);
    if (path.size() == 2 && path[1] == ':') return path + kPathSeparator;
    return path;
}

// What the folder at path is. A link or junction in its place is followed only when follow
// is true; otherwise it is no folder of this run's (ELOOP). Nothing on a failure (errno set).
std::optional<FolderIdentity> IdentityOf(const std::string& path, bool follow) {
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE folder = CreateFileW(WideName(FolderPath(path)).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, flags, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        FailWithLastError();
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The error is taken before CloseHandle, which could change it.
    const bool known = GetFileInformationByHandle(folder, &info) || FailWithLastError();
    CloseHandle(folder);
    if (!known) return std::nullopt;
    // This comes before the folder check because a junction carries the directory attribute too
    // and would pass it.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        errno = ELOOP;
        return std::nullopt;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    // The index comes in two halves of 32 bits: high 1 and low 2 give 4294967298.
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// Whether it was made now; false with errno EEXIST where it was there already.
bool MakeFolderAt(const std::string& path) { return CreateFolder(path); }

}  // namespace

// The descriptor is -1 in each folder made here, so there is nothing to close.
HeldFolder::~HeldFolder() = default;

Result<std::shared_ptr<const HeldFolder>> HeldFolder::Open(const std::string& path, bool make) {
    const bool made = make && MakeFolderAt(FolderPath(path));
    // EEXIST also stands for a file of that name, which IdentityOf then turns down with ENOTDIR.
    if (make && !made && errno != EEXIST) return SystemError(Error::Stage::kCopy);
    const std::optional<FolderIdentity> identity = IdentityOf(path, true);
    if (!identity) return SystemError(Error::Stage::kCopy);
    return std::shared_ptr<const HeldFolder>(
        new HeldFolder(path, -1, identity->volume, identity->file, nullptr, {}, made));
}

Result<std::shared_ptr<const HeldFolder>> HeldFolder::OpenChild(
    std::shared_ptr<const HeldFolder> parent, const std::string& name) {
    // Made while parent is still at hand; it is moved into the new folder below.
    std::string path = parent->PathOf(name);
    const bool made = MakeFolderAt(path);
    if (!made && errno != EEXIST) return SystemError(Error::Stage::kCopy);
    const std::optional<FolderIdentity> identity = IdentityOf(path, false);
    if (!identity) return SystemError(Error::Stage::kCopy);
    return std::shared_ptr<const HeldFolder>(new HeldFolder(
        std::move(path), -1, identity->volume, identity->file, std::move(parent), name, made));
}

bool HeldFolder::InPlace() const {
    // Opening without following covers only the last part of a path, so each parent is checked in
    // turn. For a folder two levels below the one Open returned, neither it nor its parent may be
    // a link; only the topmost, which has no parent, may be reached through one.
    const std::optional<FolderIdentity> identity = IdentityOf(path_, parent_ == nullptr);
    return identity && identity->volume == device_ && identity->file == file_ &&
           (parent_ == nullptr || parent_->InPlace());
}

std::optional<FileStamp> HeldFolder::StampOf(const std::string& name) const {
    return StampAt(PathOf(name));
}

bool HeldFolder::Holds(const std::string& name) const { return PathExists(PathOf(name)); }

}  // namespace tavelin
