#include "cli/romanize_command.h"

#include <iostream>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "engine/romanizer.h"
#include "platform/locale_text.h"

namespace tavelin::cli {
namespace {

// The switches' defaults: capitals at words and syllables, no hyphens.
constexpr unsigned kDefaultStyle = STYLE_WORD_CAP | STYLE_SYLLABLE_CAP;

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
    unsigned style = kDefaultStyle;
    int first_text = argc;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            first_text = i + 1;
            break;
        } else if (arg == "--style") {
            if (i + 1 >= argc) {
                PrintError("--style needs a number");
                return kExitUsage;
            }
            const auto parsed = ParseStyle(argv[++i]);
            if (!parsed) {
                PrintError("--style needs a number, not \"" + std::string(argv[i]) + "\"");
                return kExitUsage;
            }
            style = *parsed;
        } else if (arg.starts_with("--")) {
            PrintError("unknown option " + std::string(arg) + " (see tavelin-cli --help)");
            return kExitUsage;
        } else {
            first_text = i;
            break;
        }
    }

    bool ok = true;
    if (first_text < argc) {
        for (int i = first_text; i < argc && ok; ++i) {
            ok = RomanizeAndPrint(argv[i], style, "argument " + std::to_string(i - first_text + 1));
        }
    } else {
        std::ios::sync_with_stdio(false);
        std::string line;
        for (long number = 1; ok && std::getline(std::cin, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ok = RomanizeAndPrint(line, style, "line " + std::to_string(number));
        }
    }
    std::fflush(stdout);
    return ok ? kExitOk : kExitFailed;
}

}  // namespace tavelin::cli
