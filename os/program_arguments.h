// What a program is started with.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavelin {

// The program's arguments, argv[0] first, as UTF-8. On Windows they come from the wide
// command line (the narrow one holds only the ANSI code page's characters), and the console
// is set to take the terminal's escape sequences until the program ends (its code pages stay
// as they are: text goes to and from it as UTF-16).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The arguments as Windows holds them, UTF-16 from its wide command line, for a window
// framework that takes them so; nothing where the system holds them as bytes.
std::optional<std::vector<std::wstring>> WideProgramArguments();

// A window program has no console of its own on Windows: what it writes then goes to the
// console it was started from, unless its output was redirected. Elsewhere nothing changes.
void WriteToTheStartingConsole();

}  // namespace tavelin
