/*
 * Builds the start of this process's temporary file names and, from such a name, tells whether its
 * writer still runs. A name carries the writer's process id and start time, as in
 * ".tavelin-4321-98765-". The id alone is not enough, since the system gives the ids of ended
 * processes to new ones; the start time tells the two apart. ProcessStart supplies that time both
 * when a name is made and when it is checked, so both sides use the same unit.
 */
#include "platform/temp_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#endif

namespace tavelin {
namespace {

unsigned long CurrentProcess() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// The digits that start text, up to the separator that must follow them; nothing otherwise.
std::optional<std::uint64_t> NumberBefore(std::string_view& text, char separator) {
    const std::size_t end = text.find(separator);
    // At most 19 digits, so the value cannot overflow: 9999999999999999999 is still below 2^64.
    if (end == 0 || end == std::string_view::npos || end > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text.substr(0, end)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Moves text past the separator, so that the next call reads the next number; a failed call
    // leaves text as it was.
    text.remove_prefix(end + 1);
    return value;
}

}  // namespace

std::string TempFilePrefix() {
    static const std::string prefix = std::string(kTempFilePrefix) +
                                      std::to_string(CurrentProcess()) + "-" +
                                      std::to_string(ProcessStart(CurrentProcess())) + "-";
    return prefix;
}

std::optional<TempFileWriter> TempFileWriterOf(std::string_view name) {
    if (!name.starts_with(kTempFilePrefix) || !name.ends_with(kTempFileSuffix)) return std::nullopt;
    name.remove_prefix(kTempFilePrefix.size());
    const std::optional<std::uint64_t> id = NumberBefore(name, '-');
    // Id 0 names no single writer: kill would take it as the caller's own process group.
    if (!id || *id == 0 || *id > 0xFFFFFFFFu) return std::nullopt;
    // A name without a readable start time still counts; its start is then empty and WriterGone
    // goes by the id alone.
    return TempFileWriter{static_cast<unsigned long>(*id), NumberBefore(name, '-')};
}

#ifdef _WIN32

std::uint64_t ProcessStart(unsigned long id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) return 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool known = GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    if (!known) return 0;
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Failing to open the process for another reason, such as denied access, does not count as gone. A
// start time that cannot be read (0) does not either, so a doubtful case keeps the writer alive.
bool WriterGone(const TempFileWriter& writer) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, writer.id);
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    CloseHandle(process);
    const std::uint64_t start = ProcessStart(writer.id);
    return writer.start && start != 0 && start != *writer.start;
}

#else

std::uint64_t ProcessStart(unsigned long id) {
    // The 22nd field of its status line, in clock ticks since the system started; the name
    // before it, in parentheses, may hold spaces and parentheses of its own.
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The last ")" ends the name, whatever the name holds: in "7 (a) b) S 1" the fields go on at
    // "S".
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return 0;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    // Counting starts at 3 because the id and the name, fields 1 and 2, lie before the cut.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}

bool WriterGone(const TempFileWriter& writer) {
    // Signal 0 sends nothing and only checks. EPERM means the process exists under another user,
    // so only ESRCH counts as gone.
    if (kill(static_cast<pid_t>(writer.id), 0) != 0 && errno == ESRCH) return true;
    const std::uint64_t start = ProcessStart(writer.id);
    return writer.start && start != 0 && start != *writer.start;
}

#endif

}  // namespace tavelin
