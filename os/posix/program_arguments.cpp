/*
 * Copies argv into strings byte for byte; the other two calls have nothing to do here.
 */
#include "os/program_arguments.h"

namespace tavelin {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::optional<std::vector<std::wstring>> WideProgramArguments() { return std::nullopt; }

void WriteToTheStartingConsole() {}

}  // namespace tavelin
