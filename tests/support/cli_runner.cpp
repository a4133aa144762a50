/*
 * Starts programs with fork and execve and talks to them over pipes. RunCliAt does the full round:
 * it feeds input, collects both outputs in one poll loop and then reaps the child; RunCli and
 * RunCliHeldMidCopy build on it. StartCli and StartPipedCli return while the child still runs,
 * which leaves waitpid, and any pipe ends, to the caller. A child that cannot exec ends with 127,
 * so that failure arrives as an exit code, whereas a failed pipe, fork or poll throws.
 */
#include "tests/support/cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <stdexcept>

namespace tavelin::test {
namespace {

// Call it straight after the system call, before anything else can change errno.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& input,
                 const std::vector<std::string>& env) {
    return RunCliAt(TAVELIN_CLI_PATH, args, input, env);
}

std::vector<std::string> OutputLines(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < output.size();) {
        // With no line end left, end is npos and substr stops at the end of the output. "a\n\nb\n"
        // gives "a", "" and "b": empty lines count, but the final line end starts no further one.
        const std::size_t end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

CliResult RunCliHeldMidCopy(const std::vector<std::string>& args, std::size_t hold_size,
                            const std::filesystem::path& mark,
                            const std::function<void()>& change) {
    // The run needs its own thread because RunCli blocks until the program ends. The references it
    // captures stay valid even if change() throws, as the future's destructor waits for the run.
    std::future<CliResult> run = std::async(std::launch::async, [&] {
        return RunCli(args, "",
                      {"LC_ALL=C.UTF-8", "LD_PRELOAD=" TAVELIN_SLOW_COPY_PATH,
                       "TAVELIN_TEST_COPY_MARK=" + mark.string(), "TAVELIN_TEST_COPY_DELAY_MS=1000",
                       "TAVELIN_TEST_COPY_HOLD_SIZE=" + std::to_string(hold_size),
                       // A sanitizer build's runtime is not the first library then.
                       "ASAN_OPTIONS=verify_asan_link_order=0"});
    });
    // Waits up to about ten seconds (1000 times 10 ms). The mark must not exist beforehand, or
    // change() would run too early; if it never appears, change() is skipped and the result is
    // still returned.
    for (int waited = 0; !std::filesystem::exists(mark) && waited < 1000; ++waited) usleep(10'000);
    if (std::filesystem::exists(mark)) change();
    return run.get();
}

CliResult RunCliAt(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input, const std::vector<std::string>& env) {
    int in[2], out[2], err[2];
    Check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must drop its own copy of in[1], or it would never see the end of its input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        // _exit, not exit: the child must not flush buffers or run exit handlers copied from the
        // test process.
        _exit(127);
    }
    // While the parent held the write ends of the outputs, its reads would never reach end of
    // file.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    CliResult result;
    std::size_t written = 0;
    if (input.empty()) close(in[1]);
    // Input goes in as the program takes it, while its output is read: a program that writes
    // as it reads would otherwise wait on a full output pipe while this waits on its input.
    if (!input.empty()) fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
    // A program that stops before it has read all its input closes the pipe: EPIPE, not the
    // end of the test.
    signal(SIGPIPE, SIG_IGN);
    bool in_open = !input.empty();
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int open_outputs = 2;
    // Runs until both outputs reach end of file, not until the program exits; whatever else
    // inherited them keeps the loop going.
    while (open_outputs > 0) {
        // The input pipe is last in fds, so a count of 2 leaves it out once it is closed.
        Check(poll(fds, in_open ? 3 : 2, -1) >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            // A closed output may report POLLHUP alone; the read then returns 0 and the slot is
            // retired with fd -1, which poll skips.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_outputs;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        // POLLERR means the reading end is gone: the write fails with EPIPE and the input is
        // closed below.
        if (in_open && (fds[2].revents & (POLLOUT | POLLERR))) {
            const ssize_t n = write(in[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // EAGAIN only means the pipe is full, so the rest waits for the next round.
            if ((n < 0 && errno != EAGAIN) || n == 0 || written == input.size()) {
                close(in[1]);
                in_open = false;
            }
        }
    }
    // Outputs can close with input left over; a program still reading it would keep waitpid from
    // returning.
    if (in_open) close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed by a signal gets 128 plus its number, as in a shell: SIGKILL (9) gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

pid_t StartCli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    Check(pid >= 0, "fork");
    if (pid == 0) {
        // Opened for reading and writing, as it stands in for standard input as well as both
        // outputs.
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
        std::vector<char*> argv{const_cast<char*>(TAVELIN_CLI_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(TAVELIN_CLI_PATH, argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

PipedCli StartPipedCli(const std::vector<std::string>& args) {
    int in[2], out[2];
    Check(pipe(in) == 0 && pipe(out) == 0, "pipe");
    PipedCli cli;
    cli.pid = fork();
    Check(cli.pid >= 0, "fork");
    // Standard error is not redirected, so the program's messages go where the test's own do.
    if (cli.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        std::vector<char*> argv{const_cast<char*>(TAVELIN_CLI_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        char locale[] = "LC_ALL=C.UTF-8";
        char* envp[] = {locale, nullptr};
        execve(TAVELIN_CLI_PATH, argv.data(), envp);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // Both descriptors now belong to the caller, who closes them.
    cli.in = in[1];
    cli.out = out[0];
    return cli;
}

std::string ReadUntil(int fd, std::string_view until, int seconds) {
    std::string read_so_far;
    pollfd ready{fd, POLLIN, 0};
    // The whole text is searched each time, since `until` may be split over two reads. A timeout
    // or end of file returns what has come so far.
    while (read_so_far.find(until) == std::string::npos && poll(&ready, 1, seconds * 1000) > 0) {
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        read_so_far.append(buffer, static_cast<std::size_t>(n));
    }
    return read_so_far;
}

}  // namespace tavelin::test
