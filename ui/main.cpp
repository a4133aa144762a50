#include <cstdio>
#include <string_view>

#include "ui/tavelin_app.h"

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
    return wxEntry(argc, argv);
}
