#include "settings/dictionary_file.h"

#include "os/file_io.h"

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

DictionaryFile ParseDictionary(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    DictionaryFile file;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        const std::string_view content = Trimmed(line);
        if (content.empty() || content.starts_with('#')) continue;
        const std::size_t tab = content.find('\t');
        const std::string_view korean =
            Trimmed(content.substr(0, tab == std::string_view::npos ? 0 : tab));
        const std::string_view roman =
            tab == std::string_view::npos ? std::string_view() : Trimmed(content.substr(tab + 1));
        if (korean.empty() || roman.empty()) {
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

Result<DictionaryFile> ReadDictionary(const std::string& path) {
    Result<std::string> text = ReadWholeFile(path, kLargestDictionaryFile);
    if (!text) return text.error();
    return ParseDictionary(*text);
}

}  // namespace tavelin
