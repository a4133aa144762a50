/*
 * Splits name fields into names and looks up surnames and dictionary words, working on CP949 text.
 * NameRules converts its surnames and dictionary from UTF-8 once, passing the keys through the
 * same reading steps as the texts, so that a lookup is a plain comparison of bytes. In a name
 * field SplitNames comes first; the romanizer then tries a name whole with Entry, next with
 * PersonNameOf, and last as running text with WordAt. Results are views and pointers into the
 * caller's text and the NameRules tables, so both must outlive them.
 */
#include "romanize/names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "romanize/hangul_syllables.h"
#include "romanize/hanja_words.h"
#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

constexpr std::size_t kSyllableBytes = 2;  // a Hangul syllable in CP949

// The 0 that CharacterAt gives for an incomplete pair lies outside these ranges, so it counts as
// no ideograph.
bool IsIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Needs pos < text.size() and pos at the start of a character; a trail byte would be read as a
// character of its own.
char32_t CharacterAt(std::string_view text, std::size_t pos) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) return static_cast<unsigned char>(text[pos]);
    // A carrier holds a character that CP949 lacks, so it has to be recognized before the bytes
    // are taken for a pair.
    if (text[pos] == kCarrierMark) return CarriedCharAt(text, pos);
    // A lead byte that ends the text has no partner to decode.
    if (pos + 1 >= text.size()) return 0;
    return Cp949PairToUtf16(static_cast<unsigned char>(text[pos]),
                            static_cast<unsigned char>(text[pos + 1]));
}

bool IsSyllableAt(std::string_view text, std::size_t pos) {
    return pos < text.size() && IsHangulSyllable(CharacterAt(text, pos));
}

// The number of syllables text is made of, or 0 where it holds anything else.
std::size_t SyllablesIn(std::string_view text) {
    // An odd size cannot be all two-byte syllables; the check also keeps the loop on pair
    // boundaries. 김광석 is 6 bytes, so 3.
    if (text.empty() || text.size() % kSyllableBytes != 0) return 0;
    for (std::size_t pos = 0; pos < text.size(); pos += kSyllableBytes) {
        if (!IsSyllableAt(text, pos)) return 0;
    }
    return text.size() / kSyllableBytes;
}

// Separators between names: one character (a line end too: lines are texts of their own), or a
// word between spaces (the spaces are the separator's).
constexpr std::string_view kSeparatorCharacters(",;/&+\0\r\n", 8);
// The spaces keep a letter within a word from separating: the x of "Max" stays in its name.
constexpr std::array<std::string_view, 7> kSeparatorWords = {
    " x ", " X ", " feat. ", " ft. ", " featuring ", " with ", " and "};

// The length of the separator that starts text at pos, or 0.
std::size_t SeparatorAt(std::string_view text, std::size_t pos) {
    if (kSeparatorCharacters.find(text[pos]) != std::string_view::npos) return 1;
    if (text[pos] != ' ') return 0;
    for (const std::string_view word : kSeparatorWords) {
        // " x " and " X " as written, the words in any case ("Feat.").
        if (word.size() == 3 ? text.substr(pos, 3) == word
                             : EqualsIgnoringAsciiCase(text.substr(pos, word.size()), word)) {
            return word.size();
        }
    }
    return 0;
}

