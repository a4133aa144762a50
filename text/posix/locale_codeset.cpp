/*
 * Finds the locale's encoding and converts text between a codeset and UTF-16 through iconv. A
 * codeset of nullptr stands for UTF-8. Both conversions run through one loop and use UTF-16 in the
 * machine's own byte order, so units are copied without swapping.
 */
#include "text/locale_codeset.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <cerrno>

#include "text/posix/iconv_handle.h"

namespace tavelin {
namespace {

const char* NonUtf8Codeset() {
    const char* codeset = nl_langinfo(CODESET);
    // ASCII, also under the name glibc gives it in the C locale, counts as UTF-8 because its bytes
    // mean the same there.
    if (codeset == nullptr || *codeset == '\0' || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 ||
        strcasecmp(codeset, "ASCII") == 0 || strcasecmp(codeset, "UTF-8") == 0) {
        return nullptr;  // UTF-8
    }
    return codeset;
}

// Strict conversion through iconv; nullopt on any byte it cannot convert.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    const IconvHandle cd(to, from);
    if (!cd.valid()) return std::nullopt;
    std::string result;
    char* in_ptr = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char buffer[1024];
    while (in_left > 0) {
        char* out_ptr = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t done = iconv(cd.get(), &in_ptr, &in_left, &out_ptr, &out_left);
        // Kept before the error check: on E2BIG the buffer is merely full and the loop goes on.
        // 1,000 ASCII bytes make 2,000 bytes of UTF-16, taken in passes of 1024 and 976.
        result.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
    }
    return result;
}

std::u16string BytesToUtf16(const std::string& bytes) {
    std::u16string result(bytes.size() / sizeof(char16_t), u'\0');
    bytes.copy(reinterpret_cast<char*>(result.data()), result.size() * sizeof(char16_t));
    return result;
}

}  // namespace

// Read once: the program sets its locale at start.
const char* LocaleCodeset() {
    // The name is copied because a later setlocale may overwrite what nl_langinfo returned; an
    // empty string stands for nullptr.
    static const std::string codeset = [] {
        const char* name = NonUtf8Codeset();
        return std::string(name ? name : "");
    }();
    return codeset.empty() ? nullptr : codeset.c_str();
}

const char* InputCodeset() { return LocaleCodeset(); }

unsigned InputCodePage() { return 0; }

bool InputUtf8WhereValid() { return false; }  // the locale says how input is encoded

bool WriteLocaleText(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::optional<std::u16string> CodesetToUtf16(const char* codeset, std::string_view text) {
    const std::optional<std::string> bytes = Convert(kUtf16Native, codeset, text);
    if (!bytes) return std::nullopt;
    return BytesToUtf16(*bytes);
}

std::optional<std::string> Utf16ToCodeset(const char* codeset, std::u16string_view text) {
    // The suffix lets iconv put a similar character for one the codeset lacks, where it knows one,
    // instead of failing.
    const std::string target = std::string(codeset) + "//TRANSLIT";
    return Convert(target.c_str(), kUtf16Native,
                   std::string_view(reinterpret_cast<const char*>(text.data()),
                                    text.size() * sizeof(char16_t)));
}

bool SystemLanguageIsKorean() { return false; }  // the locale's variables say it all here

}  // namespace tavelin
