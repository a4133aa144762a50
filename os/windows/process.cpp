/*
 * Identifies processes by id and creation time; handles are opened with the least query right and
 * closed again.
 */
#include "os/process.h"

#include <windows.h>

namespace tavelin {

unsigned long CurrentProcess() { return GetCurrentProcessId(); }

std::uint64_t ProcessStart(unsigned long id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) return 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool known = GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    if (!known) return 0;
    // Counts 100-nanosecond steps; 0 is kept for a process that could not be queried.
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

bool NoProcessHas(unsigned long id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    // OpenProcess gives this error for an id not in use; others, such as denied access, prove
    // nothing.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    CloseHandle(process);
    return false;
}

void FailWritesToClosedPipes() {}

}  // namespace tavelin
