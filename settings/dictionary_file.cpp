/*
 * Turns dictionary text into entries and back. Reading caps the file's size, brings its bytes to
 * UTF-8 and takes them line by line; a bad line is noted by its number and the rest still load.
 * Writing gives the same tab-separated form and checks nothing.
 */
#include "settings/dictionary_file.h"

#include <algorithm>

#include "os/file_io.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// A dictionary of many thousand entries takes a few hundred KB.
constexpr std::size_t kLargestDictionaryFile = std::size_t{16} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace

// A file saved as "Unicode" (UTF-16, with its byte-order mark) as UTF-8.
std::string AsUtf8(std::string_view text) {
    const bool little = text.starts_with("\xFF\xFE");
    if (!little && !text.starts_with("\xFE\xFF")) return std::string(text);
    std::u16string wide;
    // Starts past the two mark bytes and drops an odd byte at the end. After FF FE, the bytes 41
    // 00 give 0x0041.
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        wide += static_cast<char16_t>(little ? b << 8 | a : a << 8 | b);
    }
    return Utf16ToUtf8(wide);
}

// A character no file name can hold, which a spelling would bring into the copies' names.
bool BreaksNames(std::string_view spelling) {
    return std::ranges::any_of(spelling, [](char c) {
        return c == '/' || c == '\\' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F;
    });
}

DictionaryFile ParseDictionary(std::string_view file_text) {
    const std::string utf8 = AsUtf8(file_text);
    std::string_view text = utf8;
    // Left in place, the mark would hide a leading # or join the first Korean text.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    DictionaryFile file;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline: npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        const std::string_view content = Trimmed(line);
        if (content.empty() || content.starts_with('#')) continue;
        const std::size_t tab = content.find('\t');
        // Without a tab both sides stay empty and the line is bad. The line is trimmed first, so a
        // tab at either end of it separates nothing.
        const std::string_view korean =
            Trimmed(content.substr(0, tab == std::string_view::npos ? 0 : tab));
        const std::string_view roman =
            tab == std::string_view::npos ? std::string_view() : Trimmed(content.substr(tab + 1));
        // A second tab within the spelling is a control character, so that line is bad too.
        if (korean.empty() || roman.empty() || BreaksNames(roman)) {
            file.bad_lines.push_back(number);
            continue;
        }
        file.entries.push_back({std::string(korean), std::string(roman)});
    }
    return file;
}

std::string DictionaryText(const FixedSpellings& entries) {
    std::string text = "# Korean<TAB>Roman\n";
    for (const FixedSpelling& entry : entries) text += entry.korean + '\t' + entry.roman + '\n';
    return text;
}

// Only a failed read is an error; a file of nothing but bad lines still succeeds.
Result<DictionaryFile> ReadDictionary(const std::string& path) {
    Result<std::string> text = ReadWholeFile(path, kLargestDictionaryFile);
    if (!text) return text.error();
    return ParseDictionary(*text);
}

}  // namespace tavelin
