/*
 * Forks, drops root in the child, runs the check there and reads its answer from the exit status.
 */
#include "tests/support/unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace tavelin::test {
namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

bool RunUnprivileged(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The group goes first: after setuid the child may no longer change it.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tavelin::test
