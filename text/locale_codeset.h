// The encoding and language of the user's system, for locale_text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// The codeset of the user's locale, or nullptr when it is UTF-8 (a C or POSIX locale counts
// as UTF-8; so do Windows consoles, which take UTF-8 since Windows 10).
const char* LocaleCodeset();

// The codeset of text piped or typed into the program, nullptr for UTF-8: the locale's; on
// Windows the code page the console took input in as the program started (CP949 on Korean
// Windows), which the program sets to UTF-8 for its run and gives back at its end.
const char* InputCodeset();

// Strict conversions of a codeset's text; nullopt on what cannot be converted.
std::optional<std::u16string> CodesetToUtf16(const char* codeset, std::string_view text);
// Characters the codeset lacks become their nearest look-alikes.
std::optional<std::string> Utf16ToCodeset(const char* codeset, std::u16string_view text);

// Whether the system itself is set up in Korean, for when no locale variable is set.
bool SystemLanguageIsKorean();

}  // namespace tavelin
