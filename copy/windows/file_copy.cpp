#include "copy/file_copy.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "copy/copy.h"
#include "copy/held_folder.h"
#include "os/unique_fd.h"
#include "os/windows/windows_api.h"

namespace tavelin {
namespace {

constexpr std::size_t kCopyBlock = 1 << 20;
constexpr DWORD kLargestRead = 1u << 30;

}  // namespace

std::optional<std::uint64_t> CopyRange(int from, int to, std::uint64_t offset, std::uint64_t length,
                                       std::uint64_t /*at*/) {
    std::vector<char> buffer(kCopyBlock);
    std::uint64_t done = 0;
    while (done < length) {
        const std::optional<std::size_t> n =
            ReadAt(from, offset + done, buffer.data(),
                   std::min<std::uint64_t>(buffer.size(), length - done));
        if (!n) return std::nullopt;
        if (*n == 0) break;
        if (!WriteAll(to, std::string_view(buffer.data(), *n))) return std::nullopt;
        done += *n;
    }
    return done;
}

// Windows keeps no permission bits but read-only, which a copy never gets.
mode_t CopyMode(mode_t source_mode) { return source_mode | S_IWUSR; }

Status FlushFolder(const HeldFolder& folder) {
    const auto failed = [] {
        FailWithLastError();
        return SystemError(Error::Stage::kCopy);
    };
    // Each copy was flushed as it was made; the folder's entries go with its handle where the
    // file system can, and otherwise with the files (removable drives write through).
    const HANDLE dir = CreateFileW(WideName(folder.path()).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_ACCESS_DENIED ? Status() : Status(failed());
    }
    const Status flushed = FlushFileBuffers(dir) || GetLastError() == ERROR_INVALID_FUNCTION ||
                                   GetLastError() == ERROR_ACCESS_DENIED
                               ? Status()
                               : Status(failed());
    CloseHandle(dir);
    return flushed;
}

}  // namespace tavelin
