/*
 * Takes text between CP949 and the encoding of the terminal or of standard input, by way of UTF-16
 * unless that encoding is UTF-8, which a null codeset stands for. Input is strict and reports
 * failure, while output falls back to UTF-8 when the codeset conversion fails. UserLanguage stands
 * apart: it picks the language of messages from the environment, then from the system.
 */
#include "text/locale_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/cp949.h"
#include "text/locale_codeset.h"
#include "text/utf8.h"

namespace tavelin {

namespace {

std::optional<std::string> CodesetToCp949(const char* codeset, std::string_view text) {
    if (codeset == nullptr) {
        bool valid = false;
        std::string converted = Utf8ToCp949(text, kCarried, &valid);
        if (!valid) return std::nullopt;
        return converted;
    }
    const std::optional<std::u16string> wide = CodesetToUtf16(codeset, text);
    if (!wide) return std::nullopt;
    return Utf16ToCp949(*wide, kCarried);
}

// Into text, whose buffer is kept for the next call.
bool CodesetToCp949(const char* codeset, std::string_view input, std::string& text) {
    if (codeset != nullptr) {
        std::optional<std::string> converted = CodesetToCp949(codeset, input);
        if (!converted) return false;
        text = std::move(*converted);
        return true;
    }
    bool valid = false;
    // text is written before valid is known, so it means something only when true is returned.
    text.resize(Utf8ToCp949(input, kCarried, text, &valid).size());
    return valid;
}

}  // namespace

std::optional<std::string> LocaleToCp949(std::string_view text) {
    return CodesetToCp949(LocaleCodeset(), text);
}

Language UserLanguage() {
    // As gettext chooses, but without needing the locale to be installed.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, but the first one with a value decides: LC_ALL=C
        // gives English even when LANG is ko_KR.UTF-8.
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value).starts_with("ko") ? Language::kKorean : Language::kEnglish;
    }
    return SystemLanguageIsKorean() ? Language::kKorean : Language::kEnglish;
}

bool InputToCp949(std::string_view input, std::string& text, bool utf8) {
    if (utf8) return CodesetToCp949(nullptr, input, text);
    // Valid UTF-8 first, where the system's programs write it beside the code page.
    if (InputUtf8WhereValid() && InputCodeset() != nullptr && CodesetToCp949(nullptr, input, text))
        return true;
    // A failed try as UTF-8 may have left its output in text; a successful conversion here
    // replaces it.
    return CodesetToCp949(InputCodeset(), input, text);
}

std::string_view Cp949ToLocale(std::string_view text, std::string& buffer) {
    if (LocaleCodeset() == nullptr) return Cp949ToUtf8Text(text, buffer);
    buffer = Cp949ToLocale(text);
    return buffer;
}

bool PrintLocaleLine(std::string_view cp949) {
    std::string text = Cp949ToLocale(cp949);
    text += '\n';
    return WriteLocaleText(stdout, text);
}

std::string Utf8ToLocale(std::string_view utf8) {
    const char* codeset = LocaleCodeset();
    std::optional<std::string> converted;
    if (codeset != nullptr) converted = Utf16ToCodeset(codeset, Utf8ToUtf16(utf8));
    // Without a codeset, or when the conversion fails, the UTF-8 goes out as it came.
    return converted ? std::move(*converted) : std::string(utf8);
}

bool PrintUtf8(std::string_view utf8, std::FILE* stream) {
    return WriteLocaleText(stream, Utf8ToLocale(utf8));
}

std::string Cp949ToLocale(std::string_view text) {
    const char* codeset = LocaleCodeset();
    if (codeset == nullptr) return Cp949ToUtf8Text(text);
    std::u16string wide = Cp949ToUtf16(text);
    // These units are lone surrogates, not characters, so they are replaced before the codeset
    // sees them. The UTF-8 branch has returned by now.
    for (char16_t& unit : wide) {
        if (unit >= kByteEscapeBase + 0x80 && unit <= kByteEscapeBase + 0xFF) unit = u'?';
    }
    const std::optional<std::string> converted = Utf16ToCodeset(codeset, wide);
    // The fallback converts wide, so its bytes already replaced by "?" stay so.
    return converted ? *converted : Utf16ToUtf8(wide);
}

}  // namespace tavelin
