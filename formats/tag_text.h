// What the tag steps of every format share for texts: Unicode texts romanized, and the line
// each text gives the log.
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

// A UTF-8 text romanized: Hangul and Hanja spelled, every other character as it was. shown: the
// text as the log shows it (Hanja read as Hangul), CP949.
std::string RomanizeUtf8(std::string_view utf8, unsigned style, std::string* shown = nullptr);
// The same for UTF-16 text; a lone surrogate comes back as itself.
std::u16string RomanizeUtf16(std::u16string_view utf16, unsigned style,
                             std::string* shown = nullptr);

// "<format> tag <field> : <text> --> <romanized>", in CP949 as its parts are.
std::string TagLine(std::string_view format, std::string_view field, std::string_view text,
                    std::string_view romanized);

}  // namespace tavelin
