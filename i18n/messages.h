// The program's own texts in the user's language. The texts in the code are English; the
// gettext catalog "tavelin" of a language (po/<language>.po, built into
// <LocaleFolder>/<language>/LC_MESSAGES/tavelin.mo) gives their translations. A text the
// catalog lacks, or every text where the catalog cannot be read, stays English.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/locale_text.h"
#include "text/marked_text.h"

#include "os/printf_format.h"

namespace tavelin {

inline constexpr const char* kCatalogDomain = "tavelin";

// A catalog read from the bytes of a .mo file.
class MessageCatalog {
  public:
    // nullopt when the bytes are no .mo file, or one whose tables point outside it.
    static std::optional<MessageCatalog> Parse(std::string bytes);

    // The translation of english, or nullptr where the catalog has none.
    const char* Find(std::string_view english) const;
    // The translation for n of a text with a plural form; nullptr where there is none.
    const char* FindPlural(std::string_view singular, std::size_t n) const;

  private:
    // Held by pointer, so that moving the catalog leaves the views into it whole.
    std::unique_ptr<const std::string> bytes_;
    // Views into *bytes_: by the English text (of a text with plural forms, its singular),
    // the translations, each ending in a NUL.
    std::map<std::string_view, std::string_view, std::less<>> translations_;
    bool one_form_ = false;  // the language has one form for every number (Korean)
};

// english: a literal (what is returned may be it). UTF-8. A format given through it is checked
// against its arguments as the literal is.
[[gnu::format_arg(1)]] const char* Tr(const char* english, Language language = UserLanguage());
// singular for 1 and plural for other numbers, as English has it.
[[gnu::format_arg(1)]] const char* TrPlural(const char* singular, const char* plural, std::size_t n,
                                            Language language = UserLanguage());

// printf into a string, for a translated format.
[[gnu::format(TAVELIN_PRINTF, 1, 2)]] std::string Formatted(const char* format, ...);
[[gnu::format(TAVELIN_PRINTF, 1, 0)]] std::string FormattedV(const char* format, va_list args);

// The folder of the catalogs: "locale" beside the program (the Windows zip), else
// "../share/locale" from the program's folder (an installation, the build tree). CP949.
std::string LocaleFolder();

}  // namespace tavelin
