// The catalog reader on .mo files made byte by byte, damaged ones too, and on the catalog the
// build makes from po/ko.po.
#include "i18n/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavelin {
namespace {

struct Entry {
    std::string english;  // a text with plural forms: singular, NUL, plural
    std::string translated;
};

// A .mo file: the header, the two tables of lengths and offsets, then the strings, each with
// its NUL; big_endian as a catalog made on such a machine is.
std::string MoFile(const std::vector<Entry>& entries, bool big_endian = false) {
    std::string file;
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian ? 24 - 8 * i : 8 * i;
            file += static_cast<char>(value >> shift & 0xFF);
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t offset = translations + 8 * count;
    word(0x950412DE);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);  // no hash table
    word(0);
    std::string strings;
    const auto table = [&](auto member) {
        for (const Entry& entry : entries) {
            const std::string& text = entry.*member;
            word(static_cast<std::uint32_t>(text.size()));
            word(offset);
            strings += text + '\0';
            offset += static_cast<std::uint32_t>(text.size()) + 1;
        }
    };
    table(&Entry::english);
    table(&Entry::translated);
    return file + strings;
}

const std::vector<Entry> kKorean = {
    {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=1; plural=0;\n"},
    {"Add", "추가"},
    {std::string("%zu file\0%zu files", 17), "파일 %zu개"},
    {"Untranslated", ""},
};

TEST(MessageCatalog, FindsTranslationsInEitherByteOrder) {
    for (const bool big_endian : {false, true}) {
        const std::optional<MessageCatalog> catalog =
            MessageCatalog::Parse(MoFile(kKorean, big_endian));
        ASSERT_TRUE(catalog) << big_endian;
        EXPECT_STREQ(catalog->Find("Add"), "추가");
        EXPECT_EQ(catalog->Find("Remove"), nullptr);
        EXPECT_EQ(catalog->Find("Untranslated"), nullptr);  // stays English
        EXPECT_EQ(catalog->Find(""), nullptr);              // the header is no text
        for (const unsigned long n : {0ul, 1ul, 2ul, 100ul}) {
            EXPECT_STREQ(catalog->FindPlural("%zu file", n), "파일 %zu개") << n;
        }
    }
}

TEST(MessageCatalog, PicksThePluralFormByNumberWhereTheLanguageHasTwo) {
    const std::optional<MessageCatalog> catalog = MessageCatalog::Parse(MoFile({
        {"", "Plural-Forms: nplurals=2; plural=(n != 1);\n"},
        {std::string("%zu file\0%zu files", 17), std::string("%zu Datei\0%zu Dateien", 21)},
    }));
    ASSERT_TRUE(catalog);
    EXPECT_STREQ(catalog->FindPlural("%zu file", 1), "%zu Datei");
    EXPECT_STREQ(catalog->FindPlural("%zu file", 0), "%zu Dateien");
    EXPECT_STREQ(catalog->FindPlural("%zu file", 7), "%zu Dateien");
}

// A damaged catalog is refused whole, never read past its end: each shorter piece of a good
// one, and tables that point outside the file.
TEST(MessageCatalog, DamagedFilesAreRefused) {
    const std::string good = MoFile(kKorean);
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(MessageCatalog::Parse(good.substr(0, size))) << size;
    }
    const auto with_word = [&](std::size_t at, std::uint32_t value) {
        std::string file = good;
        for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> 8 * i & 0xFF);
        return file;
    };
    const std::pair<const char*, std::string> damaged[] = {
        {"magic", with_word(0, 0x12345678)},
        {"count past the tables", with_word(8, 0x10000000)},
        {"originals past the end", with_word(12, 0xFFFFFFF0)},
        {"a length past the end", with_word(28, 0xFFFFFFFF)},
        {"an offset past the end", with_word(32, static_cast<std::uint32_t>(good.size()))},
        {"a string without its NUL", with_word(28 + 8, 4)},
    };
    for (const auto& [what, file] : damaged) EXPECT_FALSE(MessageCatalog::Parse(file)) << what;
}

// The catalog the build makes: Korean where it is asked for, English otherwise, and a text
// the catalog lacks stays as it is.
TEST(MessageCatalog, TheBuiltKoreanCatalogIsFound) {
    EXPECT_STREQ(Tr("Add", Language::kKorean), "추가");
    EXPECT_STREQ(Tr("Add", Language::kEnglish), "Add");
    EXPECT_STREQ(Tr("No such text", Language::kKorean), "No such text");
    EXPECT_STREQ(TrPlural("%zu file", "%zu files", 3, Language::kKorean), "파일 %zu개");
    EXPECT_STREQ(TrPlural("%zu file", "%zu files", 1, Language::kEnglish), "%zu file");
    EXPECT_STREQ(TrPlural("%zu file", "%zu files", 3, Language::kEnglish), "%zu files");
}

}  // namespace
}  // namespace tavelin
