/*
 * Replaces whole files, makes missing folders and appends to a shared file, with failures left in
 * errno. New content goes to a neighbouring file, which is closed and then moved over the target,
 * so that a failed write leaves the old content in place. An AppendingFile holds one descriptor,
 * -1 while closed: Open comes before Append, and again after BeforeReplace.
 */
#include "os/file_io.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <utility>

#include "os/files.h"
#include "os/unique_fd.h"
#include "os/windows/windows_api.h"

// windows.h names ReplaceFileW so; this file defines the program's own.
#undef ReplaceFile

namespace tavelin {
namespace {

// The new content's name beside the file until it takes the file's place.
constexpr std::string_view kSavingSuffix = ".part";

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view content, bool flush) {
    const std::wstring target = WideName(path);
    // For "list.txt" this is "list.txt.part": in the same folder, so the move is a rename within
    // one volume.
    const std::wstring temp_name = WideName(path + std::string(kSavingSuffix));
    // CREATE_ALWAYS empties a leftover from an interrupted run; share mode 0 keeps others from
    // opening the half-written file.
    const HANDLE file = CreateFileW(temp_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FailWithLastError();
    UniqueFd temp(DescriptorOf(file, _O_WRONLY | _O_BINARY));
    if (temp.get() < 0) return false;
    bool written = WriteAll(temp.get(), content) && (!flush || FlushFile(temp.get()));
    // Closed before any delete: a file still open for writing is not deleted.
    const int write_error = errno;
    const bool closed = temp.Close();
    // A close after a failed write may set errno anew, so the write's error is put back; if only
    // the close failed, its own error stands.
    if (!written) errno = write_error;
    written = written && closed;
    // The move is tried only once everything is written and closed.
    if (!written || !(MoveFileExW(temp_name.c_str(), target.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
                      FailWithLastError())) {
        const int saved = errno;
        DeleteFileW(temp_name.c_str());
        errno = saved;
        return false;
    }
    return true;
}

bool CreateParentFolders(const std::string& path) {
    // Every folder after the root of the whole path: "\\?\C:\" or "\\?\UNC\server\share\".
    const std::wstring whole = WideName(path);
    // In "\\?\C:\Music\a.mp3" index 7 is the "M", so the first separator found is the one at 12
    // and the first folder made is "\\?\C:\Music". The last part, "a.mp3", is never made.
    std::size_t pos = 7;
    if (whole.starts_with(LR"(\\?\UNC\)")) {
        pos = whole.find(L'\\', whole.find(L'\\', 8) + 1);
        if (pos == std::wstring::npos) return true;
    }
    for (pos = whole.find(L'\\', pos); pos != std::wstring::npos;
         pos = whole.find(L'\\', pos + 1)) {
        const std::wstring folder = whole.substr(0, pos);
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        // Another program may make the folder between the look and this call; that counts as
        // success.
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return FailWithLastError();
        }
    }
    return true;
}

AppendingFile::~AppendingFile() {
    if (fd_ >= 0) _close(fd_);
}

bool AppendingFile::Open(const std::string& path) {
    // Set to -1 before the new open, so that a failure below leaves no closed descriptor for the
    // destructor to close again.
    if (fd_ >= 0) _close(std::exchange(fd_, -1));
    // OPEN_ALWAYS keeps what an existing file holds.
    const HANDLE file = CreateFileW(WideName(path).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FailWithLastError();
    fd_ = DescriptorOf(file, _O_WRONLY | _O_APPEND | _O_BINARY);
    // Windows appends each write whole at the end, whoever else appends.
    alone_ = fd_ >= 0;
    return fd_ >= 0;
}

bool AppendingFile::OpenAlone(const std::string& path) { return Open(path); }

bool AppendingFile::Append(std::string_view bytes) { return WriteAll(fd_, bytes); }

// Gives up the descriptor so that this object does not hold the file open while it is replaced.
void AppendingFile::BeforeReplace() {
    if (fd_ >= 0) _close(std::exchange(fd_, -1));
}

void HideFile(const std::string& path) {
    const std::wstring name = WideName(path);
    // The attributes are read first because setting them replaces the whole set; a missing file is
    // passed over.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
    }
}

}  // namespace tavelin
