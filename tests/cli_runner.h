// Runs the built tavelin-cli as a whole process, the way a user or a script does.
#pragma once

#include <sys/types.h>

#include <string>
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

// Starts the built tavelin-cli with its output thrown away and returns at once; the caller
// waits for it (waitpid).
pid_t StartCli(const std::vector<std::string>& args);

}  // namespace tavelin::test
