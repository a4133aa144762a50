#include "os/windows/windows_api.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "text/cp949.h"

namespace tavelin {

namespace {

// What Windows makes of a path: only for the folder a relative path starts from.
std::wstring FullPathOf(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full;
}

// "\\?\" before a whole path reaches every name as it is: past 260 characters, with dots or
// spaces at its end ("노래."), or named like a device ("nul.txt"). It also turns off the
// parsing that makes "/", "." and ".." and a relative path work, so the path is made whole
// here: GetFullPathNameW would drop those dots and spaces and give "nul.txt" to the device.
std::wstring LongPath(std::wstring path) {
    if (path.empty()) return path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.starts_with(LR"(\\?\)") || path.starts_with(LR"(\\.\)")) return path;
    std::wstring root;
    std::size_t rest = 0;
    if (path.starts_with(LR"(\\)")) {  // \\server\share\...
        const std::size_t server_end = path.find(L'\\', 2);
        const std::size_t share_end =
            server_end == std::wstring::npos ? server_end : path.find(L'\\', server_end + 1);
        root = LR"(\\?\UNC\)" + path.substr(2, share_end - 2);
        rest = share_end == std::wstring::npos ? path.size() : share_end + 1;
    } else if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
        root = LR"(\\?\)" + path.substr(0, 2);
        rest = 3;
    } else {  // relative to the current folder, to the current drive's root ("\x") or to a
              // drive's current folder ("D:x")
        const bool on_drive = path.size() >= 2 && path[1] == L':';
        const std::size_t after = on_drive ? 2 : path.starts_with(L'\\') ? 1 : 0;
        const std::wstring base = FullPathOf(on_drive     ? path.substr(0, 2)
                                             : after == 1 ? std::wstring(L"\\")
                                                          : std::wstring(L"."));
        if (base.empty() || !(base.starts_with(LR"(\\)") || base.size() >= 3)) return path;
        return LongPath(base + (base.ends_with(L'\\') ? L"" : L"\\") + path.substr(after));
    }
    std::vector<std::wstring> parts;
    for (std::size_t start = rest; start <= path.size();) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring part = path.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::wstring whole = root;
    for (const std::wstring& part : parts) whole += L'\\' + part;
    return parts.empty() ? whole + L'\\' : whole;
}

}  // namespace

std::wstring WideName(std::string_view cp949_path) {
    const std::u16string wide = Cp949ToUtf16(cp949_path);
    std::wstring name(wide.begin(), wide.end());
    return LongPath(std::move(name));
}

std::string NameFromWide(std::wstring_view name) {
    return Utf16ToCp949(std::u16string(name.begin(), name.end()), kCarried);
}

int DescriptorOf(HANDLE handle, int flags) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

namespace {

thread_local DWORD last_error = 0;
thread_local int last_error_code = 0;

}  // namespace

DWORD LastWindowsErrorFor(int code) { return code == last_error_code ? last_error : 0; }

bool FailWithLastError() {
    last_error = GetLastError();
    switch (last_error) {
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
    last_error_code = errno;
    return false;
}

}  // namespace tavelin
