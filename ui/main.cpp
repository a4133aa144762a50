#include <cstdio>
#include <string_view>

#include "ui/tavelin_app.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

wxIMPLEMENT_APP_NO_MAIN(tavelin::CTavelinApp);

int main(int argc, char** argv) {
    // Help needs no window, and no display.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(tavelin::kWindowProgramHelp, stdout);
            return 0;
        }
    }
#ifdef _WIN32
    // The narrow arguments hold only the ANSI code page's characters: a Korean name given by
    // Explorer's "Open with" would reach the list as question marks.
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) return wxEntry(count, wide);
#endif
    return wxEntry(argc, argv);
}
