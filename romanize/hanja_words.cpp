#include "romanize/hanja_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "romanize/hangul_syllables.h"
#include "romanize/hanja_readings.h"
#include "text/ascii_run.h"
#include "text/cp949.h"

namespace tavelin {
namespace {

// Records of the words of one length: that many ids, then as many syllables, 16 bits each,
// little-endian, sorted by their ids.
struct WordGroup {
    const char* records;
    std::size_t count;
};

// The table's strings run past the 65,536 characters every compiler must take; GCC and Clang,
// which build the programs, take them whole.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#include "hanja_words_data.inc"
#pragma GCC diagnostic pop

constexpr std::uint16_t kNone = 0xFFFF;
constexpr unsigned kVowelCount = 21;
constexpr unsigned kInitialN = 2;        // ㄴ
constexpr unsigned kInitialR = 5;        // ㄹ
constexpr unsigned kInitialSilent = 11;  // ㅇ
constexpr unsigned kFinalN = 4;          // ㄴ
constexpr unsigned kFinalR = 8;          // ㄹ
constexpr unsigned kVowelYeo = 6;        // ㅕ
constexpr unsigned kVowelYu = 17;        // ㅠ

std::uint16_t Value16(const char* data, std::size_t index) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data) + 2 * index;
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// A syllable as its index from 가, split into its jamo.
struct Syllable {
    unsigned initial, vowel, final;

    explicit Syllable(std::uint16_t index)
        : initial(index / kSyllablesPerInitial),
          vowel(index % kSyllablesPerInitial / kFinalsPerVowel),
          final(index % kFinalsPerVowel) {}
    std::uint16_t Index() const {
        return static_cast<std::uint16_t>((initial * kVowelCount + vowel) * kFinalsPerVowel +
                                          final);
    }
};

// ㅣ and the vowels that begin with its sound (ㅑ ㅒ ㅕ ㅖ ㅛ ㅠ), before which a word's first ㄴ
// or ㄹ is silent.
bool BeginsWithI(unsigned vowel) {
    return vowel == 2 || vowel == 3 || vowel == 6 || vowel == 7 || vowel == 12 || vowel == 17 ||
           vowel == 20;
}

// 녀 -> 여, 리 -> 이, 라 -> 나: the law at a word's first syllable.
std::uint16_t AtWordStart(std::uint16_t index) {
    Syllable syllable(index);
    if (syllable.initial == kInitialR) {
        syllable.initial = BeginsWithI(syllable.vowel) ? kInitialSilent : kInitialN;
    } else if (syllable.initial == kInitialN && BeginsWithI(syllable.vowel)) {
        syllable.initial = kInitialSilent;
    }
    return syllable.Index();
}

// 렬 and 률 after a vowel or ㄴ are written 열 and 율 (나열, 비율).
std::uint16_t AfterSyllable(std::uint16_t previous, std::uint16_t index) {
    Syllable syllable(index);
    const unsigned final_before = Syllable(previous).final;
    if (syllable.initial == kInitialR && syllable.final == kFinalR &&
        (syllable.vowel == kVowelYeo || syllable.vowel == kVowelYu) &&
        (final_before == 0 || final_before == kFinalN)) {
        syllable.initial = kInitialSilent;
    }
    return syllable.Index();
}

// The reading of a word as South Korea writes it.
void ApplyLaw(std::span<std::uint16_t> reading) {
    reading[0] = AtWordStart(reading[0]);
    for (std::size_t i = 1; i < reading.size(); ++i) {
        reading[i] = AfterSyllable(reading[i - 1], reading[i]);
    }
}

// A Hanja of the text: where it stands, the dictionary's id for it and the reading its own
// KS X 1001 code stands under (kNone where it has neither).
struct Hanja {
    std::size_t begin, end;
    std::uint16_t id, code_reading;

