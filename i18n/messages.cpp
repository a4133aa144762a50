/*
 * Looks up translations in a gettext catalog and formats the resulting texts. Tr and TrPlural ask
 * CatalogOf for the language's catalog, which is read and parsed on first use, and fall back to
 * the English they were given when any step yields nothing. Parse checks every table entry once
 * through Reader, so the lookups can hand out plain pointers into the catalog's bytes without
 * checking again.
 */
#include "i18n/messages.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "os/file_io.h"
#include "os/folder_entries.h"
#include "text/paths.h"
#include "os/program_folders.h"

namespace tavelin {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kMagicSwapped = 0xDE120495;
constexpr std::size_t kHeaderSize = 20;  // magic, revision, count, two table offsets
// 4 MiB; a larger file isn't read, and the texts stay English.
constexpr std::size_t kLargestCatalog = std::size_t{4} << 20;

// Reads numbers and strings at offsets taken from the file itself, so each access is checked
// against the end of the bytes first.
class Reader {
  public:
    Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    std::optional<std::uint32_t> Word(std::size_t at) const {
        // The first test keeps the subtraction from wrapping below zero when at lies past the end.
        if (at > bytes_.size() || bytes_.size() - at < 4) return std::nullopt;
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Unswapped takes the last byte as the highest (little-endian), swapped the first: the
            // bytes DE 12 04 95 read unswapped give 0x950412DE, which is kMagic. The host's own
            // byte order plays no part.
            const auto byte = static_cast<unsigned char>(bytes_[at + (swapped_ ? i : 3 - i)]);
            word = word << 8 | byte;
        }
        return word;
    }

    // The string of a table's entry: its length and offset, the string followed by a NUL.
    std::optional<std::string_view> String(std::size_t table, std::uint32_t index) const {
        const std::size_t entry = table + std::size_t{index} * 8;
        const std::optional<std::uint32_t> length = Word(entry);
        const std::optional<std::uint32_t> offset = Word(entry + 4);
        // The string needs length + 1 bytes for its NUL. In 30 bytes, offset 25 with length 4
        // leaves 5 and fits, the NUL being byte 29; length 5 is refused.
        if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset <= *length ||
            bytes_[*offset + *length] != '\0') {
            return std::nullopt;
        }
        return bytes_.substr(*offset, *length);
    }

  private:
    std::string_view bytes_;
    bool swapped_;
};

// Korean has one form for every number: "Plural-Forms: nplurals=1; plural=0;".
bool HasOneForm(std::string_view header) {
    return header.find("nplurals=1;") != std::string_view::npos;
}

// The static is filled once, by the first call for Korean, and a failure is remembered too: the
// file isn't tried again. As the catalog is never replaced, pointers from Tr stay good while the
// program runs normally.
const MessageCatalog* CatalogOf(Language language) {
    if (language != Language::kKorean) return nullptr;
    static const std::optional<MessageCatalog> korean = [] {
        const Result<std::string> bytes =
            ReadWholeFile(LocaleFolder() + kPathSeparator + "ko" + kPathSeparator + "LC_MESSAGES" +
                              kPathSeparator + kCatalogDomain + ".mo",
                          kLargestCatalog);
        return bytes ? MessageCatalog::Parse(*bytes) : std::nullopt;
    }();
    return korean ? &*korean : nullptr;
}

}  // namespace

std::optional<MessageCatalog> MessageCatalog::Parse(std::string bytes) {
    MessageCatalog catalog;
    // The bytes must reach their final place before any view is taken, since the map's keys and
    // values all point into them.
    catalog.bytes_ = std::make_unique<const std::string>(std::move(bytes));
    const std::string_view view = *catalog.bytes_;
    // The magic is read unswapped whatever the file's order; which of the two values comes out
    // decides how all later words are read.
    const std::optional<std::uint32_t> magic = Reader(view, false).Word(0);
    if (!magic || (*magic != kMagic && *magic != kMagicSwapped)) return std::nullopt;
    const Reader reader(view, *magic == kMagicSwapped);
    const std::optional<std::uint32_t> count = reader.Word(8);
    const std::optional<std::uint32_t> originals = reader.Word(12);
    const std::optional<std::uint32_t> translations = reader.Word(16);
    if (view.size() < kHeaderSize || !count || !originals || !translations) return std::nullopt;
    // A count too large for the file ends at the first entry that falls outside it, and the whole
    // catalog is then refused.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::optional<std::string_view> english = reader.String(*originals, i);
        const std::optional<std::string_view> translated = reader.String(*translations, i);
        if (!english || !translated) return std::nullopt;
        // The entry with the empty text is gettext's header, not a translation; it only sets the
        // plural rule and stays out of the map.
        if (english->empty()) {
            catalog.one_form_ = HasOneForm(*translated);
            continue;
        }
        // A text with plural forms is stored as its singular, a NUL and its plural.
        catalog.translations_.emplace(english->substr(0, english->find('\0')), *translated);
    }
    return catalog;
}

const char* MessageCatalog::Find(std::string_view english) const {
    const auto found = translations_.find(english);
    // An empty translation counts as none, so the caller shows the English instead of a blank.
    if (found == translations_.end() || found->second.empty()) return nullptr;
    // Usable as a C string because Parse accepted only strings with a NUL right behind them.
    return found->second.data();
}

const char* MessageCatalog::FindPlural(std::string_view singular, std::size_t n) const {
    const auto found = translations_.find(singular);
    if (found == translations_.end()) return nullptr;
    // The forms stand one after another, each ending in a NUL.
    std::string_view forms = found->second;
    // Skips one form unless the first is wanted. For "file", NUL, "files" and n = 3, five bytes
    // are dropped and "files" remains; n = 0 takes the second form as well. With one_form_ set,
    // every n takes the first.
    for (std::size_t form = one_form_ || n == 1 ? 0 : 1; form > 0; --form) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return nullptr;
        forms.remove_prefix(end + 1);
    }
    return forms.empty() ? nullptr : forms.data();
}

const char* Tr(const char* english, Language language) {
    const MessageCatalog* catalog = CatalogOf(language);
    const char* translated = catalog != nullptr ? catalog->Find(english) : nullptr;
    return translated != nullptr ? translated : english;
}

const char* TrPlural(const char* singular, const char* plural, std::size_t n, Language language) {
    const MessageCatalog* catalog = CatalogOf(language);
    const char* translated = catalog != nullptr ? catalog->FindPlural(singular, n) : nullptr;
    if (translated != nullptr) return translated;
    return n == 1 ? singular : plural;
}

std::string FormattedV(const char* format, va_list args) {
    va_list measure;
    // Measuring uses up a va_list, so it works on a copy and leaves args for the real formatting.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A failed measurement gives a negative length, and with it an empty string.
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // The extra byte is the string's own terminator, where vsnprintf puts its NUL: "%d files" with
    // 12 measures 8 and is written with a limit of 9.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormattedV(format, args);
    va_end(args);
    return text;
}

std::string LocaleFolder() {
    const std::string program = ProgramFolder();
    std::string beside = program + kPathSeparator + "locale";
    if (LookAt(beside).IsFolder()) return beside;
    // Returned without a look at whether it exists; if it doesn't, reading the catalog fails and
    // the texts stay English.
    return program + kPathSeparator + ".." + kPathSeparator + "share" + kPathSeparator + "locale";
}

}  // namespace tavelin
