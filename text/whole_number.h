// Numbers written in text, such as a command line's option or a tag's field.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace tavelin {

// The number that the whole of text writes in decimal, as std::from_chars reads a Number;
// nothing when text is empty, holds anything more, or the number does not fit.
template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tavelin
