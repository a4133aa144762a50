#include "romanize/romanizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "romanize/hangul_syllables.h"
#include "romanize/hanja_readings.h"
#include "romanize/hanja_words.h"
#include "romanize/jamo_composition.h"
#include "romanize/jamo_tables.h"
#include "romanize/sound_changes.h"
#include "text/ascii.h"
#include "text/ascii_run.h"
#include "text/cp949.h"
#include "text/reused_buffer.h"
#include "text/utf8.h"
#include "text/utf8_decode.h"

namespace tavelin {
namespace {

// Bytes of output per byte of input that the default tables never exceed (8 per syllable).
constexpr std::size_t kUsualGrowth = 4;
// The final ㄹ, whose letter an initial ㄹ after it takes (신라 -> Silla).
constexpr std::size_t kFinalLAsInitial = 8;

// Writes an entry at out and returns the end. The capital changes a first letter a-z only;
// any other first character stays as it is.
char* PutEntry(char* out, const std::string& entry, bool capital) {
    const std::size_t size = entry.size();
    const char* bytes = entry.data();
    for (std::size_t i = 0; i < size; ++i) out[i] = bytes[i];
    if (capital && size > 0) out[0] = AsciiUpper(bytes[0]);
    return out + size;
}

// Each syllable's initial, vowel and final, found once: three divisions per syllable cost
// more than a look into a table of 11,172 entries.
struct SyllableJamo {
    std::uint8_t initial, vowel, final;
};
constexpr std::size_t kSyllableCount = kLastSyllable - kFirstSyllable + 1;
constexpr auto kSyllableJamo = [] {
    std::array<SyllableJamo, kSyllableCount> jamo{};
    for (std::size_t s = 0; s < kSyllableCount; ++s) {
        jamo[s] = {static_cast<std::uint8_t>(s / kSyllablesPerInitial),
                   static_cast<std::uint8_t>(s % kSyllablesPerInitial / kFinalsPerVowel),
                   static_cast<std::uint8_t>(s % kFinalsPerVowel)};
    }
    return jamo;
}();

// The same with packed entries: one store each, then a step by the entry's length. The
// buffer keeps kPackedBytes of room past every syllable for the stores.
char* PutPacked(char* out, const PackedSpelling& entry, bool capital) {
    const std::uint64_t bytes = capital ? entry.capital : entry.bytes;
    std::memcpy(out, &bytes, sizeof bytes);
    return out + entry.size;
}

bool IsSyllable(char32_t c) { return IsHangulSyllable(c); }

// A character as the romanizer's loop reads it: a Hanja as the syllable of its reading; code 0
// where no character starts (a byte alone), one that is neither syllable nor Hanja as itself.
struct Character {
    char32_t code = 0;
    std::size_t length = 1;  // bytes
};

// The syllable a Hanja of CP949 (lead, trail) is read as, or 0.
char16_t HanjaSyllable(unsigned char lead, unsigned char trail, const Cp949Table& cp949) {
    const std::uint16_t reading = HanjaReadingOf(lead, trail);
    if (reading == 0) return 0;
    return cp949.Decode(static_cast<unsigned char>(reading >> 8),
                        static_cast<unsigned char>(reading & 0xFF));
}

// CP949 text, read in place: a Hanja's reading takes its place in the text, which then holds
// the text as read.
class Cp949Reading {
  public:
    explicit Cp949Reading(std::string& text)
        : in_(reinterpret_cast<unsigned char*>(text.data())),
          size_(text.size()),
          cp949_(Cp949Table::Instance()) {}

    const unsigned char* bytes() const { return in_; }
    std::size_t size() const { return size_; }
    bool stopped() const { return false; }

    // A pair that is no CP949 character leaves its first byte alone, as the decoder does.
    Character At(std::size_t pos) const {
        if (pos + 1 >= size_) return {};
        const char16_t c = cp949_.Decode(in_[pos], in_[pos + 1]);
        if (c == 0 || IsSyllable(c)) return {c, c != 0 ? 2u : 1u};
        const char16_t reading = HanjaSyllable(in_[pos], in_[pos + 1], cp949_);
        if (reading == 0) return {c, 2};
        const std::uint16_t pair = cp949_.Encode(reading);
        in_[pos] = static_cast<unsigned char>(pair >> 8);
        in_[pos + 1] = static_cast<unsigned char>(pair & 0xFF);
        return {reading, 2};
    }

