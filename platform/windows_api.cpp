/*
 * Helpers between the program's CP949 paths and errno on one side and the wide Windows API on the
 * other. Paths go out through WideName, which also lifts the length limit for long ones, and names
 * come back through NameFromWide. DescriptorOf and FailWithLastError let callers built on handles
 * and GetLastError report as descriptor-based code does.
 */
#include "platform/windows_api.h"

#include <cerrno>

#include "platform/cp949.h"

namespace tavelin {

namespace {

// CreateDirectoryW's limit, a little below MAX_PATH: it leaves room for an 8.3 name.
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;

// "\\?\" before a path lets it run to 32,767 characters, but turns off the parsing that
// makes "/", "." and ".." and a relative path work: the path is made whole first.
std::wstring LongPath(const std::wstring& path) {
    // With no buffer the call returns the size including the ending null; the second call returns
    // the length without it. So a length that reaches size means the full path has grown in
    // between, and the path is used as it came.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    // Tested before the plain "\\" case, which these prefixes would match too.
    if (full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)")) return full;
    // A share drops its own two backslashes: "\\server\share" becomes "\\?\UNC\server\share".
    if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

}  // namespace

std::wstring WideName(std::string_view cp949_path) {
    const std::u16string wide = Cp949ToUtf16(cp949_path);
    std::wstring name(wide.begin(), wide.end());
    // With MAX_PATH at 260 the limit is 248: 247 characters stay as they are, 248 get the long
    // form.
    return name.size() < kLongestPlainPath ? name : LongPath(name);
}

std::string NameFromWide(std::wstring_view name) {
    return Utf16ToCp949(std::u16string(name.begin(), name.end()), kCarried);
}

// Takes over the handle: on success closing the descriptor closes it, on failure it is closed
// here. The caller must not close it in either case.
int DescriptorOf(HANDLE handle, int flags) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

// Call it right after the failed API call, before another one replaces the last error. The result
// is false in every case, so a caller can return it directly; codes not listed become EIO.
bool FailWithLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
            errno = EACCES;
            break;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            errno = EBUSY;
            break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_WRITE_PROTECT:
            errno = EROFS;
            break;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            errno = EINVAL;
            break;
        case ERROR_FILENAME_EXCED_RANGE:
            errno = ENAMETOOLONG;
            break;
        case ERROR_FILE_TOO_LARGE:
            errno = EFBIG;
            break;
        case ERROR_DIRECTORY:
            errno = ENOTDIR;
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            errno = ENOMEM;
            break;
        case ERROR_NOT_SAME_DEVICE:
            errno = EXDEV;
            break;
        default:
            errno = EIO;
            break;
    }
    return false;
}

}  // namespace tavelin
