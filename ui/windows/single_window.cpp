#include "ui/windows/single_window.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

namespace tavelin {
namespace {

// Marks Tavelin's entries among the WM_COPYDATA messages that any program may send.
constexpr ULONG_PTR kEntriesMark = 0x54766c31;
// How long a start waits for the window that is starting to take its entries: Explorer starts
// many at once, and the first of them reads its options and its list meanwhile.
constexpr ULONGLONG kReadyWithinMs = 30000;

// Named after the program's file: the zip's copy and an installed one each keep their own
// window, as each keeps its own options.
std::wstring NameOfThisCopy() {
    std::vector<wchar_t> path(32768);
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length >= path.size()) length = 0;
    CharLowerBuffW(path.data(), length);
    std::uint64_t hash = 0xcbf29ce484222325;  // FNV-1a
    for (DWORD i = 0; i < length; ++i) {
        hash = (hash ^ static_cast<std::uint16_t>(path[i])) * 0x100000001b3;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Tavelin-window-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

struct SingleWindow::Listener {
    HWND listening = nullptr;  // message-only, of the class name_
    HWND window = nullptr;     // brought to the front
    Receive receive;

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* listener = reinterpret_cast<Listener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message != WM_COPYDATA || listener == nullptr) {
            return DefWindowProcW(hwnd, message, wparam, lparam);
        }
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        if (copy->dwData != kEntriesMark || copy->cbData % sizeof(wchar_t) != 0) return FALSE;
        // Each entry ends in a NUL.
        const auto* units = static_cast<const wchar_t*>(copy->lpData);
        const std::size_t count = copy->cbData / sizeof(wchar_t);
        std::vector<std::wstring> entries;
        for (std::size_t begin = 0; begin < count;) {
            std::size_t end = begin;
            while (end < count && units[end] != L'\0') ++end;
            entries.emplace_back(units + begin, end - begin);
            begin = end + 1;
        }
        if (IsIconic(listener->window)) ShowWindow(listener->window, SW_RESTORE);
        // The options window, say, where one is open over it.
        SetForegroundWindow(GetLastActivePopup(listener->window));
        listener->receive(std::move(entries));
        return TRUE;
    }
};

SingleWindow::SingleWindow() : name_(NameOfThisCopy()) {}

SingleWindow::~SingleWindow() {
    // The listening window goes first: a start that finds the mutex then waits for the next
    // window rather than handing its entries to one that is closing.
    if (listener_) {
        DestroyWindow(listener_->listening);
        UnregisterClassW(name_.c_str(), GetModuleHandleW(nullptr));
    }
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool SingleWindow::HandOver(const std::vector<std::wstring>& entries) {
    std::wstring data;
    for (const std::wstring& entry : entries) {
        data += entry;
        data += L'\0';
    }
    const std::wstring mutex_name = L"Local\\" + name_;
    const ULONGLONG deadline = GetTickCount64() + kReadyWithinMs;
    for (;;) {
        // The window's start holds the mutex from its first moment to its end.
        HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name.c_str());
        if (mutex == nullptr) return false;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            mutex_ = mutex;
            return false;
        }
        CloseHandle(mutex);
        if (const HWND listening = FindWindowExW(HWND_MESSAGE, nullptr, name_.c_str(), nullptr)) {
            // Windows lets only the start that the user just made bring a window to the front;
            // it passes that on to the window's process.
            DWORD process = 0;
            GetWindowThreadProcessId(listening, &process);
            AllowSetForegroundWindow(process);
            COPYDATASTRUCT copy{kEntriesMark, static_cast<DWORD>(data.size() * sizeof(wchar_t)),
                                data.data()};
            DWORD_PTR taken = FALSE;
            if (SendMessageTimeoutW(listening, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                                    SMTO_NORMAL, 10000, &taken) != 0 &&
                taken == TRUE) {
                return true;
            }
        }
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
}

void SingleWindow::Listen(void* window, Receive receive) {
    if (mutex_ == nullptr || listener_) return;
    auto listener = std::make_unique<Listener>();
    listener->window = static_cast<HWND>(window);
    listener->receive = std::move(receive);
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    kind.lpfnWndProc = &Listener::Procedure;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = name_.c_str();
    if (RegisterClassExW(&kind) == 0) return;
    listener->listening = CreateWindowExW(0, name_.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, kind.hInstance, listener.get());
    if (listener->listening == nullptr) {
        UnregisterClassW(name_.c_str(), kind.hInstance);
        return;
    }
    // A start without the rights the window was given (run from the installer, say) still
    // reaches it.
    ChangeWindowMessageFilterEx(listener->listening, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    listener_ = std::move(listener);
}

}  // namespace tavelin
