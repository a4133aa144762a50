// Starts tavelin.exe as Explorer does for a menu command on several selected items: once for
// each, and checks that one start is left with a window, which it then closes (WM_CLOSE, as
// its close button does), so that it writes its list into session.txt for the script to read.
//   handover_check.exe TAVELIN [--later] ENTRY...
// --later: the first ENTRY's start first, the others once its window is showing.
// Prints what it saw; status 1 on a failure. Cross-built by tests/windows/explorer_check.sh.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Generous: Wine's first start in a fresh prefix is slow.
constexpr DWORD kDeadlineMs = 120000;

int Fail(const char* what) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    return 1;
}

HANDLE Start(const std::wstring& program, const std::wstring& entry) {
    std::wstring command = L"\"" + program + L"\" \"" + entry + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
        return nullptr;
    }
    CloseHandle(started.hThread);
    return started.hProcess;
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK Look(HWND window, LPARAM argument) {
    auto* search = reinterpret_cast<Search*>(argument);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (process == search->process && IsWindowVisible(window) &&
        std::wstring(title) == L"Tavelin") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The visible main window of the process, once it shows; nullptr after the deadline.
HWND WindowOf(HANDLE process) {
    const ULONGLONG deadline = GetTickCount64() + kDeadlineMs;
    while (GetTickCount64() < deadline) {
        Search search{GetProcessId(process), nullptr};
        EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        if (WaitForSingleObject(process, 200) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Fail("usage: handover_check.exe TAVELIN [--later] ENTRY...");
    const std::wstring program = argv[1];
    int first = 2;
    const bool later = std::wstring(argv[2]) == L"--later";
    if (later) ++first;
    std::vector<HANDLE> starts;
    for (int i = first; i < argc; ++i) {
        if (later && i == first + 1 && WindowOf(starts.front()) == nullptr) {
            return Fail("the first start showed no window");
        }
        HANDLE start = Start(program, argv[i]);
        if (start == nullptr) return Fail("tavelin.exe was not started");
        starts.push_back(start);
    }
    // All but one end, having handed over their entries.
    std::vector<HANDLE> running = starts;
    while (running.size() > 1) {
        const DWORD ended = WaitForMultipleObjects(static_cast<DWORD>(running.size()),
                                                   running.data(), FALSE, kDeadlineMs);
        if (ended >= WAIT_OBJECT_0 + running.size()) {
            for (HANDLE start : running) TerminateProcess(start, 1);
            return Fail("more than one start stayed: each has a window of its own");
        }
        DWORD status = 1;
        GetExitCodeProcess(running[ended - WAIT_OBJECT_0], &status);
        if (status != 0) return Fail("a start that handed its entries over ended in failure");
        running.erase(running.begin() + (ended - WAIT_OBJECT_0));
    }
    if (later && running.front() != starts.front()) {
        return Fail("the first window ended, and a later start has the window");
    }
    const HWND window = WindowOf(running.front());
    if (window == nullptr) {
        TerminateProcess(running.front(), 1);
        return Fail("the start left showed no window");
    }
    std::printf("%d starts, one window\n", static_cast<int>(starts.size()));
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(running.front(), kDeadlineMs) != WAIT_OBJECT_0) {
        TerminateProcess(running.front(), 1);
        return Fail("the window did not close");
    }
    for (HANDLE start : starts) CloseHandle(start);
    return 0;
}
