// Runs the built tavelin-cli as a whole process, the way a user or a script does.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::test {

struct CliResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                 const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"});

// The same with a copy of the program at another place.
CliResult RunCliAt(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input = "",
                   const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"});

// The lines of a program's output, without their line ends.
std::vector<std::string> OutputLines(const std::string& output);

// Runs the built tavelin-cli held for a second in the middle of its first copy of a source of
// at least hold_size bytes (tests/slow_copy.cpp, preloaded): once that copy is under way, with
// its temporary file made, change() runs. mark: a path for the run to say so by.
CliResult RunCliHeldMidCopy(const std::vector<std::string>& args, std::size_t hold_size,
                            const std::filesystem::path& mark, const std::function<void()>& change);

// Starts the built tavelin-cli with its output thrown away and returns at once; the caller
// waits for it (waitpid).
pid_t StartCli(const std::vector<std::string>& args,
               const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"});

// The built tavelin-cli started with pipes to its standard input and from its standard output,
// for a test that feeds it as a person or another program would.
struct PipedCli {
    pid_t pid = -1;
    int in = -1;   // write here; close it to end the input
    int out = -1;  // read here
};
PipedCli StartPipedCli(const std::vector<std::string>& args);

// What the fd gives within the seconds given, up to and including `until`; less when it does
// not come.
std::string ReadUntil(int fd, std::string_view until, int seconds);

}  // namespace tavelin::test
