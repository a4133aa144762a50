/*
 * Turns a verb's arguments into settings and reports to the user in the locale's encoding. A verb
 * builds a table of options whose apply functions write into the verb's own variables, and
 * ParseOptions walks the arguments and calls them. The options file and the dictionary are read
 * afterwards, from the paths gathered that way, so the order of the options on the command line
 * does not matter to them. Paths are held in CP949 and converted back for messages.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>

#include "i18n/messages.h"
#include "os/program_folders.h"
#include "os/system_error.h"
#include "romanize/jamo_tables.h"
#include "settings/dictionary_file.h"
#include "settings/options_location.h"
#include "text/locale_codeset.h"
#include "text/locale_text.h"
#include "text/paths.h"
#include "text/utf8.h"
#include "text/whole_number.h"

namespace tavelin::cli {

void PrintError(std::string_view message) {
    // One write: a console shows a character split between two as two broken ones.
    std::string line = "tavelin-cli: ";
    line += message;
    line += '\n';
    WriteLocaleText(stderr, line);
}

// The translation is converted to the locale's encoding before the arguments go in, since they are
// in that encoding already and must not be converted twice. The views are copied into strings
// because "%s" needs a closing NUL, which a view does not promise.
std::string Said(const char* english, std::string_view first, std::string_view second) {
    return Formatted(Utf8ToLocale(Tr(english)).c_str(), std::string(first).c_str(),
                     std::string(second).c_str());
}

// With "--style 3 a.mp3" the option takes indexes 0 and 1 and the result is 2. The result equals
// argc when no operand follows, so callers must compare before using it.
std::optional<int> ParseOptions(int argc, char** argv, std::span<const CliOption> known_options) {
    int i = 0;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") return i + 1;
        // A single dash does not make an option: "-" or "-x" ends the options and is the first
        // operand.
        if (!arg.starts_with("--")) break;
        const auto option =
            std::find_if(known_options.begin(), known_options.end(),
                         [&](const CliOption& known) { return arg.substr(2) == known.name; });
        if (option == known_options.end()) {
            PrintError(Said("unknown option %s (see tavelin-cli --help)", arg));
            return std::nullopt;
        }
        std::string_view value;
        // The next argument is taken as the value whatever it looks like: "--out --sync" names a
        // folder "--sync".
        if (*option->value_name != '\0') {
            if (i + 1 >= argc) {
                PrintError(Said("%s needs %s", arg, Utf8ToLocale(Tr(option->value_name))));
                return std::nullopt;
            }
            value = argv[++i];
        }
        // apply takes effect at once, so options before a bad one have already changed the
        // caller's variables when nullopt is returned.
        if (const auto error = option->apply(value)) {
            PrintError(std::string(arg) + " " + *error);
            return std::nullopt;
        }
    }
    return i;
}

std::optional<unsigned> ParseStyle(std::string_view text) { return WholeNumber<unsigned>(text); }

std::string DefaultOptionsPath() { return OptionsFilePath(ProgramFolder()); }

// The option keeps a reference to path, which must outlive it; the same holds for the other option
// makers here.
CliOption OptionsFileOption(std::string& path) {
    return {"options", N_("a path"), [&path](std::string_view value) -> std::optional<std::string> {
                path = SystemNameToCp949(value);
                return std::nullopt;
            }};
}

CliOption StyleOption(std::optional<unsigned>& style) {
    return {"style", N_("a number"), [&style](std::string_view value) -> std::optional<std::string> {
                style = ParseStyle(value);
                if (!style) return Said("needs a number, not \"%s\"", value);
                return std::nullopt;
            }};
}

// Returns usable options in every case. A failure without a reason in why is passed over in
// silence; otherwise read tells a file that gave nothing from one that broke off partway.
COptions LoadOptions(const std::string& path) {
    COptions options;
    std::string why;
    std::string read;
    if (!options.Load(path, &why, &read) && !why.empty()) {
        if (read.empty()) {
            PrintError(Said("the options file %s was not read (%s): the built-in options apply",
                            Cp949ToSystemName(path), Utf8ToLocale(why)));
        } else {
            PrintError(
                Said("the options file %s breaks off: %s were read, the built-in "
                     "options apply to the rest",
                     Cp949ToSystemName(path), Utf8ToLocale(read)));
        }
    }
    return options;
}

CliOption DictionaryOption(std::optional<std::string>& path) {
    return {"dictionary", N_("a file"),
            [&path](std::string_view value) -> std::optional<std::string> {
                path = SystemNameToCp949(value);
                return std::nullopt;
            }};
}

// options is changed only once the file has been read, so a failure leaves its dictionary as it
// was. Bad lines are reported one by one and do not make the result false.
bool UseDictionary(const std::string& path, COptions& options) {
    Result<DictionaryFile> file = ReadDictionary(path);
    if (!file) {
        PrintError(Said("the dictionary %s cannot be read (%s)", Cp949ToSystemName(path),
                        Cp949ToLocale(SystemErrorText(file.error().code))));
        return false;
    }
    for (const std::size_t line : file->bad_lines) {
        PrintError(Said("the dictionary %s, line %s: no Korean text, tab and spelling; left out",
                        Cp949ToSystemName(path), std::to_string(line)));
    }
    options.dictionary = std::move(file->entries);
    return true;
}

}  // namespace tavelin::cli
