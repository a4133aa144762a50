/*
 * Takes the arguments from the wide command line, so characters outside the ANSI code page
 * survive, and connects output to the parent's console where there is one.
 */
#include "os/program_arguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "text/windows/console.h"
#include "text/utf8.h"

namespace tavelin {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    PrepareConsole();
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // Falls back to the narrow arguments when Windows cannot split the line.
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const std::wstring_view argument = wide[i];
        arguments.push_back(Utf16ToUtf8(std::u16string(argument.begin(), argument.end())));
    }
    // The array and its strings are one block, freed once, after the copies are made.
    LocalFree(wide);
    return arguments;
}

std::optional<std::vector<std::wstring>> WideProgramArguments() {
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::nullopt;
    std::vector<std::wstring> arguments(wide, wide + count);
    LocalFree(wide);
    return arguments;
}

void WriteToTheStartingConsole() {
    // Output that is already redirected has a handle and is left alone.
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
    }
}

}  // namespace tavelin
