#include "os/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tavelin {

unsigned long CurrentProcess() { return static_cast<unsigned long>(getpid()); }

std::uint64_t ProcessStart(unsigned long id) {
    // The 22nd field of its status line, in clock ticks since the system started; the name
    // before it, in parentheses, may hold spaces and parentheses of its own.
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return 0;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}

bool NoProcessHas(unsigned long id) {
    return kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

void FailWritesToClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace tavelin