  private:
    unsigned char* in_;
    std::size_t size_;
    const Cp949Table& cp949_;
};

// UTF-8 text, read as it is: what is no syllable or Hanja of CP949 is copied whole, a byte
// that is no UTF-8 alone. A conjoining jamo stops the reading (stopped()), for composing it
// takes the text as a whole.
class Utf8Reading {
  public:
    explicit Utf8Reading(std::string_view text) : text_(text), cp949_(Cp949Table::Instance()) {}

    const unsigned char* bytes() const {
        return reinterpret_cast<const unsigned char*>(text_.data());
    }
    std::size_t size() const { return text_.size(); }
    bool stopped() const { return stopped_; }

    bool valid() const { return valid_; }

    Character At(std::size_t pos) {
        // Three bytes, as Hangul and Hanja are, decoded without the general decoder's loop.
        const auto* in = bytes();
        if ((in[pos] & 0xF0) == 0xE0 && pos + 2 < text_.size() && IsContinuation(in[pos + 1]) &&
            IsContinuation(in[pos + 2])) {
            const char32_t code = static_cast<char32_t>(
                (in[pos] & 0x0F) << 12 | (in[pos + 1] & 0x3F) << 6 | (in[pos + 2] & 0x3F));
            if (IsSyllable(code)) return {code, 3};
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text_, pos, code);
        if (length == 0) {
            valid_ = false;
            return {};
        }
        if (IsSyllable(code)) return {code, length};
        if (code >= kFirstJamo && code <= kLastJamo) stopped_ = true;
        if (code >= kFirstSupplementary) return {code, length};
        const std::uint16_t pair = cp949_.Encode(static_cast<char16_t>(code));
        const char16_t reading =
            pair != 0 ? HanjaSyllable(static_cast<unsigned char>(pair >> 8),
                                      static_cast<unsigned char>(pair & 0xFF), cp949_)
                      : char16_t{0};
        return {reading != 0 ? reading : code, length};
    }

  private:
    static constexpr char32_t kFirstJamo = 0x1100;
    static constexpr char32_t kLastJamo = 0x11FF;

