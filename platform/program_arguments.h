// What a program is started with.
#pragma once

#include <string>
#include <vector>

namespace tavelin {

// The program's arguments, argv[0] first, as UTF-8. On Windows they come from the wide
// command line (the narrow one holds only the ANSI code page's characters), and the console
// is set to read and write UTF-8 and to take the terminal's escape sequences.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace tavelin
