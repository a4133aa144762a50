/*
 * Turns a verb's arguments into settings. ParseOptions matches each leading argument against the
 * caller's table and hands its value to that entry's apply, which writes through a reference into
 * the caller's variable and may answer with an error text. LoadOptions takes the path gathered
 * that way, so it belongs after parsing; when the file cannot be read it goes on with the built-in
 * options.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>

#include "engine/jamo_tables.h"
#include "platform/folders.h"
#include "platform/locale_text.h"
#include "platform/utf8.h"
#include "platform/whole_number.h"
#include "settings/options_location.h"

namespace tavelin::cli {

void PrintError(std::string_view message) {
    std::fprintf(stderr, "tavelin-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

std::optional<int> ParseOptions(int argc, char** argv, std::span<const CliOption> known_options) {
    int i = 0;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Whatever follows "--" is an operand, even with leading dashes.
        if (arg == "--") return i + 1;
        if (!arg.starts_with("--")) break;
        // The whole name must match, so "--style=3" is unknown; "--style 3" is the accepted form.
        const auto option =
            std::find_if(known_options.begin(), known_options.end(),
                         [&](const CliOption& known) { return arg.substr(2) == known.name; });
        if (option == known_options.end()) {
            PrintError("unknown option " + std::string(arg) + " (see tavelin-cli --help)");
            return std::nullopt;
        }
        std::string_view value;
        if (!option->value_name.empty()) {
            if (i + 1 >= argc) {
                PrintError(std::string(arg) + " needs " + std::string(option->value_name));
                return std::nullopt;
            }
            // The next argument is taken as it stands, even "--", and the extra step of i skips
            // it: for "--style 3 a" the result is 2.
            value = argv[++i];
        }
        if (const auto error = option->apply(value)) {
            PrintError(std::string(arg) + " " + *error);
            return std::nullopt;
        }
    }
    return i;
}

std::optional<unsigned> ParseStyle(std::string_view text) { return WholeNumber<unsigned>(text); }

std::string DefaultOptionsPath() { return OptionsFilePath(ProgramFolder()); }

CliOption OptionsFileOption(std::string& path) {
    // The lambda keeps a reference, so path must outlive the option.
    return {"options", "a path", [&path](std::string_view value) -> std::optional<std::string> {
                path = SystemNameToCp949(value);
                return std::nullopt;
            }};
}

CliOption StyleOption(std::optional<unsigned>& style) {
    return {"style", "a number", [&style](std::string_view value) -> std::optional<std::string> {
                style = ParseStyle(value);
                if (!style) return "needs a number, not \"" + std::string(value) + "\"";
                return std::nullopt;
            }};
}

COptions LoadOptions(const std::string& path) {
    COptions options;
    std::string why;
    // A failed load with an empty reason stays silent.
    if (!options.Load(path, &why) && !why.empty()) {
        PrintError("the options file " + Cp949ToSystemName(path) + " was not read (" + why +
                   "): the built-in options apply");
    }
    SetActiveTables(options.sound_1, options.sound_2, options.sound_3);
    return options;
}

}  // namespace tavelin::cli
