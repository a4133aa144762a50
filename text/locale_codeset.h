// The encoding and language of the user's system, for locale_text.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// The codeset of the user's locale, or nullptr when it is UTF-8 (a C or POSIX locale counts
// as UTF-8; so do Windows consoles, which take UTF-8 since Windows 10).
const char* LocaleCodeset();

// The codeset of text piped or typed into the program, nullptr for UTF-8: the locale's; on
// Windows the console's input code page (CP949 on Korean Windows), or without a console the
// system's ANSI code page: what cmd's pipes and Notepad's "ANSI" files hold. (Text typed into a
// Windows console comes as UTF-8 whatever its code page: see os/console.h.)
const char* InputCodeset();

// That code page, on Windows (949 on Korean Windows); 0 where the locale says it all.
unsigned InputCodePage();

// Whether input that is valid UTF-8 is read as UTF-8 whatever InputCodeset says, and only the
// rest in InputCodeset: on Windows, where programs write UTF-8 and the code page alike into
// pipes and files (and CP949 text is almost never valid UTF-8); not where the locale says it.
bool InputUtf8WhereValid();

// Writes text in the locale's encoding to stream, whole; false when it could not (errno set).
// A Windows console takes it as UTF-16, through the console itself: no code page holds every
// character, and a write that splits one would garble it.
bool WriteLocaleText(std::FILE* stream, std::string_view text);

// Strict conversions of a codeset's text; nullopt on what cannot be converted.
std::optional<std::u16string> CodesetToUtf16(const char* codeset, std::string_view text);
// Characters the codeset lacks become their nearest look-alikes.
std::optional<std::string> Utf16ToCodeset(const char* codeset, std::u16string_view text);

// Whether the system itself is set up in Korean, for when no locale variable is set.
bool SystemLanguageIsKorean();

}  // namespace tavelin
