#include "os/console.h"

#include <unistd.h>

#include <cerrno>

namespace tavelin {

bool InputIsConsole() { return false; }

std::optional<std::size_t> ReadStandardInput(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return std::nullopt;
    }
}

// A terminal stays open after the program: there is nothing to wait for.
ConsoleFacts ThisConsole() { return {}; }

void WaitForKeyWhereConsoleCloses(std::string_view /*prompt*/) {}

}  // namespace tavelin
