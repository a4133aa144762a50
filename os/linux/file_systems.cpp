#include "os/file_systems.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string_view>

#include "text/utf8.h"
#include "text/marked_text.h"

namespace tavelin {
namespace {

// statfs's f_type of the kernel's own drivers.
constexpr long kMsdosMagic = 0x4d44;  // vfat, msdos
constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kNtfsMagic = 0x5346544e;  // ntfs, ntfs3
constexpr long kFuseMagic = 0x65735546;

// Local disks' file systems, which show a file's every descriptor the same bytes.
constexpr long kLocalDiskMagics[] = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0xF2F52010,  // f2fs
    0x01021994,  // tmpfs
};

// FUSE mounts say what they are only in the mount table. "fuseblk" serves block devices:
// in practice ntfs-3g and exfat-fuse.
constexpr std::string_view kWindowsFuseTypes[] = {
    "fuseblk",      "fuse.fusefat",    "fuse.exfat", "fuse.exfat-fuse",
    "fuse.ntfs-3g", "fuse.lowntfs-3g", "fuse.ntfs"};

// The type that /proc/self/mountinfo gives the mount of device dev.
std::string MountType(dev_t dev) {
    std::ifstream table("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    std::string line;
    std::string type;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device;
        fields >> id >> parent >> device;
        if (device != wanted) continue;
        const std::size_t separator = line.find(" - ");
        if (separator == std::string::npos) continue;
        std::istringstream(line.substr(separator + 3)) >> type;  // the last such mount wins
    }
    return type;
}

// The file system of folder (CP949), found at name: a folder a run has yet to make lies on
// the file system of its nearest existing parent. False when none can be looked at.
bool StatFileSystem(const std::string& folder, struct statfs& fs, std::string& name) {
    name = folder.empty() ? "/" : Cp949ToSystemName(folder);
    while (statfs(name.c_str(), &fs) != 0) {
        const std::size_t slash = name.find_last_of('/');
        if ((errno != ENOENT && errno != ENOTDIR) || slash == std::string::npos) return false;
        name = slash == 0 ? "/" : name.substr(0, slash);
    }
    return true;
}

bool HasWindowsNameRules(const struct statfs& fs, const std::string& name) {
    switch (static_cast<long>(fs.f_type)) {
        case kMsdosMagic:
        case kExfatMagic:
        case kNtfsMagic:
            return true;
        case kFuseMagic: {
            struct stat st {};
            if (stat(name.c_str(), &st) != 0) return false;
            const std::string type = MountType(st.st_dev);
            return std::ranges::find(kWindowsFuseTypes, type) != std::end(kWindowsFuseTypes);
        }
        default:
            return false;
    }
}

}  // namespace

bool HasWindowsNameRules(const std::string& folder) {
    struct statfs fs {};
    std::string name;
    return StatFileSystem(folder, fs, name) && HasWindowsNameRules(fs, name);
}

const char* const kAlwaysFlushedDrives =
    N_("(on FAT, exFAT and NTFS, as USB\n                    sticks are, this is always done)");

FolderFileSystem FileSystemOf(const std::string& folder) {
    struct statfs fs {};
    std::string name;
    if (!StatFileSystem(folder, fs, name)) return {};
    const bool stick = HasWindowsNameRules(fs, name);
    const bool local = std::ranges::find(kLocalDiskMagics, static_cast<long>(fs.f_type)) !=
                       std::end(kLocalDiskMagics);
    return {stick, stick, !local, local};
}

}  // namespace tavelin
