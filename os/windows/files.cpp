/*
 * Reads, writes and examines files through the Windows handles behind C descriptors, turning
 * Windows errors into errno values or a Status. SourceFile::Open records the size and last write
 * time of a disk file; stamp gives out that record, and Unchanged asks the same handle again and
 * compares. Open must therefore succeed before either is used. ReadAt and WriteAt take their
 * offset with each call and loop over partial transfers, while the functions that take a path work
 * without an open descriptor.
 */
#include "os/files.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "os/unique_fd.h"
#include "os/windows/windows_api.h"

namespace tavelin {
namespace {

// ReadFile and WriteFile count in 32 bits, so a longer transfer is cut into pieces of at most this
// size.
constexpr DWORD kLargestRead = 1u << 30;

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    // Widened before the shift, since a 32-bit value cannot be shifted by 32. High 1 and low 5
    // give 4294967301.
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

std::uint64_t TimeOf(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// FILETIME counts 100 ns from 1601.
constexpr std::int64_t kFileTimeOf1970 = 116'444'736'000'000'000;

std::int64_t NsSince1970(std::uint64_t file_time) {
    // One second after the start of 1970 is 116'444'736'010'000'000: less the constant 10'000'000
    // units, times 100 is 1'000'000'000 ns. Times before 1970 come out negative, hence the signed
    // type.
    return (static_cast<std::int64_t>(file_time) - kFileTimeOf1970) * 100;
}

}  // namespace

SourceFile::~SourceFile() {
    if (fd_ >= 0) _close(fd_);
}

Status SourceFile::Open(const std::string& path, bool /*follow_link*/) {
    const auto failed = [] {
        // Sets errno from Windows' last error first, because SystemError reads errno.
        FailWithLastError();
        return SystemError(Error::Stage::kSource);
    };
    // Other programs may go on reading, writing, renaming it, as with a descriptor on Linux.
    // Backup semantics open a folder too, so that it fails as a folder.
    const HANDLE file =
        CreateFileW(WideName(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed();
    // From here on the descriptor belongs to the object: the refusals below return without closing
    // it, and the destructor does so.
    fd_ = DescriptorOf(file, _O_RDONLY | _O_BINARY);
    if (fd_ < 0) return SystemError(Error::Stage::kSource);
    status_ = {};
    // A device (NUL, CON, a serial port) or a pipe: nothing to copy, and a read could wait
    // for ever.
    if (GetFileType(file) != FILE_TYPE_DISK) return Error{ENODEV, Error::Stage::kSource, {}};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return failed();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return Error{EISDIR, Error::Stage::kSource, {}};
    }
    // The mode is put together by hand from the attributes: a regular file, readable, and writable
    // unless marked read-only.
    status_.st_mode =
        _S_IFREG | _S_IREAD | ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0 : _S_IWRITE);
    status_.st_size = static_cast<__int64>(SizeOf(info));
    last_write_ = TimeOf(info.ftLastWriteTime);
    return {};
}

// The volume's serial number and the file's index on it name a file whatever path led to it, so
// two hard links compare as the same. If either query fails the answer is false.
bool SourceFile::IsSameFileAs(const SourceFile& other) const {
    BY_HANDLE_FILE_INFORMATION mine{}, theirs{};
    return GetFileInformationByHandle(HandleOf(fd_), &mine) &&
           GetFileInformationByHandle(HandleOf(other.fd_), &theirs) &&
           mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
           mine.nFileIndexHigh == theirs.nFileIndexHigh &&
           mine.nFileIndexLow == theirs.nFileIndexLow;
}

FileStamp SourceFile::stamp() const {
    // The values as they were at Open, not as they are now.
    return {static_cast<std::uint64_t>(status_.st_size), NsSince1970(last_write_)};
}

// Gives size and time in the same units as SourceFile::stamp, so the two can be compared, without
// opening the file. A folder has no stamp and fails with EISDIR.
std::optional<FileStamp> StampAt(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(WideName(path).c_str(), GetFileExInfoStandard, &info)) {
        FailWithLastError();
        return std::nullopt;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EISDIR;
        return std::nullopt;
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return FileStamp{size, NsSince1970(TimeOf(info.ftLastWriteTime))};
}

Status SourceFile::Unchanged() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(HandleOf(fd_), &info)) {
        FailWithLastError();
        return SystemError(Error::Stage::kSource);
    }
    // The time is compared in its raw 100 ns units; a difference in either value counts as a
    // change, even where the size is equal.
    if (SizeOf(info) == static_cast<std::uint64_t>(status_.st_size) &&
        TimeOf(info.ftLastWriteTime) == last_write_) {
        return {};
    }
    return Error{kErrorSourceChanged, Error::Stage::kCopy, {}};
}

