#include "formats/tag_text.h"

#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin {

std::string RomanizeUtf8(std::string_view utf8, unsigned style, std::string* shown) {
    std::string text = Utf8ToCp949(utf8, kCarried);
    const std::string romanized = RomanizeText(text, style);
    if (shown != nullptr) *shown = std::move(text);
    return Cp949ToUtf8(romanized);
}

std::u16string RomanizeUtf16(std::u16string_view utf16, unsigned style, std::string* shown) {
    std::string text = Utf16ToCp949(utf16, kCarried);
    const std::string romanized = RomanizeText(text, style);
    if (shown != nullptr) *shown = std::move(text);
    return Cp949ToUtf16(romanized);
}

std::string TagLine(std::string_view format, std::string_view field, std::string_view text,
                    std::string_view romanized) {
    std::string line;
    line.reserve(format.size() + field.size() + text.size() + romanized.size() + 16);
    line.append(format).append(" tag ").append(field).append(" : ").append(text);
    return line.append(" --> ").append(romanized);
}

}  // namespace tavelin
