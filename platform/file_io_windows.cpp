/*
 * Replaces files whole and makes missing parent folders. New content goes to a temporary name
 * beside the target, is flushed and closed, and only then moved over it; errors reach the caller
 * as errno.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/temp_names.h"
#include "platform/unique_fd.h"
#include "platform/windows_api.h"

// windows.h names ReplaceFileW so; this file defines the program's own.
#undef ReplaceFile

namespace tavelin {

bool ReplaceFile(const std::string& path, std::string_view content) {
    const std::wstring target = WideName(path);
    const std::wstring temp_name = WideName(path + std::string(kTempFileSuffix));
    const HANDLE file = CreateFileW(temp_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FailWithLastError();
    // From here the descriptor owns the handle; if none can be made, DescriptorOf has closed the
    // handle.
    UniqueFd temp(DescriptorOf(file, _O_WRONLY | _O_BINARY));
    if (temp.get() < 0) return false;
    // The steps stop at the first failure. The close must come before the move, because the file
    // was opened without sharing and Windows would refuse to rename it.
    const bool written = WriteAll(temp.get(), content) && FlushFile(temp.get()) && temp.Close();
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
    // Neither "\\" nor "/" is ever the second byte of a CP949 character.
    for (std::size_t pos = 1; pos < path.size(); ++pos) {
        // Acts at the first separator of each run: "C:\a\b.txt" tests "C:" and then "C:\a". The
        // last name has no separator after it, so it is never made a folder.
        if (!IsPathSeparator(path[pos]) || IsPathSeparator(path[pos - 1])) continue;
        const std::wstring folder = WideName(path.substr(0, pos));
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        // Another process may have made the folder since the check above, which is no failure.
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return FailWithLastError();
        }
    }
    return true;
}

}  // namespace tavelin
