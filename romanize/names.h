// Names read as names: a person's name as surname and given name, surnames in their customary
// spellings, and the user's dictionary of texts spelled as the user wants them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavelin {

// A Korean text and the Roman letters it is written in, both UTF-8: a surname's spelling, or
// an entry of the user's dictionary (아이유 -> IU).
struct FixedSpelling {
    std::string korean;
    std::string roman;

    bool operator==(const FixedSpelling&) const = default;
};
using FixedSpellings = std::vector<FixedSpelling>;

// The customary spellings of Korean surnames (김 Kim, 이 Lee, 남궁 Namgoong); its keys are what
// counts as a surname.
const FixedSpellings& DefaultSurnames();

// A name field's value (CP949) taken apart: the names, and the separators between them (", ",
// " feat. ", a zero byte between values) as they stand.
struct NamePart {
    std::string_view text;
    bool separator = false;
};
std::vector<NamePart> SplitNames(std::string_view text);

// Whether text (CP949) holds a Hangul syllable or a Hanja at pos: a character of a word, for
// the dictionary.
bool IsWordCharacterAt(std::string_view text, std::size_t pos);

// A person's name in a text: the surname's spelling (CP949), and where the given name lies.
struct PersonName {
    std::string_view surname;
    std::string_view given;
};

// Surnames and the dictionary as the romanizer looks them up: keys in CP949 as the romanizer
// reads a text (jamo composed, Hanja as their Hangul), spellings in CP949 with carriers.
class NameRules {
  public:
    // read: how the romanizer reads a text, applied to the keys; read_words: the same with
    // Hanja read as words (STYLE_HANJA_WORDS), for texts read so.
    NameRules(const FixedSpellings& surnames, const FixedSpellings& dictionary,
              const std::function<void(std::string&)>& read,
              const std::function<void(std::string&)>& read_words);

    bool has_dictionary() const { return !words_[0].empty(); }

    // The longest dictionary entry that text holds at pos as a whole word (nothing of a word
    // right before or after it): its key's length and its spelling.
    struct Match {
        std::size_t length = 0;
        const std::string* spelling = nullptr;
    };
    // hanja_words: the text was read with Hanja as words.
    std::optional<Match> WordAt(std::string_view text, std::size_t pos, bool hanja_words) const;
    // The spelling of an entry that is text whole.
    const std::string* Entry(std::string_view text, bool hanja_words) const;

    // text as a person's name: three Hangul syllables after a surname of one, four after one of
    // two, or a surname, a space and a word of one or two syllables. Nothing otherwise.
    std::optional<PersonName> PersonNameOf(std::string_view text) const;

  private:
    struct Word {
        std::string key;
        std::string spelling;
    };
    // Entries by their first character, the longest first; and whole. Each with its keys
    // read character by character, and read with Hanja as words.
    std::unordered_map<std::string, std::vector<Word>> words_[2];
    std::unordered_map<std::string, std::string> entries_[2];
    std::unordered_map<std::string, std::string> surnames_;
};

}  // namespace tavelin