    std::uint16_t Reading() const {
        if (code_reading != kNone) return code_reading;
        return id == kNone ? kNone : Value16(kCharReadings, id);
    }
};

std::uint16_t IdOf(char32_t code) {
    const std::uint32_t* end = kCodes + kCodeCount;
    const std::uint32_t* at = std::lower_bound(kCodes, end, static_cast<std::uint32_t>(code));
    return at != end && *at == code ? Value16(kCodeIds, static_cast<std::size_t>(at - kCodes))
                                    : kNone;
}

// The records of the word that the Hanja spell, as [first, last) record numbers.
std::pair<std::size_t, std::size_t> FindWord(std::span<const Hanja> hanja) {
    const std::size_t length = hanja.size();
    const WordGroup& group = kWordGroups[length - 2];
    const auto compare = [&](std::size_t record) {  // <0, 0 or >0 as the record to the word
        for (std::size_t i = 0; i < length; ++i) {
            const int difference = Value16(group.records, record * 2 * length + i) - hanja[i].id;
            if (difference != 0) return difference;
        }
        return 0;
    };
    std::size_t first = 0, count = group.count;
    while (count > 0) {  // the first record not below the word
        const std::size_t half = count / 2;
        if (compare(first + half) < 0) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    std::size_t last = first;
    while (last < group.count && compare(last) == 0) ++last;
    return {first, last};
}

using Reading = std::array<std::uint16_t, kLongestWord>;

// Of a word's listed readings, the one that obeys the law; where several do, one listed beside
// the regular reading (each Hanja's own), since Korean reads the word so (十月: 시월, not 십월).
Reading ChooseReading(std::span<const Hanja> hanja, std::pair<std::size_t, std::size_t> records) {
    const std::size_t length = hanja.size();
    const WordGroup& group = kWordGroups[length - 2];
    const auto same = [length](const Reading& a, const Reading& b) {
        return std::equal(a.begin(), a.begin() + length, b.begin());
    };
    Reading regular{};
    for (std::size_t i = 0; i < length; ++i) regular[i] = hanja[i].Reading();
    ApplyLaw(std::span(regular.data(), length));

    Reading chosen{}, listed{}, lawful{};
    bool found = false;
    for (std::size_t record = records.first; record < records.second; ++record) {
        for (std::size_t i = 0; i < length; ++i) {
            listed[i] = Value16(group.records, (record * 2 + 1) * length + i);
        }
        lawful = listed;
        ApplyLaw(std::span(lawful.data(), length));
        if (record == records.first) chosen = lawful;
        if (!same(lawful, listed)) continue;
        if (!found || (same(chosen, regular) && !same(listed, regular))) chosen = listed;
        found = true;
    }
    return chosen;
}

class RunReader {
  public:
    explicit RunReader(const std::string& text) : text_(text) {}

    // Appends to out the readings of the run of Hanja, which starts a word or not.
    void Read(std::span<const Hanja> run, bool starts_word, std::string& out) {
        for (std::size_t pos = 0; pos < run.size();) {
            std::size_t length = std::min(run.size() - pos, kLongestWord);
            for (; length >= 2; --length) {
                const std::span<const Hanja> word = run.subspan(pos, length);
                if (std::any_of(word.begin(), word.end(),
                                [](const Hanja& h) { return h.id == kNone; })) {
                    continue;
                }
                const auto records = FindWord(word);
                if (records.first == records.second) continue;
                const Reading reading = ChooseReading(word, records);
                for (std::size_t i = 0; i < length; ++i) PutSyllable(reading[i], out);
                break;
            }
            if (length >= 2) {
                pos += length;
                starts_word = false;
                continue;
            }
            const Hanja& alone = run[pos++];
            const std::uint16_t single = alone.Reading();
            if (single == kNone) {
                out.append(text_, alone.begin, alone.end - alone.begin);
                starts_word = true;
                continue;
            }
            PutSyllable(starts_word ? AtWordStart(single) : single, out);
            starts_word = false;
        }
    }

  private:
    static void PutSyllable(std::uint16_t index, std::string& out) {
        const std::uint16_t code = Cp949Table::Instance().Encode(kFirstSyllable + index);
        out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }

    const std::string& text_;
};

}  // namespace

char16_t AtAWordsStart(char16_t syllable) {
    if (!IsHangulSyllable(syllable)) return syllable;
    return static_cast<char16_t>(
        kFirstSyllable + AtWordStart(static_cast<std::uint16_t>(syllable - kFirstSyllable)));
}

void ReadHanjaWords(std::string& text) {
    const Cp949Table& cp949 = Cp949Table::Instance();
    std::string out;
    std::size_t copied = 0;  // the text before this is in out
    RunReader reader(text);
    std::vector<Hanja> run;
    bool after_word_character = false;  // a syllable, or a Hanja in the run
    bool run_starts_word = true;
    const auto end_run = [&] {
        if (run.empty()) return;
        out.append(text, copied, run.front().begin - copied);
        reader.Read(run, run_starts_word, out);
        copied = run.back().end;
        run.clear();
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t pos = 0; pos < size;) {
        const unsigned char lead = bytes[pos];
        if (lead < 0x80) {
            end_run();
            after_word_character = false;
            pos += AsciiRunLength(bytes + pos, size - pos);
            continue;
        }
        const char16_t code = pos + 1 < size ? cp949.Decode(lead, bytes[pos + 1]) : 0;
        const std::size_t length = code != 0 ? 2 : Cp949CharLength(text, pos);
        std::uint16_t id = kNone, code_reading = kNone;
        if (length == kCarrierSize) {
            id = IdOf(CarriedCharAt(text, pos));
        } else if (lead >= kHanjaFirstLead && code != 0) {
            if (const std::uint16_t reading = HanjaReadingOf(lead, bytes[pos + 1])) {
                code_reading = static_cast<std::uint16_t>(
                    cp949.Decode(static_cast<unsigned char>(reading >> 8),
                                 static_cast<unsigned char>(reading & 0xFF)) -
                    kFirstSyllable);
                id = IdOf(code);
            }
        }
        if (id != kNone || code_reading != kNone) {
            if (run.empty()) run_starts_word = !after_word_character;
            run.push_back({pos, pos + length, id, code_reading});
        } else {
            end_run();
            after_word_character = IsHangulSyllable(code);
        }
        pos += length;
    }
    end_run();
    if (copied == 0) return;  // no Hanja
    out.append(text, copied);
    text = std::move(out);
}

}  // namespace tavelin
