// The dictionary's file: UTF-8 (UTF-16 after its byte-order mark too), one entry a line, the
// Korean text, a tab and its spelling ("아이유<TAB>IU"); lines that start with "#", and blank
// ones, are no entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"
#include "romanize/names.h"

namespace tavelin {

struct DictionaryFile {
    FixedSpellings entries;
    // Numbered from 1: no tab, an empty side, or a spelling with a character no file name can
    // hold (/ \ or a control character).
    std::vector<std::size_t> bad_lines;
};

DictionaryFile ParseDictionary(std::string_view text);
// The entries as such a file, with a comment line that says how to read it.
std::string DictionaryText(const FixedSpellings& entries);
// The file at path (CP949).
Result<DictionaryFile> ReadDictionary(const std::string& path);

}  // namespace tavelin
