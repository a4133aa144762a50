#include "platform/locale_codeset.h"

#include <windows.h>

namespace tavelin {

// The programs set their consoles to UTF-8 as they start (see ProgramArguments).
const char* LocaleCodeset() { return nullptr; }

std::optional<std::u16string> CodesetToUtf16(const char*, std::string_view) { return std::nullopt; }

std::optional<std::string> Utf16ToCodeset(const char*, std::u16string_view) { return std::nullopt; }

bool SystemLanguageIsKorean() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN; }

}  // namespace tavelin