// A syllable (CP949) at a word's start as South Korea writes it (두음법칙), as surnames read
// in Hanja are (李 리 is 이, 羅 라 is 나); nothing where it stays.
std::optional<std::string> WrittenAtAWordsStart(std::string_view syllable) {
    const char32_t c = CharacterAt(syllable, 0);
    if (!IsHangulSyllable(c)) return std::nullopt;
    // The cast loses nothing, as the check above leaves only Hangul syllables, which fit 16 bits.
    const char16_t written = AtAWordsStart(static_cast<char16_t>(c));
    if (written == c) return std::nullopt;
    const std::uint16_t pair = Cp949Table::Instance().Encode(written);
    if (pair == 0) return std::nullopt;
    // The lead byte is the high half of the pair and goes first, as in the texts and keys.
    return std::string{static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
}

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

const FixedSpellings& DefaultSurnames() {
    // Built at the first call and kept from then on, so the returned reference stays valid. 류 and
    // 유 are separate rows, which the lookup in PersonNameOf relies on.
    static const FixedSpellings surnames = {
        {"김", "Kim"},        {"이", "Lee"},       {"박", "Park"},     {"최", "Choi"},
        {"정", "Jung"},       {"강", "Kang"},      {"조", "Cho"},      {"윤", "Yoon"},
        {"장", "Jang"},       {"임", "Lim"},       {"한", "Han"},      {"오", "Oh"},
        {"서", "Seo"},        {"신", "Shin"},      {"권", "Kwon"},     {"황", "Hwang"},
        {"안", "Ahn"},        {"송", "Song"},      {"류", "Ryu"},      {"유", "Yoo"},
        {"전", "Jeon"},       {"홍", "Hong"},      {"고", "Ko"},       {"문", "Moon"},
        {"양", "Yang"},       {"손", "Son"},       {"배", "Bae"},      {"백", "Baek"},
        {"허", "Heo"},        {"남", "Nam"},       {"심", "Shim"},     {"노", "Noh"},
        {"하", "Ha"},         {"곽", "Kwak"},      {"성", "Sung"},     {"차", "Cha"},
        {"주", "Joo"},        {"우", "Woo"},       {"구", "Koo"},      {"민", "Min"},
        {"진", "Jin"},        {"나", "Na"},        {"지", "Ji"},       {"엄", "Eom"},
        {"채", "Chae"},       {"원", "Won"},       {"천", "Cheon"},    {"방", "Bang"},
        {"공", "Kong"},       {"현", "Hyun"},      {"함", "Ham"},      {"변", "Byun"},
        {"염", "Yeom"},       {"여", "Yeo"},       {"추", "Choo"},     {"도", "Do"},
        {"석", "Seok"},       {"선", "Sun"},       {"설", "Seol"},     {"마", "Ma"},
        {"길", "Gil"},        {"연", "Yeon"},      {"위", "Wi"},       {"표", "Pyo"},
        {"명", "Myung"},      {"기", "Ki"},        {"반", "Ban"},      {"왕", "Wang"},
        {"금", "Keum"},       {"옥", "Ok"},        {"육", "Yook"},     {"인", "In"},
        {"맹", "Maeng"},      {"제", "Je"},        {"모", "Mo"},       {"탁", "Tak"},
        {"국", "Kook"},       {"어", "Eo"},        {"경", "Kyung"},    {"봉", "Bong"},
        {"편", "Pyeon"},      {"용", "Yong"},      {"예", "Ye"},       {"태", "Tae"},
        {"빈", "Bin"},        {"감", "Kam"},       {"피", "Pi"},       {"승", "Seung"},
        {"남궁", "Namgoong"}, {"황보", "Hwangbo"}, {"제갈", "Jegal"},  {"선우", "Sunwoo"},
        {"독고", "Dokgo"},    {"사공", "Sagong"},  {"서문", "Seomun"}, {"동방", "Dongbang"},
    };
    return surnames;
}

// The parts joined give text back unchanged. "A feat. B" becomes "A", " feat. ", "B"; "A, B"
// becomes "A", ",", " B", the space staying with the second name for the caller to set aside.
std::vector<NamePart> SplitNames(std::string_view text) {
    std::vector<NamePart> parts;
    std::size_t name_start = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t separator = SeparatorAt(text, pos);
        if (separator == 0) {
            // Steps by whole characters, so that a separator is looked for only where a character
            // starts.
            pos += Cp949CharLength(text, pos);
            continue;
        }
        // Adjacent separators have no empty name between them: "A,,B" gives four parts.
        if (pos > name_start) parts.push_back({text.substr(name_start, pos - name_start)});
        parts.push_back({text.substr(pos, separator), true});
        pos += separator;
        name_start = pos;
    }
    if (name_start < text.size()) parts.push_back({text.substr(name_start)});
    return parts;
}

// Latin letters and digits do not count, so a dictionary word may stand directly beside them.
bool IsWordCharacterAt(std::string_view text, std::size_t pos) {
    const char32_t c = CharacterAt(text, pos);
    return IsHangulSyllable(c) || IsIdeograph(c);
}

