// The romanization engine: Hangul syllables spelled in Roman letters from three tables, under
// the style flags.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "romanize/jamo_tables.h"
#include "romanize/names.h"

namespace tavelin {

// Style flag word; bits above these seven are ignored.
inline constexpr unsigned STYLE_WORD_CAP = 1;        // capital at the start of each word
inline constexpr unsigned STYLE_SYLLABLE_CAP = 2;    // capital at the start of each syllable
inline constexpr unsigned STYLE_SYLLABLE_STRIP = 4;  // hyphen between adjacent syllables
// Spelled as pronounced: the sound changes between the syllables of a word (신라 -> Silla),
// each jamo then written from the tables; capitals and hyphens go to the syllables as
// pronounced.
inline constexpr unsigned STYLE_PRONUNCIATION = 8;
// Hanja read as words, as Korean reads them (女子 -> 여자, not 녀자), ideographs that CP949
// lacks too; without it each Hanja is read alone, by the reading its KS X 1001 code stands
// under.
inline constexpr unsigned STYLE_HANJA_WORDS = 16;
// Names as names: in a field that holds names (see Romanizer::ForNames), a person's name is
// written surname, space, given name, the surname in its customary spelling and the given
// name without sound changes (김광석 -> Kim Gwangseok).
inline constexpr unsigned STYLE_NAMES = 32;
// A hyphen between the syllables of a given name (Kim Gwang-seok).
inline constexpr unsigned STYLE_NAME_HYPHENS = 64;

struct Spellings;

// The engine as a value: its tables and style, spelled once. Copies share what was spelled,
// and every thread may use one at once; nothing of it is process-wide.
class Romanizer {
  public:
    // The built-in tables, style 0.
    Romanizer();
    // Every entry whole; nothing is validated, trimmed or limited.
    Romanizer(const InitialTable& initials, const VowelTable& vowels, const FinalTable& finals,
              unsigned style);

    // The same tables under another style.
    Romanizer WithStyle(unsigned style) const;
    unsigned style() const { return style_; }
    // The same with these surnames (DefaultSurnames() until then) and the user's dictionary,
    // whose entries replace the words they match in every text, before anything else.
    Romanizer WithNames(const FixedSpellings& surnames, const FixedSpellings& dictionary) const;
    // The same for the values of a field that holds names (an artist's, a composer's), which
    // STYLE_NAMES reads as names.
    Romanizer ForNames() const;
    // The same for a field whose values alternate a role and a name (ID3v2's TMCL and TIPL:
    // "guitar", a name, "drums", a name), separated by zero bytes; the names as ForNames().
    Romanizer ForRolesAndNames() const;
    // Of such a field, the romanizer of its value i alone (from 0); of any other, this one.
    Romanizer ForValue(std::size_t i) const;

    // Room a romanization works in, kept from call to call so that the heap is not grown and
    // shrunk for each text.
    struct Room {
        std::string read;  // the text as read: jamo composed, Hanja as their Hangul
        std::string out;   // the romanized text
        // Where the dictionary and names are at work: the text in parts, and each part's
        // romanization.
        std::string part;
        std::string part_out;
        std::string respelled;
    };

    // text (CP949) with every Hangul syllable spelled from the tables under the style; every
    // other character comes back byte for byte (a carrier of a character that CP949 lacks
    // too). Jamo sequences are composed into syllables and Hanja read as Hangul first. The
    // whole string is the text: a zero byte is an ordinary character that ends a word.
    std::string Cp949(std::string_view text) const;
    // The same, and the text as it was read, which the log shows before the arrow.
    std::string Cp949(std::string_view text, std::string& read) const;
    // The same in room: the result, and room.read, are valid until room's next use.
    std::string_view Cp949(std::string_view text, Room& room) const;

    // The same for UTF-8 and UTF-16 texts: what is no Hangul or Hanja comes back as it was (a
    // byte that is no UTF-8, a lone surrogate too). read, when given, gets the text as read,
    // in CP949.
    std::string Utf8(std::string_view text, std::string* read = nullptr) const;
    // The same in room (room.read is not set); valid, when given, tells whether every byte
    // was part of valid UTF-8.
    std::string_view Utf8(std::string_view text, Room& room, bool* valid = nullptr) const;
    std::u16string Utf16(std::u16string_view text, std::string* read = nullptr) const;

  private:
    // Whether a text is read as a name field's value; whether its Hanja are read as words (not
    // in names, which no dictionary of words holds).
    bool ReadsNames() const;
    bool ReadsHanjaWords() const;
    // Whether the dictionary or names are at work on a text.
    bool Respells() const;
    // room.read romanized with them.
    std::string_view Respelled(Room& room) const;

    std::shared_ptr<const Spellings> spellings_;
    std::shared_ptr<const NameRules> names_;
    enum class Field { kText, kNames, kRolesAndNames };

    unsigned style_ = 0;
    Field field_ = Field::kText;
};

}  // namespace tavelin
