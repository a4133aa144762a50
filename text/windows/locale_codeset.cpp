#include "text/locale_codeset.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "text/windows/console.h"

namespace tavelin {
namespace {

UINT original_input_page = 0;
UINT original_output_page = 0;

void RestoreConsoleCodePages() {
    if (original_output_page != 0) SetConsoleOutputCP(original_output_page);
    if (original_input_page != 0) SetConsoleCP(original_input_page);
}

// "CP949" -> 949; 0 for a name that is no code page.
UINT CodePageOf(const char* codeset) {
    if (codeset == nullptr || std::string_view(codeset).substr(0, 2) != "CP") return 0;
    return static_cast<UINT>(std::strtoul(codeset + 2, nullptr, 10));
}

}  // namespace

void UseUtf8Console() {
    original_input_page = GetConsoleCP();
    original_output_page = GetConsoleOutputCP();
    // cmd reads the rest of a batch file in the console's code page: it gets its own back.
    if (original_input_page != 0 || original_output_page != 0) std::atexit(RestoreConsoleCodePages);
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

void RestoreConsole() { RestoreConsoleCodePages(); }

// The consoles the programs write to are set to UTF-8 as they start (see UseUtf8Console).
const char* LocaleCodeset() { return nullptr; }

const char* InputCodeset() {
    // Without a console (started by another program with a pipe) the system's ANSI code page.
    const UINT page = original_input_page != 0 ? original_input_page : GetACP();
    if (page == CP_UTF8) return nullptr;
    static const std::string name = "CP" + std::to_string(page);
    return name.c_str();
}

std::optional<std::u16string> CodesetToUtf16(const char* codeset, std::string_view text) {
    const UINT page = CodePageOf(codeset);
    if (page == 0) return std::nullopt;
    if (text.empty()) return std::u16string();
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return std::u16string(wide.begin(), wide.end());
}

std::optional<std::string> Utf16ToCodeset(const char* codeset, std::u16string_view text) {
    const UINT page = CodePageOf(codeset);
    if (page == 0) return std::nullopt;
    if (text.empty()) return std::string();
    const std::wstring wide(text.begin(), text.end());
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(page, 0, wide.data(), size, converted.data(), length, nullptr, nullptr);
    return converted;
}

bool SystemLanguageIsKorean() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN; }

}  // namespace tavelin