NameRules::NameRules(const FixedSpellings& surnames, const FixedSpellings& dictionary,
                     const std::function<void(std::string&)>& read,
                     const std::function<void(std::string&)>& read_words) {
    for (const FixedSpelling& surname : surnames) {
        std::string key = Utf8ToCp949(surname.korean, kCarried);
        read(key);
        // emplace keeps the first spelling where two surnames read alike.
        surnames_.emplace(std::move(key), Utf8ToCp949(surname.roman, kCarried));
    }
    // Index 0 holds keys read character by character, index 1 those with Hanja read as words;
    // lookups choose by the same flag. Surnames need one map only, since the romanizer does not
    // read Hanja as words where it reads names.
    for (const bool hanja_words : {false, true}) {
        auto& words = words_[hanja_words];
        for (const FixedSpelling& entry : dictionary) {
            std::string key = Utf8ToCp949(entry.korean, kCarried);
            (hanja_words ? read_words : read)(key);
            // An empty key has no first character to file it under, and would make
            // has_dictionary() true with nothing to find.
            if (key.empty()) continue;
            std::string spelling = Utf8ToCp949(entry.roman, kCarried);
            // Copies key and spelling, and the next line takes the first character, before both
            // are moved from below.
            entries_[hanja_words].emplace(key, spelling);
            std::string first = key.substr(0, Cp949CharLength(key, 0));
            words[std::move(first)].push_back({std::move(key), std::move(spelling)});
        }
        for (auto& [first, same_start] : words) {
            // The longest first; of one key, the first entry.
            std::ranges::stable_sort(same_start, [](const Word& a, const Word& b) {
                // Stability keeps dictionary order among equal lengths, so a repeated key yields
                // its first entry here as it does in entries_.
                return a.key.size() > b.key.size();
            });
        }
    }
}

// Checks only what follows the word. That pos is a word's start is up to the caller, which AddText
// tracks with after_word.
std::optional<NameRules::Match> NameRules::WordAt(std::string_view text, std::size_t pos,
                                                  bool hanja_words) const {
    const auto& words = words_[hanja_words];
    const auto found = words.find(std::string(text.substr(pos, Cp949CharLength(text, pos))));
    if (found == words.end()) return std::nullopt;
    for (const Word& word : found->second) {
        const std::size_t end = pos + word.key.size();
        // With the entry 아이, the text 아이유 does not match: 유 follows at byte 4 and continues the
        // word. A rejected long key still leaves the shorter ones to try. The size test comes
        // first because IsWordCharacterAt may not read past the end.
        if (text.substr(pos, word.key.size()) == word.key &&
            (end >= text.size() || !IsWordCharacterAt(text, end))) {
            return Match{word.key.size(), &word.spelling};
        }
    }
    return std::nullopt;
}

const std::string* NameRules::Entry(std::string_view text, bool hanja_words) const {
    const auto& entries = entries_[hanja_words];
    const auto found = entries.find(std::string(text));
    return found != entries.end() ? &found->second : nullptr;
}

std::optional<PersonName> NameRules::PersonNameOf(std::string_view text) const {
    // A surname of the table, or one syllable that is one as a word's start writes it (a
    // surname read from Hanja by its code's reading: 李 as 리).
    const auto surname = [this](std::string_view key) -> const std::string* {
        auto found = surnames_.find(std::string(key));
        // The key as it stands goes first: 류 finds its own row (Ryu) and is not turned into 유
        // (Yoo). 리 has no row, so it is tried as 이 and gives Lee.
        if (found == surnames_.end() && key.size() == kSyllableBytes) {
            if (const std::optional<std::string> written = WrittenAtAWordsStart(key)) {
                found = surnames_.find(*written);
            }
        }
        // A surname with an empty spelling counts as none, so the name is then romanized like
        // other text.
        return found != surnames_.end() && !found->second.empty() ? &found->second : nullptr;
    };
    // 김 광석, 남궁 옥분
    if (const std::size_t space = text.find(' '); space != std::string_view::npos) {
        const std::string_view family = text.substr(0, space);
        // Several spaces before the given name are accepted; a space inside it makes SyllablesIn
        // return 0, and the text is no person's name.
        const std::string_view given = TrimSpaces(text.substr(space));
        const std::size_t family_length = SyllablesIn(family);
        const std::size_t given_length = SyllablesIn(given);
        // The space marks the surname's end, so shorter names than below are taken: 김 구 passes,
        // while 김구 without a space does not.
        if (family_length >= 1 && family_length <= 2 && given_length >= 1 && given_length <= 2) {
            if (const std::string* spelling = surname(family)) return PersonName{*spelling, given};
        }
        return std::nullopt;
    }
    // 김광석, 남궁옥분
    const std::size_t length = SyllablesIn(text);
    if (length != 3 && length != 4) return std::nullopt;
    // The given name is the last two syllables: of 3, (3 - 2) * 2 = 2 bytes are the surname
    // (김|광석); of 4, 4 bytes (남궁|옥분). A surname of one syllable with three after it is therefore
    // not recognized.
    const std::size_t family = (length - 2) * kSyllableBytes;
    if (const std::string* spelling = surname(text.substr(0, family))) {
        return PersonName{*spelling, text.substr(family)};
    }
    return std::nullopt;
}

}  // namespace tavelin
