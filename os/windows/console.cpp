#include "os/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "os/windows/windows_api.h"
#include "text/locale_codeset.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Console input read but not yet given out; read on one thread only, the command's.
struct ConsoleInput {
    std::string pending;  // UTF-8
    char16_t high = 0;    // the first unit of a character whose second has not come yet
    bool ended = false;   // Ctrl+Z came
};
ConsoleInput console_input;

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

// A line as the console gives it (its CR LF too), or all of it that fits; as UTF-16, whatever
// the console's code page: ReadFile would give the bytes of that code page, which is the
// user's own (949), or UTF-8 where a program set it so, and older consoles lose every
// character of more than one byte in UTF-8.
std::optional<std::size_t> ReadConsoleText(HANDLE console, char* buffer, std::size_t size) {
    ConsoleInput& input = console_input;
    while (input.pending.empty() && !input.ended) {
        wchar_t units[4096];
        DWORD got = 0;
        SetLastError(0);
        if (!ReadConsoleW(console, units, static_cast<DWORD>(std::size(units)), &got, nullptr)) {
            // Ctrl+C or Ctrl+Break: the console's handler ends the process.
            if (GetLastError() == ERROR_OPERATION_ABORTED) {
                Sleep(10);
                continue;
            }
            FailWithLastError();
            return std::nullopt;
        }
        if (got == 0) {
            if (GetLastError() == ERROR_OPERATION_ABORTED) {
                Sleep(10);
                continue;
            }
            input.ended = true;
            break;
        }
        std::u16string text;
        if (input.high != 0) text += std::exchange(input.high, 0);
        text.append(units, units + got);
        // Ctrl+Z ends the input, as the C runtime of Windows programs takes it.
        if (const std::size_t end = text.find(u'\x1A'); end != std::u16string::npos) {
            text.resize(end);
            input.ended = true;
        } else if (IsHighSurrogate(text.back())) {
            input.high = text.back();
            text.pop_back();
        }
        input.pending += Utf16ToUtf8(text);
    }
    const std::size_t given = std::min(size, input.pending.size());
    std::memcpy(buffer, input.pending.data(), given);
    input.pending.erase(0, given);
    return given;
}

// Wine has this function, Windows not.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The keys that make no key of their own: Shift, Ctrl, Alt, the Windows keys, the locks and
// the switches of the input language (한/영, 한자).
bool IsModifier(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:  // Wine says which one
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_HANGUL:
        case VK_HANJA:
        case VK_PROCESSKEY:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool InputIsConsole() { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }

std::optional<std::size_t> ReadStandardInput(char* buffer, std::size_t size) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (IsConsole(input)) return ReadConsoleText(input, buffer, size);
    // A pipe or a file: its bytes as they are (the C runtime's text mode would end them at a
    // byte 1A).
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (ReadFile(input, buffer, wanted, &got, nullptr)) return got;
    // The writing end of a pipe closed: the input's end.
    if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return 0;
    FailWithLastError();
    return std::nullopt;
}

ConsoleFacts ThisConsole() {
    ConsoleFacts facts;
    DWORD processes[2];
    // The count, whether or not the ids fit.
    facts.processes = GetConsoleProcessList(processes, static_cast<DWORD>(std::size(processes)));
    facts.input_is_console = IsConsole(GetStdHandle(STD_INPUT_HANDLE));
    facts.output_is_console = IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
    // Windows Terminal's consoles show no window of their own either, so this is asked of
    // Wine alone.
    const HWND window = GetConsoleWindow();
    facts.unix_terminal =
        facts.processes != 0 && UnderWine() && (window == nullptr || !IsWindowVisible(window));
    return facts;
}

void WaitForKeyWhereConsoleCloses(std::string_view prompt) {
    if (!ConsoleClosesWithProgram(ThisConsole())) return;
    std::fflush(stdout);
    std::fflush(stderr);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Keys pressed while the program ran are no answer to the question.
    FlushConsoleInputBuffer(input);
    WriteLocaleText(stdout, "\n" + std::string(prompt));
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !IsModifier(record.Event.KeyEvent.wVirtualKeyCode)) {
            return;
        }
    }
}

}  // namespace tavelin
