// Small helpers shared by the verbs of tavelin-cli.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include <string>
#include <string_view>
#include "settings/options.h"

namespace tavelin::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// One option of a verb: "--name VALUE" when value_name is set, else the flag "--name".
// apply returns an error message, or nothing when the value is good.
struct CliOption {
    std::string_view name;
    const char* value_name;  // a literal marked for the catalog; "" for a flag
    std::function<std::optional<std::string>(std::string_view value)> apply;
};

// Reads the options in front of the verb's operands ("--" ends them). Returns the index of
// the first operand, or nullopt after printing what was wrong.
std::optional<int> ParseOptions(int argc, char** argv, std::span<const CliOption> known_options);

// The program's own words in the locale's encoding: english, a literal with up to two "%s",
// translated, with first and second (in the locale's encoding) in their places.
std::string Said(const char* english, std::string_view first = {}, std::string_view second = {});

// Prints "tavelin-cli: message" on standard error.
void PrintError(std::string_view message);

// A style flag word given as a decimal number, or nullopt.
std::optional<unsigned> ParseStyle(std::string_view text);

// The options file in the program's folder, or the one given with --options.
std::string DefaultOptionsPath();

// "--options PATH": a file-system name, stored as CP949.
CliOption OptionsFileOption(std::string& path);

// "--style N": the style flag word.
CliOption StyleOption(std::optional<unsigned>& style);

// Loads the options file at path (CP949), saying on standard error what it could not read.
COptions LoadOptions(const std::string& path);

// "--dictionary FILE": a dictionary file for this run, instead of the options' dictionary.
CliOption DictionaryOption(std::optional<std::string>& path);

// Gives options the dictionary of the file at path (CP949), saying on standard error which
// lines are no entries. False, said so, when the file cannot be read.
bool UseDictionary(const std::string& path, COptions& options);

}  // namespace tavelin::cli
