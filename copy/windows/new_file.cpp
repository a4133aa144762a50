#include "copy/new_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>

#include "text/windows/console.h"
#include "text/paths.h"
#include "copy/temp_names.h"
#include "os/windows/windows_api.h"
#include "copy/copy.h"

namespace tavelin {
namespace {

// The temporary name in hand, for the console's handler, which runs on a thread of its own.
constexpr std::size_t kLongestPath = 32768;
wchar_t g_temp_path[kLongestPath];
std::atomic<bool> g_temp_path_set{false};
std::atomic<std::atomic<bool>*> g_stop_request{nullptr};
std::atomic<bool> g_interrupted{false};

void RememberTempPath(const std::wstring& path) {
    if (path.size() >= kLongestPath) return;
    path.copy(g_temp_path, path.size());
    g_temp_path[path.size()] = L'\0';
    g_temp_path_set.store(true);
}

void ForgetTempPath() { g_temp_path_set.store(false); }

BOOL WINAPI OnConsoleEvent(DWORD event) {
    std::atomic<bool>* const stop = g_stop_request.load();
    if (event == CTRL_C_EVENT && stop != nullptr && !g_interrupted.exchange(true)) {
        stop->store(true);
        return TRUE;
    }
    // The file is open without sharing its deletion being refused: it goes when it is closed,
    // as the process ends.
    if (g_temp_path_set.load()) DeleteFileW(g_temp_path);
    RestoreConsole();
    return FALSE;  // the next handler, in the end the system's, ends the process
}

}  // namespace

NewFile::~NewFile() { Discard(); }

bool NewFile::Create(const HeldFolder& folder, mode_t /*mode*/) {
    Discard();
    folder_ = &folder;
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder.PathOf(TempFilePrefix() + std::to_string(serial++) +
                                               std::string(kTempFileSuffix));
        const std::wstring wide = WideName(name);
        // Read and write: a copy may be read back before it is published. Hidden until then,
        // as a name starting with "." is on Linux.
        const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return FailWithLastError();
        }
        fd_ = DescriptorOf(file, _O_RDWR | _O_BINARY);
        if (fd_ < 0) {
            DeleteFileW(wide.c_str());
            return false;
        }
        temp_name_ = name;
        RememberTempPath(wide);
        return true;
    }
    errno = EEXIST;
    return false;
}

// Windows shows every descriptor of a file what was written through any of them.
int NewFile::OpenForReading() const { return _dup(fd_); }

void NewFile::KeepModeAndTimesOf(const SourceFile& source) {
    // A new file is never read-only, as CopyMode wants; only the times are to be kept.
    const int saved = errno;
    FILETIME accessed{}, written{};
    if (GetFileTime(HandleOf(source.fd()), nullptr, &accessed, &written)) {
        SetFileTime(HandleOf(fd_), nullptr, &accessed, &written);
    }
    errno = saved;
}

bool NewFile::Publish(const std::string& name, bool replace) {
    // A late write error shows at close: the file is then not to be trusted. Not replacing
    // what has the name already.
    const std::wstring target = WideName(folder_->PathOf(name));
    // Zero times leave the times as they are.
    FILE_BASIC_INFO shown{};
    shown.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    const bool published =
        (SetFileInformationByHandle(HandleOf(fd_), FileBasicInfo, &shown, sizeof shown) ||
         FailWithLastError()) &&
        _close(std::exchange(fd_, -1)) == 0 &&
        (MoveFileExW(WideName(temp_name_).c_str(), target.c_str(),
                     MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)) ||
         FailWithLastError());
    if (!published) {
        Discard();
        return false;
    }
    temp_name_.clear();
    ForgetTempPath();
    return true;
}

void NewFile::Discard() {
    const int saved = errno;
    if (fd_ >= 0) _close(std::exchange(fd_, -1));
    if (!temp_name_.empty()) {
        DeleteFileW(WideName(temp_name_).c_str());
        temp_name_.clear();
        ForgetTempPath();
    }
    errno = saved;
}

void RemoveStaleTempFiles(const HeldFolder& folder) {
    WIN32_FIND_DATAW entry{};
    const std::wstring pattern = WideName(folder.PathOf(std::string(kTempFilePrefix) + "*"));
    const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = NameFromWide(entry.cFileName);
        const std::optional<TempFileWriter> writer = TempFileWriterOf(name);
        if (!writer || name.starts_with(TempFilePrefix())) continue;  // none, or this process's
        if (WriterGone(*writer)) DeleteFileW(WideName(folder.PathOf(name)).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

void InstallTempFileCleanup() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void StopOnInterrupt(std::atomic<bool>& stop) {
    g_stop_request.store(&stop);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace tavelin
