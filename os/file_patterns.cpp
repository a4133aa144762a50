/*
 * Decides whether a file name fits a wildcard pattern. Both are first turned from UTF-16 into
 * whole characters, so that "?" takes a surrogate pair as one, and then compared in a single loop
 * that backtracks without recursion.
 */
#include "os/file_patterns.h"

namespace tavelin {
namespace {

// The characters of UTF-16 text, a pair of surrogates one.
std::u32string Characters(std::u16string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
        // partner is kept as a character of its own.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            characters +=
                static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else {
            characters += unit;
        }
    }
    return characters;
}

// "*" and "?" alone; a "*" that fails takes one character more, from the last "*" only (an
// earlier one could gain nothing by it).
bool Matches(std::u32string_view pattern, std::u32string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t star = std::u32string_view::npos, star_name = 0;
    while (n < name.size()) {
        // Tested before equality, or a "*" in the name itself would use up the pattern's.
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            star_name = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::u32string_view::npos) {
            // "*ab" on "aab": "b" fails at the second "a", so the star takes the first and "ab" is
            // tried from there.
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

}  // namespace

bool WildcardMatches(std::u16string_view pattern, std::u16string_view name) {
    const std::u32string pattern_characters = Characters(pattern);
    const std::u32string name_characters = Characters(name);
    if (Matches(pattern_characters, name_characters)) return true;
    const std::u32string_view without_extension(pattern_characters);
    // "a.*" on "a" fails at the dot above; here "a" alone matches.
    return without_extension.ends_with(U".*") &&
           Matches(without_extension.substr(0, without_extension.size() - 2), name_characters);
}

}  // namespace tavelin
