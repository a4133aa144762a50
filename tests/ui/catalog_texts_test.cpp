// Every text of the window's catalog reaches the catalog as its own bytes and comes back in
// the user's language, on Windows as on Linux: the program's texts are UTF-8, which wxWidgets
// on Windows would have read in the ANSI code page.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/intl.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ui/progress_text.h"
#include "ui/tavelin_app.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

struct CatalogEntry {
    std::string english;
    std::string plural;  // "" where the text has none
    std::string korean;  // the singular form's, or the only one
};

// A quoted line of the catalog, unescaped.
std::string Unquoted(const std::string& line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    std::string text;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\') {
            text += line[i];
            continue;
        }
        switch (line[++i]) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            default:
                text += line[i];
        }
    }
    return text;
}

// The translated entries of po/ko.po, but its header and those no longer used.
std::vector<CatalogEntry> KoreanCatalog() {
    std::ifstream file(TAVELIN_KOREAN_CATALOG);
    std::vector<CatalogEntry> entries;
    std::string line;
    std::string* field = nullptr;
    CatalogEntry entry;
    const auto finish = [&] {
        if (!entry.english.empty() && !entry.korean.empty()) entries.push_back(entry);
        entry = {};
        field = nullptr;
    };
    while (std::getline(file, line)) {
        if (line.starts_with("msgid ")) {
            finish();
            field = &entry.english;
        } else if (line.starts_with("msgid_plural ")) {
            field = &entry.plural;
        } else if (line.starts_with("msgstr ") || line.starts_with("msgstr[0] ")) {
            field = &entry.korean;
        } else if (line.starts_with("msgstr[")) {
            field = nullptr;
        } else if (!line.starts_with("\"")) {
            if (line.empty()) finish();
            continue;
        }
        if (field != nullptr) *field += Unquoted(line);
    }
    finish();
    return entries;
}

bool HasNonAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

class CatalogTexts : public testing::Test {
  protected:
    static void SpeakIn(const char* locale) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
#ifdef _WIN32
            _putenv_s(name, locale);
#else
            setenv(name, locale, 1);
#endif
        }
        // A locale is set up once: the language is chosen anew with a new one.
        locale_.reset();
        locale_ = std::make_unique<wxLocale>();
        SpeakTheUsersLanguage(*locale_);
    }
    void TearDown() override { locale_.reset(); }

    static inline std::unique_ptr<wxLocale> locale_;
    wxInitializer initializer_;
};

// Korean for every text, the Korean of a text with a character beyond ASCII ("·", "→",
// Korean examples) too; in English each text is itself, its bytes unchanged.
TEST_F(CatalogTexts, EveryTextComesBackInTheUsersLanguage) {
    const std::vector<CatalogEntry> entries = KoreanCatalog();
    ASSERT_GT(entries.size(), 200u);
    std::size_t beyond_ascii = 0;
    SpeakIn("ko_KR.UTF-8");
    for (const CatalogEntry& entry : entries) {
        beyond_ascii += HasNonAscii(entry.english) ? 1 : 0;
        const wxString korean =
            entry.plural.empty() ? Translated(entry.english.c_str())
                                 : TranslatedPlural(entry.english.c_str(), entry.plural.c_str(), 1);
        EXPECT_EQ(korean.utf8_string(), entry.korean) << entry.english;
    }
    EXPECT_GT(beyond_ascii, 5u);
    SpeakIn("en_US.UTF-8");
    for (const CatalogEntry& entry : entries) {
        const wxString english =
            entry.plural.empty() ? Translated(entry.english.c_str())
                                 : TranslatedPlural(entry.english.c_str(), entry.plural.c_str(), 2);
        EXPECT_EQ(english.utf8_string(), entry.plural.empty() ? entry.english : entry.plural)
            << entry.english;
    }
}

// The line under the log during a run, whose parts a "·" sets apart.
TEST_F(CatalogTexts, TheProgressLineSpeaksBothLanguages) {
    constexpr std::uint64_t kMb = 1'000'000;
    const RunProgress progress{16, 300, 32 * kMb, 600 * kMb, 32 * kMb};
    SpeakIn("ko_KR.UTF-8");
    EXPECT_EQ(ProgressText(progress, 10).utf8_string(),
              "파일 16/300 · 32.0 MB/600.0 MB · 남은 시간 약 3분");
    SpeakIn("en_US.UTF-8");
    EXPECT_EQ(ProgressText(progress, 10).utf8_string(),
              "Files 16/300 · 32.0 MB/600.0 MB · about 3 min left");
}

}  // namespace
}  // namespace tavelin
