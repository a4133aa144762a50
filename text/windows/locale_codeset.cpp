#include "text/locale_codeset.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>

#include "text/utf8.h"
#include "text/windows/console.h"

namespace tavelin {
namespace {

// The modes the console's screen had before the program changed them, for RestoreConsole.
struct SavedMode {
    HANDLE console = nullptr;
    DWORD mode = 0;
};
SavedMode saved_modes[2];

void RestoreConsoleModes() {
    for (const SavedMode& saved : saved_modes) {
        if (saved.console != nullptr) SetConsoleMode(saved.console, saved.mode);
    }
}

// "CP949" -> 949; 0 for a name that is no code page.
UINT CodePageOf(const char* codeset) {
    if (codeset == nullptr || std::string_view(codeset).substr(0, 2) != "CP") return 0;
    return static_cast<UINT>(std::strtoul(codeset + 2, nullptr, 10));
}

// The console screen a stream writes to, or nullptr where it writes to a pipe, a file or a
// device.
HANDLE ConsoleScreenOf(std::FILE* stream) {
    const int fd = _fileno(stream);
    if (fd < 0) return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

void PrepareConsole() {
    bool changed = false;
    for (std::size_t i = 0; i < std::size(saved_modes); ++i) {
        const HANDLE console = GetStdHandle(i == 0 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        DWORD mode = 0;
        if (!GetConsoleMode(console, &mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING))
            continue;
        if (!SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) continue;
        saved_modes[i] = {console, mode};
        changed = true;
    }
    // cmd and PowerShell share the console: they get it back as they left it.
    if (changed) std::atexit(RestoreConsoleModes);
}

void RestoreConsole() { RestoreConsoleModes(); }

// Windows' own text is UTF-16: the console takes it so (see WriteLocaleText), pipes and files
// get UTF-8.
const char* LocaleCodeset() { return nullptr; }

unsigned InputCodePage() {
    // Without a console (started by another program with a pipe) the system's ANSI code page.
    static const unsigned page = [] {
        const UINT console = GetConsoleCP();
        return console != 0 ? console : GetACP();
    }();
    return page;
}

const char* InputCodeset() {
    const unsigned page = InputCodePage();
    if (page == CP_UTF8) return nullptr;
    static const std::string name = "CP" + std::to_string(page);
    return name.c_str();
}

bool InputUtf8WhereValid() { return true; }

bool WriteLocaleText(std::FILE* stream, std::string_view text) {
    const HANDLE console = ConsoleScreenOf(stream);
    if (console == nullptr) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // What the stream holds goes first, in its place.
    if (std::fflush(stream) != 0) return false;
    const std::u16string wide = Utf8ToUtf16(text);
    constexpr std::size_t kPiece = 8192;  // old consoles take no more at once
    for (std::size_t start = 0; start < wide.size();) {
        std::size_t count = std::min(kPiece, wide.size() - start);
        // A character of two units goes whole.
        if (start + count < wide.size() && wide[start + count - 1] >= 0xD800 &&
            wide[start + count - 1] < 0xDC00) {
            --count;
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + start, static_cast<DWORD>(count), &written,
                           nullptr) ||
            written == 0) {
            errno = EIO;
            return false;
        }
        start += written;
    }
    return true;
}

std::optional<std::u16string> CodesetToUtf16(const char* codeset, std::string_view text) {
    const UINT page = CodePageOf(codeset);
    if (page == 0) return std::nullopt;
    if (text.empty()) return std::u16string();
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return std::u16string(wide.begin(), wide.end());
}

std::optional<std::string> Utf16ToCodeset(const char* codeset, std::u16string_view text) {
    const UINT page = CodePageOf(codeset);
    if (page == 0) return std::nullopt;
    if (text.empty()) return std::string();
    const std::wstring wide(text.begin(), text.end());
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(page, 0, wide.data(), size, converted.data(), length, nullptr, nullptr);
    return converted;
}

bool SystemLanguageIsKorean() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN; }

}  // namespace tavelin