    std::string_view text_;
    const Cp949Table& cp949_;
    bool stopped_ = false;
    bool valid_ = true;
};

// The romanizer's loop, once as written and once as pronounced: two instances, so that the
// sound changes cost nothing when they are not asked for; and for CP949 and for UTF-8 text.
// Hanja are read on the way, in one pass with the rest. Nothing when the text stopped it.
template <bool kPronounced, typename Text>
std::optional<std::string_view> Romanize(Text& text, const Spellings& spellings, unsigned style,
                                         std::string& buffer) {
    const bool hyphens = style & STYLE_SYLLABLE_STRIP;
    const bool syllable_cap = style & STYLE_SYLLABLE_CAP;
    const bool word_cap = style & STYLE_WORD_CAP;

    // The result is written through a local pointer (the compiler keeps it in a register).
    // It always has room for the rest of the input byte for byte, so only a syllable checks
    // for room; it grows only for tables longer than the defaults. As pronounced, an initial
    // may be written with a final's letter.
    const std::size_t longest_syllable = spellings.longest_syllable * (kPronounced ? 2 : 1);
    const std::size_t size = text.size();
    char* out = Room(buffer, size * kUsualGrowth + 1);
    char* limit = out + buffer.size();
    const unsigned char* const in = text.bytes();
    bool previous_syllable = false;
    // As pronounced: the initial that the previous syllable's final made of this one's, and
    // the character after a syllable, read to find it.
    Boundary carried;
    Character ahead;

    for (std::size_t pos = 0; pos < size;) {
        if (in[pos] < 0x80) {
            const std::size_t run = CopyAsciiRun(out, in + pos, size - pos);
            out += run;
            pos += run;
            previous_syllable = false;
            continue;
        }
        const Character c = kPronounced && previous_syllable ? ahead : text.At(pos);
        if (!IsSyllable(c.code)) {
            if (text.stopped()) return std::nullopt;
            for (std::size_t i = 0; i < c.length; ++i) *out++ = static_cast<char>(in[pos + i]);
            pos += c.length;
            previous_syllable = false;
            continue;
        }
        pos += c.length;

        const std::size_t room = longest_syllable + kPackedBytes + (size - pos);
        if (static_cast<std::size_t>(limit - out) < room) {
            const std::size_t written = static_cast<std::size_t>(out - buffer.data());
            out = Room(buffer, std::max(buffer.size() * 2, written + room)) + written;
            limit = buffer.data() + buffer.size();
        }

        *out = '-';
        out += previous_syllable && hyphens;
        const SyllableJamo& jamo = kSyllableJamo[c.code - kFirstSyllable];
        unsigned initial = jamo.initial;
        const unsigned vowel = jamo.vowel;
        unsigned final = jamo.final;
        bool doubled_l = false;
        if constexpr (kPronounced) {
            if (previous_syllable) {
                initial = static_cast<unsigned>(carried.initial);
                doubled_l = carried.doubled_l;
            }
            // Within a word the next syllable's initial and vowel change how this one ends.
            ahead = pos < size && in[pos] >= 0x80 ? text.At(pos) : Character{};
            if (IsSyllable(ahead.code)) {
                const SyllableJamo& following = kSyllableJamo[ahead.code - kFirstSyllable];
                carried =
                    BoundaryBefore(static_cast<int>(final), static_cast<int>(following.initial),
                                   static_cast<int>(following.vowel));
                final = static_cast<unsigned>(carried.final);
            } else {
                final = static_cast<unsigned>(PronounceFinal(static_cast<int>(final)));
            }
        }
        const bool capital = syllable_cap || (word_cap && !previous_syllable);
        // An empty initial (ㅇ) hands the capital on to the vowel.
        if (!kPronounced && !spellings.packed_syllables.empty()) {
            const std::size_t syllable = kPronounced
                                             ? (initial * kVowelCount + vowel) * kFinalCount + final
                                             : c.code - kFirstSyllable;
            out = PutPacked(out, spellings.packed_syllables[syllable], capital);
        } else if (spellings.onsets_packed && !doubled_l) {
            out = PutPacked(out, spellings.packed_onsets[initial * kVowelCount + vowel], capital);
            out = PutPacked(out, spellings.packed_finals[final], false);
        } else if (spellings.packed) {
            const PackedSpelling& first = doubled_l ? spellings.packed_finals[kFinalLAsInitial]
                                                    : spellings.packed_initials[initial];
            out = PutPacked(out, first, capital);
            out = PutPacked(out, spellings.packed_vowels[vowel], capital && first.size == 0);
            out = PutPacked(out, spellings.packed_finals[final], false);
        } else {
            const std::string& first =
                doubled_l ? spellings.finals[kFinalLAsInitial] : spellings.initials[initial];
            out = PutEntry(out, first, capital);
            out = PutEntry(out, spellings.vowels[vowel], capital && first.empty());
            out = PutEntry(out, spellings.finals[final], false);
        }
        previous_syllable = true;
    }
    return std::string_view(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
}

template <typename Text>
std::optional<std::string_view> RomanizeText(Text& text, const Spellings& spellings, unsigned style,
                                             std::string& buffer) {
    if (style & STYLE_PRONUNCIATION) return Romanize<true>(text, spellings, style, buffer);
    return Romanize<false>(text, spellings, style, buffer);
}

// CP949 text with each Hanja that CP949 lists as its reading, as the romanizer reads it.
void ReadHanja(std::string& text) {
    Cp949Reading reading(text);
    for (std::size_t pos = 0; pos < reading.size();) {
        pos += reading.bytes()[pos] < 0x80 ? 1 : reading.At(pos).length;
    }
}

std::shared_ptr<const NameRules> RulesOf(const FixedSpellings& surnames,
                                         const FixedSpellings& dictionary) {
    return std::make_shared<const NameRules>(
        surnames, dictionary,
        [](std::string& key) {
            ComposeHangulJamo(key);
            ReadHanja(key);
        },
        [](std::string& key) {
            ComposeHangulJamo(key);
            ReadHanjaWords(key);
            ReadHanja(key);
        });
}

const std::shared_ptr<const NameRules>& DefaultRules() {
    static const std::shared_ptr<const NameRules> rules = RulesOf(DefaultSurnames(), {});
    return rules;
}

// Romanizes texts (CP949, as read) in parts: around the dictionary's words, and a person's
// name as one.
class Respelling {
  public:
    // hanja_words: the text was read with Hanja as words.
    Respelling(const Spellings& spellings, const NameRules& names, unsigned style, bool hanja_words,
               Romanizer::Room& room)
        : spellings_(spellings),
          names_(names),
          style_(style),
          hanja_words_(hanja_words),
          room_(room) {}

    // Text with the dictionary's words as it spells them, the rest romanized.
    void AddText(std::string_view text, std::string& out) {
        std::size_t plain = 0;  // where what is romanized as usual starts
        bool after_word = false;
        for (std::size_t pos = 0; pos < text.size();) {
            const bool in_word = IsWordCharacterAt(text, pos);
            if (in_word && !after_word && names_.has_dictionary()) {
                if (const auto match = names_.WordAt(text, pos, hanja_words_)) {
                    AddRomanized(text.substr(plain, pos - plain), style_, out);
                    out += *match->spelling;
                    pos += match->length;
                    plain = pos;
                    continue;  // a match ends where its word does
                }
            }
            after_word = in_word;
            pos += Cp949CharLength(text, pos);
        }
        AddRomanized(text.substr(plain), style_, out);
    }

    // A name field's value: each name in it an entry of the dictionary, a person's name, or a
    // text as any other.
    void AddNames(std::string_view text, std::string& out) {
        for (const NamePart& part : SplitNames(text)) {
            if (part.separator) {
                out += part.text;
                continue;
            }
            const std::size_t first = part.text.find_first_not_of(' ');
            if (first == std::string_view::npos) {
                out += part.text;
                continue;
            }
            const std::size_t last = part.text.find_last_not_of(' ');
            const std::string_view name = part.text.substr(first, last - first + 1);
            out += part.text.substr(0, first);
            AddName(name, out);
            out += part.text.substr(last + 1);
        }
    }

    // Roles and names by turns, between zero bytes; as readers (TagLib) take such a list, an
    // empty value is none and takes no turn.
    void AddRolesAndNames(std::string_view text, std::string& out) {
        std::size_t value = 0;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\0', start), text.size());
            const std::string_view part = text.substr(start, end - start);
            if (!part.empty()) {
                if (value++ % 2 == 1) {
                    AddNames(part, out);
                } else {
                    AddText(part, out);
                }
            }
            if (end < text.size()) out += '\0';
            start = end + 1;
        }
    }

  private:
    void AddName(std::string_view name, std::string& out) {
        if (const std::string* entry = names_.Entry(name, hanja_words_)) {
            out += *entry;
            return;
        }
        const std::optional<PersonName> person = names_.PersonNameOf(name);
        if (!person) {
            AddText(name, out);
            return;
        }
        const std::size_t surname_at = out.size();
        out += person->surname;
        if (out.size() > surname_at) out[surname_at] = AsciiUpper(out[surname_at]);
        out += ' ';
        // As written, with a capital, and a hyphen where either switch puts one.
        const bool hyphens = style_ & (STYLE_SYLLABLE_STRIP | STYLE_NAME_HYPHENS);
        const unsigned given_style =
            STYLE_WORD_CAP | (style_ & STYLE_SYLLABLE_CAP) | (hyphens ? STYLE_SYLLABLE_STRIP : 0u);
        AddRomanized(person->given, given_style, out);
    }

    void AddRomanized(std::string_view text, unsigned style, std::string& out) {
        if (text.empty()) return;
        room_.part.assign(text);
        Cp949Reading reading(room_.part);
        out += *RomanizeText(reading, spellings_, style, room_.part_out);
    }

    const Spellings& spellings_;
    const NameRules& names_;
    unsigned style_;
    bool hanja_words_;
    Romanizer::Room& room_;
};

}  // namespace

Romanizer::Romanizer()
    : spellings_([] {
          static const auto built_in = std::make_shared<const Spellings>(
              Spell(DefaultInitials(), DefaultVowels(), DefaultFinals()));
          return built_in;
      }()),
      names_(DefaultRules()) {}

Romanizer::Romanizer(const InitialTable& initials, const VowelTable& vowels,
                     const FinalTable& finals, unsigned style)
    : spellings_(std::make_shared<const Spellings>(Spell(initials, vowels, finals))),
      names_(DefaultRules()),
      style_(style) {}

Romanizer Romanizer::WithStyle(unsigned style) const {
    Romanizer other = *this;
    other.style_ = style;
    return other;
}

Romanizer Romanizer::WithNames(const FixedSpellings& surnames,
                               const FixedSpellings& dictionary) const {
    Romanizer other = *this;
    other.names_ = RulesOf(surnames, dictionary);
    return other;
}

Romanizer Romanizer::ForNames() const {
    Romanizer other = *this;
    other.field_ = Field::kNames;
    return other;
}

Romanizer Romanizer::ForRolesAndNames() const {
    Romanizer other = *this;
    other.field_ = Field::kRolesAndNames;
    return other;
}

Romanizer Romanizer::ForValue(std::size_t i) const {
    if (field_ != Field::kRolesAndNames) return *this;
    Romanizer other = *this;
    other.field_ = i % 2 == 1 ? Field::kNames : Field::kText;
    return other;
}

bool Romanizer::ReadsNames() const { return field_ != Field::kText && (style_ & STYLE_NAMES); }

bool Romanizer::ReadsHanjaWords() const { return (style_ & STYLE_HANJA_WORDS) && !ReadsNames(); }

bool Romanizer::Respells() const { return names_->has_dictionary() || ReadsNames(); }

std::string_view Romanizer::Respelled(Room& room) const {
    ReadHanja(room.read);
    Respelling respelling(*spellings_, *names_, style_, ReadsHanjaWords(), room);
    room.respelled.clear();
    if (!ReadsNames()) {
        respelling.AddText(room.read, room.respelled);
    } else if (field_ == Field::kNames) {
        respelling.AddNames(room.read, room.respelled);
    } else {
        respelling.AddRolesAndNames(room.read, room.respelled);
    }
    room.out.swap(room.respelled);
    return room.out;
}

std::string Romanizer::Cp949(std::string_view text) const {
    Room room;
    return std::string(Cp949(text, room));
}

std::string Romanizer::Cp949(std::string_view text, std::string& read) const {
    Room room;
    std::string romanized(Cp949(text, room));
    read = std::move(room.read);
    return romanized;
}

std::string_view Romanizer::Cp949(std::string_view text, Room& room) const {
    // The text is read in room: composing jamo and reading Hanja rewrite it there.
    room.read.assign(text);
    ComposeHangulJamo(room.read);
    if (ReadsHanjaWords()) ReadHanjaWords(room.read);
    if (Respells()) return Respelled(room);
    Cp949Reading reading(room.read);
    return *RomanizeText(reading, *spellings_, style_, room.out);
}

std::string_view Romanizer::Utf8(std::string_view text, Room& room, bool* valid) const {
    // Straight from UTF-8 where the text is romanized character by character; text to compose
    // or to read as words, and tables that are not ASCII, by way of CP949.
    if (spellings_->ascii && !ReadsHanjaWords() && !Respells()) {
        Utf8Reading reading(text);
        if (const auto romanized = RomanizeText(reading, *spellings_, style_, room.out)) {
            if (valid != nullptr) *valid = reading.valid();
            return *romanized;
        }
    }
    const std::string_view romanized = Cp949(Utf8ToCp949(text, kCarried, valid), room);
    room.out = Cp949ToUtf8(romanized);
    return room.out;
}

std::string Romanizer::Utf8(std::string_view text, std::string* read) const {
    Room room;
    std::string romanized(Utf8(text, room));
    if (read != nullptr) {
        // The log's CP949, read as the romanizer read it.
        *read = Utf8ToCp949(text, kCarried);
        ComposeHangulJamo(*read);
        if (ReadsHanjaWords()) ReadHanjaWords(*read);
        ReadHanja(*read);
    }
    return romanized;
}

std::u16string Romanizer::Utf16(std::u16string_view text, std::string* read) const {
    Room room;
    const std::string_view romanized = Cp949(Utf16ToCp949(text, kCarried), room);
    if (read != nullptr) *read = std::move(room.read);
    return Cp949ToUtf16(romanized);
}

}  // namespace tavelin
