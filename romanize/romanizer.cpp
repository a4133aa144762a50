#include "romanize/romanizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "romanize/hanja_readings.h"
#include "romanize/hanja_words.h"
#include "romanize/jamo_composition.h"
#include "romanize/jamo_tables.h"
#include "romanize/sound_changes.h"
#include "text/ascii_run.h"
#include "text/cp949.h"
#include "text/reused_buffer.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
constexpr unsigned kSyllablesPerInitial = 588;  // 21 vowels x 28 finals
constexpr unsigned kFinalsPerVowel = 28;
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
    if (capital && size > 0 && bytes[0] >= 'a' && bytes[0] <= 'z') {
        out[0] = static_cast<char>(bytes[0] - 'a' + 'A');
    }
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

// A character c at in[pos] that is no syllable: a Hanja as the syllable of its reading, which
// takes its place in the text; any other as it is.
char16_t ReadHanja(unsigned char* in, std::size_t pos, char16_t c, const Cp949Table& cp949) {
    const std::uint16_t reading = HanjaReadingOf(in[pos], in[pos + 1]);
    if (reading == 0) return c;
    in[pos] = static_cast<unsigned char>(reading >> 8);
    in[pos + 1] = static_cast<unsigned char>(reading & 0xFF);
    return cp949.Decode(in[pos], in[pos + 1]);
}

// The character of the pair at in[pos], 0 where none starts there, a Hanja read (ReadHanja).
inline char16_t CharacterAt(unsigned char* in, std::size_t pos, std::size_t size,
                            const Cp949Table& cp949) {
    if (pos + 1 >= size) return 0;
    const char16_t c = cp949.Decode(in[pos], in[pos + 1]);
    if ((c >= kFirstSyllable && c <= kLastSyllable) || c == 0) return c;
    return ReadHanja(in, pos, c, cp949);
}

// The romanizer's loop, once as written and once as pronounced: two instances, so that the
// sound changes cost nothing when they are not asked for. Hanja are read on the way, in one
// pass with the rest.
template <bool kPronounced>
std::string_view Romanize(std::string& text, const Spellings& spellings, unsigned style,
                          std::string& buffer) {
    const Cp949Table& cp949 = Cp949Table::Instance();
    const bool hyphens = style & STYLE_SYLLABLE_STRIP;
    const bool syllable_cap = style & STYLE_SYLLABLE_CAP;
    const bool word_cap = style & STYLE_WORD_CAP;

    // The result is written through a local pointer (the compiler keeps it in a register).
    // It always has room for the rest of the input byte for byte, so only a syllable checks
    // for room; it grows only for tables longer than the defaults. As pronounced, an initial
    // may be written with a final's letter.
    const std::size_t longest_syllable = spellings.longest_syllable * (kPronounced ? 2 : 1);
    char* out = Room(buffer, text.size() * kUsualGrowth + 1);
    char* limit = out + buffer.size();
    auto* in = reinterpret_cast<unsigned char*>(text.data());
    const std::size_t size = text.size();
    bool previous_syllable = false;
    // As pronounced: the initial that the previous syllable's final made of this one's.
    Boundary carried;

    for (std::size_t pos = 0; pos < size;) {
        const unsigned char lead = in[pos];
        if (lead < 0x80) {
            const std::size_t run = CopyAsciiRun(out, in + pos, size - pos);
            out += run;
            pos += run;
            previous_syllable = false;
            continue;
        }
        // A pair that is no CP949 character leaves its first byte alone, as the decoder does.
        const char16_t c = CharacterAt(in, pos, size, cp949);
        if (c < kFirstSyllable || c > kLastSyllable) {
            *out++ = static_cast<char>(lead);
            if (c != 0) *out++ = static_cast<char>(in[++pos]);
            ++pos;
            previous_syllable = false;
            continue;
        }
        pos += 2;

        const std::size_t room = longest_syllable + kPackedBytes + (size - pos);
        if (static_cast<std::size_t>(limit - out) < room) {
            const std::size_t written = static_cast<std::size_t>(out - buffer.data());
            out = Room(buffer, std::max(buffer.size() * 2, written + room)) + written;
            limit = buffer.data() + buffer.size();
        }

        *out = '-';
        out += previous_syllable && hyphens;
        const SyllableJamo& jamo = kSyllableJamo[c - kFirstSyllable];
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
            const char16_t next =
                pos < size && in[pos] >= 0x80 ? CharacterAt(in, pos, size, cp949) : char16_t{0};
            if (next >= kFirstSyllable && next <= kLastSyllable) {
                const SyllableJamo& following = kSyllableJamo[next - kFirstSyllable];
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
        if (spellings.onsets_packed && !doubled_l) {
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

}  // namespace

Romanizer::Romanizer()
    : spellings_([] {
          static const auto built_in = std::make_shared<const Spellings>(
              Spell(DefaultInitials(), DefaultVowels(), DefaultFinals()));
          return built_in;
      }()) {}

Romanizer::Romanizer(const InitialTable& initials, const VowelTable& vowels,
                     const FinalTable& finals, unsigned style)
    : spellings_(std::make_shared<const Spellings>(Spell(initials, vowels, finals))),
      style_(style) {}

Romanizer Romanizer::WithStyle(unsigned style) const {
    Romanizer other = *this;
    other.style_ = style;
    return other;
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
    if (style_ & STYLE_HANJA_WORDS) ReadHanjaWords(room.read);
    if (style_ & STYLE_PRONUNCIATION) return Romanize<true>(room.read, *spellings_, style_, room.out);
    return Romanize<false>(room.read, *spellings_, style_, room.out);
}

std::string Romanizer::Utf8(std::string_view text, std::string* read) const {
    Room room;
    const std::string_view romanized = Cp949(Utf8ToCp949(text, kCarried), room);
    if (read != nullptr) *read = std::move(room.read);
    return Cp949ToUtf8(romanized);
}

std::u16string Romanizer::Utf16(std::u16string_view text, std::string* read) const {
    Room room;
    const std::string_view romanized = Cp949(Utf16ToCp949(text, kCarried), room);
    if (read != nullptr) *read = std::move(room.read);
    return Cp949ToUtf16(romanized);
}

}  // namespace tavelin
