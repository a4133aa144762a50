#include <cstdio>
#include <string_view>

#include "i18n/messages.h"
#include "os/program_arguments.h"
#include "ui/tavelin_app.h"

wxIMPLEMENT_APP_NO_MAIN(tavelin::CTavelinApp);

int main(int argc, char** argv) {
    // Help needs no window, and no display.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            tavelin::WriteToTheStartingConsole();
            tavelin::PrintUtf8(tavelin::Tr(tavelin::kWindowProgramHelp), stdout);
#ifdef __WXMSW__
            tavelin::PrintUtf8(tavelin::Tr(tavelin::kExplorerHelp), stdout);
#endif
            return 0;
        }
    }
    // Windows' narrow arguments hold only the ANSI code page's characters: a Korean name given
    // by Explorer's "Open with" would reach the list as question marks.
    if (std::optional<std::vector<std::wstring>> wide = tavelin::WideProgramArguments()) {
        std::vector<wchar_t*> pointers;
        for (std::wstring& argument : *wide) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        int count = static_cast<int>(wide->size());
        return wxEntry(count, pointers.data());
    }
    return wxEntry(argc, argv);
}
