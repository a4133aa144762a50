/*
 * Copies the arguments unchanged into strings the caller owns.
 */
#include "platform/program_arguments.h"

namespace tavelin {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace tavelin