// Returns fewer bytes than asked only where the file ends first: 100 bytes wanted at offset 950 of
// a 1000-byte file give 50. An error gives nothing, even after some pieces were read.
std::optional<std::size_t> ReadAt(int fd, std::uint64_t offset, char* out, std::size_t length) {
    const HANDLE file = HandleOf(fd);
    std::size_t done = 0;
    while (done < length) {
        const std::uint64_t position = offset + done;
        OVERLAPPED at{};
        // The offset goes in as two halves: 4294967301 becomes Offset 5 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, kLargestRead));
        DWORD n = 0;
        if (!ReadFile(file, out + done, chunk, &n, &at)) {
            // A read that starts at or past the end is reported as an error, but here it only ends
            // the loop.
            if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) break;
            FailWithLastError();
            return std::nullopt;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

// On failure the pieces written before it stay in the file.
bool WriteAt(int fd, std::uint64_t offset, std::string_view bytes) {
    const HANDLE file = HandleOf(fd);
    while (!bytes.empty()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kLargestRead));
        DWORD n = 0;
        if (!WriteFile(file, bytes.data(), chunk, &n, &at)) return FailWithLastError();
        if (n == 0) {  // no progress, and no error said
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(n);
        offset += n;
    }
    return true;
}

bool FlushFile(int fd) { return FlushFileBuffers(HandleOf(fd)) || FailWithLastError(); }

// Windows has no umask; 0 takes no permission away.
mode_t ProcessUmask() { return 0; }

std::optional<std::uint64_t> FileSizeOf(int fd) {
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

// True for folders too. False also covers a path that could not be examined, with errno telling
// the cases apart.
bool PathExists(const std::string& path) {
    return GetFileAttributesW(WideName(path).c_str()) != INVALID_FILE_ATTRIBUTES ||
           FailWithLastError();
}

bool CreateFolder(const std::string& path) {
    return CreateDirectoryW(WideName(path).c_str(), nullptr) || FailWithLastError();
}

// Puts the current folder before a relative path: "a.mp3" in C:\Music becomes "C:\Music\a.mp3".
std::string WholePath(const std::string& path) {
    const bool whole = path.starts_with("\\\\") || path.starts_with("//") ||
                       (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
    if (whole) return path;
    // Asked with no buffer, the call returns the size including the closing null; the second call
    // returns the length without it.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, folder.data());
    // Failed, or the current folder grew longer between the two calls: the path goes back as it
    // came.
    if (length == 0 || length >= size) return path;
    folder.resize(length);
    std::string base = NameFromWide(folder);
    // A drive's root, "C:\", already ends in a separator.
    if (!base.ends_with('\\')) base += '\\';
    return base + path;
}

bool RemoveFile(const std::string& path) {
    return DeleteFileW(WideName(path).c_str()) || FailWithLastError();
}

// Windows refuses to remove a folder that still holds something, so no content is lost here.
bool RemoveEmptyFolder(const std::string& path) {
    return RemoveDirectoryW(WideName(path).c_str()) || FailWithLastError();
}

}  // namespace tavelin
