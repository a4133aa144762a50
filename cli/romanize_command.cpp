#include "cli/romanize_command.h"

#include <iostream>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "engine/romanizer.h"
#include "platform/locale_text.h"

namespace tavelin::cli {
namespace {

bool RomanizeAndPrint(std::string_view input, unsigned style, std::string_view where) {
    std::optional<std::string> text = LocaleToCp949(input);
    if (!text) {
        PrintError(std::string(where) + " is not valid text in the locale's encoding");
        return false;
    }
    PrintLine(RomanizeText(*text, style));
    return true;
}

}  // namespace

int RunRomanize(int argc, char** argv) {
    std::optional<unsigned> style;
    std::string options_path = DefaultOptionsPath();
    const OptionSpec specs[] = {
        {"style", "a number",
         [&](std::string_view value) -> std::optional<std::string> {
             style = ParseStyle(value);
             if (!style) return "needs a number, not \"" + std::string(value) + "\"";
             return std::nullopt;
         }},
        OptionsFileSpec(options_path),
    };
    const std::optional<int> first_text = ParseOptions(argc, argv, specs);
    if (!first_text) return kExitUsage;

    const COptions options = LoadOptions(options_path);
    const unsigned flags = style.value_or(options.GetStyleFlags());

    bool ok = true;
    if (*first_text < argc) {
        for (int i = *first_text; i < argc && ok; ++i) {
            ok =
                RomanizeAndPrint(argv[i], flags, "argument " + std::to_string(i - *first_text + 1));
        }
    } else {
        std::ios::sync_with_stdio(false);
        std::string line;
        for (long number = 1; ok && std::getline(std::cin, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ok = RomanizeAndPrint(line, flags, "line " + std::to_string(number));
        }
    }
    std::fflush(stdout);
    return ok ? kExitOk : kExitFailed;
}

}  // namespace tavelin::cli
