// Text in the user's locale encoding (terminal input and output) <-> CP949.
// A C or POSIX locale counts as UTF-8.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// nullopt when text is not valid in the locale's encoding.
std::optional<std::string> LocaleToCp949(std::string_view text);
// Text read from standard input, in InputCodeset's encoding (as UTF-8 where it is valid UTF-8,
// where InputUtf8WhereValid says so), or in UTF-8 where utf8 says so (a byte-order mark began
// the input, or it was typed into a Windows console); false when not valid.
bool InputToCp949(std::string_view input, std::string& text, bool utf8);
// Text to be read: a byte that is neither CP949 nor a carrier shows as "?".
std::string Cp949ToLocale(std::string_view text);
// The same into a buffer kept for the next call (see Room); the text is valid until then.
std::string_view Cp949ToLocale(std::string_view text, std::string& buffer);

enum class Language { kEnglish, kKorean };

// The language the user reads messages in: Korean when the locale's variables (LC_ALL,
// LC_MESSAGES, LANG, the first one set) name a Korean locale, English otherwise.
Language UserLanguage();

// Writes a CP949 line to standard output in the locale's encoding, with a line end (see
// WriteLocaleText); false when it could not be written.
bool PrintLocaleLine(std::string_view cp949);
// UTF-8 text (the program's own words) in the locale's encoding.
std::string Utf8ToLocale(std::string_view utf8);
// Writes it (see WriteLocaleText); false when it could not be written.
bool PrintUtf8(std::string_view utf8, std::FILE* stream);

}  // namespace tavelin
