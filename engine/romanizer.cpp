#include "engine/romanizer.h"

#include "engine/hanja_readings.h"
#include "engine/jamo_tables.h"
#include "platform/cp949.h"

namespace tavelin {
namespace {

constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
constexpr unsigned kSyllablesPerInitial = 588;  // 21 vowels x 28 finals
constexpr unsigned kFinalsPerVowel = 28;

// The capital changes a first letter a-z only; any other first character stays as it is.
void AppendEntry(std::string& out, const std::string& entry, bool capital) {
    const std::size_t start = out.size();
    out += entry;
    if (capital && !entry.empty() && entry[0] >= 'a' && entry[0] <= 'z') {
        out[start] = static_cast<char>(entry[0] - 'a' + 'A');
    }
}

class SyllableWriter {
public:
    SyllableWriter(std::string& out, unsigned style)
        : out_(out), spellings_(active_spellings()), style_(style) {}

    void Syllable(char16_t syllable) {
        if (previous_syllable_ && (style_ & STYLE_SYLLABLE_STRIP)) out_ += '-';

        const unsigned s = syllable - kFirstSyllable;
        const std::string& initial = spellings_.initials[s / kSyllablesPerInitial];
        const std::string& vowel = spellings_.vowels[s % kSyllablesPerInitial / kFinalsPerVowel];
        const std::string& final = spellings_.finals[s % kFinalsPerVowel];

        const bool capital = (style_ & STYLE_SYLLABLE_CAP) ||
                             ((style_ & STYLE_WORD_CAP) && !previous_syllable_);
        // An empty initial (ㅇ) hands the capital on to the vowel.
        AppendEntry(out_, initial, capital);
        AppendEntry(out_, vowel, capital && initial.empty());
        out_ += final;
        previous_syllable_ = true;
    }

    void Other(std::string_view bytes) {
        out_ += bytes;
        previous_syllable_ = false;
    }

private:
    std::string& out_;
    const ActiveSpellings& spellings_;
    unsigned style_;
    bool previous_syllable_ = false;
};

}  // namespace

std::string RomanizeText(std::string& text, unsigned style) {
    ConvertHanjaToHangul(text);

    std::string result;
    result.reserve(text.size() * 3 + 1);
    SyllableWriter writer(result, style);
    const std::string_view input(text);
    for (std::size_t pos = 0; pos < input.size();) {
        const std::size_t length = Cp949CharLength(input, pos);
        if (length == 2) {
            const char16_t c = Cp949PairToUtf16(static_cast<unsigned char>(input[pos]),
                                                static_cast<unsigned char>(input[pos + 1]));
            if (c >= kFirstSyllable && c <= kLastSyllable) {
                writer.Syllable(c);
                pos += length;
                continue;
            }
        }
        writer.Other(input.substr(pos, length));
        pos += length;
    }
    return result;
}

}  // namespace tavelin
