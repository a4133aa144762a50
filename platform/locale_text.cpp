/*
 * Converts text between the locale's codeset and CP949, and picks the user's language from the
 * environment. The conversions first ask LocaleCodeset: nullptr sends the text through the UTF-8
 * functions, a name sends it through iconv with UTF-16 as the middle step. That answer is kept
 * from its first use, so the locale must be set before the first conversion. Reading locale text
 * is strict and can fail; writing it puts "?" or a fallback in place of what does not fit.
 */
#include "platform/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp949.h"
#include "platform/iconv_handle.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

// ASCII is a subset of UTF-8, so a plain C locale, which glibc reports as ANSI_X3.4-1968, takes
// the UTF-8 path too.
const char* NonUtf8Codeset() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0' || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 ||
        strcasecmp(codeset, "ASCII") == 0 || strcasecmp(codeset, "UTF-8") == 0) {
        return nullptr;  // UTF-8
    }
    return codeset;
}

// The locale's codeset, or nullptr for UTF-8. Read once: the program sets its locale at start.
const char* LocaleCodeset() {
    static const std::string codeset = [] {
        const char* name = NonUtf8Codeset();
        // Copied, because a later nl_langinfo or setlocale call may overwrite the string it
        // returned.
        return std::string(name ? name : "");
    }();
    return codeset.empty() ? nullptr : codeset.c_str();
}

// Strict conversion through iconv; nullopt on any byte it cannot convert.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    const IconvHandle cd(to, from);
    if (!cd.valid()) return std::nullopt;
    std::string result;
    char* in_ptr = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char buffer[1024];
    bool ok = true;
    while (in_left > 0) {
        char* out_ptr = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t done = iconv(cd.get(), &in_ptr, &in_left, &out_ptr, &out_left);
        result.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
        // E2BIG only means that the buffer is full: iconv has moved in_ptr and in_left past what
        // it converted, so the next pass goes on from there. 3000 bytes of output take at least
        // three passes. Other errors end the conversion.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (!ok) return std::nullopt;
    return result;
}

// Copies the bytes instead of casting the pointer, as a string's bytes need not be aligned for
// char16_t. The division drops an odd last byte.
std::u16string BytesToUtf16(const std::string& bytes) {
    std::u16string result(bytes.size() / sizeof(char16_t), u'\0');
    bytes.copy(reinterpret_cast<char*>(result.data()), result.size() * sizeof(char16_t));
    return result;
}

}  // namespace

std::optional<std::string> LocaleToCp949(std::string_view text) {
    const char* codeset = LocaleCodeset();
    if (codeset == nullptr) {
        bool valid = false;
        std::string converted = Utf8ToCp949(text, kCarried, &valid);
        if (!valid) return std::nullopt;
        return converted;
    }
    auto wide = Convert(kUtf16Native, codeset, text);
    if (!wide) return std::nullopt;
    return Utf16ToCp949(BytesToUtf16(*wide), kCarried);
}

Language UserLanguage() {
    // As gettext chooses, but without needing the locale to be installed.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value).starts_with("ko") ? Language::kKorean : Language::kEnglish;
    }
    return Language::kEnglish;
}

// On failure text keeps its old value when the locale has a codeset of its own, but may already be
// overwritten when it is UTF-8; use it only after true.
bool LocaleToCp949(std::string_view locale_text, std::string& text) {
    if (LocaleCodeset() != nullptr) {
        std::optional<std::string> converted = LocaleToCp949(locale_text);
        if (!converted) return false;
        text = std::move(*converted);
        return true;
    }
    bool valid = false;
    // The converter uses text as its buffer, which may be longer than the result; resizing to the
    // returned view's length cuts off the rest.
    text.resize(Utf8ToCp949(locale_text, kCarried, text, &valid).size());
    return valid;
}

std::string_view Cp949ToLocale(std::string_view text, std::string& buffer) {
    if (LocaleCodeset() == nullptr) return Cp949ToUtf8Text(text, buffer);
    buffer = Cp949ToLocale(text);
    return buffer;
}

void PrintLocaleLine(std::string_view cp949) {
    std::string text = Cp949ToLocale(cp949);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string Cp949ToLocale(std::string_view text) {
    const char* codeset = LocaleCodeset();
    if (codeset == nullptr) return Cp949ToUtf8Text(text);
    std::u16string wide = Cp949ToUtf16(text);
    for (char16_t& unit : wide) {
        // An escaped byte is a lone surrogate, which iconv refuses as UTF-16; a single one would
        // make the whole conversion fail.
        if (unit >= kByteEscapeBase + 0x80 && unit <= kByteEscapeBase + 0xFF) unit = u'?';
    }
    std::string target = std::string(codeset) + "//TRANSLIT";
    auto converted = Convert(target.c_str(), kUtf16Native,
                             std::string_view(reinterpret_cast<const char*>(wide.data()),
                                              wide.size() * sizeof(char16_t)));
    return converted ? *converted : Utf16ToUtf8(wide);
}

}  // namespace tavelin
