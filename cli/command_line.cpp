#include "cli/command_line.h"

#include <charconv>
#include <cstdio>

#include "platform/locale_text.h"

namespace tavelin::cli {

void PrintError(std::string_view message) {
    std::fprintf(stderr, "tavelin-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

std::optional<unsigned> ParseStyle(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void PrintLine(std::string_view cp949) {
    const std::string text = Cp949ToLocale(cp949);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace tavelin::cli
