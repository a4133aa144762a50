#include <cstdio>
#include <string_view>

#include "platform/messages.h"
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
#ifdef _WIN32
            // A window program has no console of its own: unless its output was redirected,
            // the help goes to the console it was started from.
            if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS))
                std::freopen("CONOUT$", "w", stdout);
#endif
            tavelin::PrintUtf8(tavelin::Tr(tavelin::kWindowProgramHelp), stdout);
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
