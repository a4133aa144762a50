// Small helpers shared by the verbs of tavelin-cli.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelin::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Prints "tavelin-cli: message" on standard error.
void PrintError(std::string_view message);

// A style flag word given as a decimal number, or nullopt.
std::optional<unsigned> ParseStyle(std::string_view text);

// Writes CP949 text to standard output in the locale's encoding, with a line end.
void PrintLine(std::string_view cp949);

}  // namespace tavelin::cli
