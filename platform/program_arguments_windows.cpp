/*
 * Sets the console to UTF-8 and converts the process's wide command line, argument by argument. If
 * it cannot be split, argv is returned as it came.
 */
#include "platform/program_arguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/utf8.h"

namespace tavelin {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const std::wstring_view argument = wide[i];
        arguments.push_back(Utf16ToUtf8(std::u16string(argument.begin(), argument.end())));
    }
    // One block holds the array and its strings, so this comes after the last copy.
    LocalFree(wide);
    return arguments;
}

}  // namespace tavelin
