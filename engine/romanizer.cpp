#include "engine/romanizer.h"

#include <algorithm>

#include "engine/hanja_readings.h"
#include "engine/jamo_tables.h"
#include "platform/cp949.h"

namespace tavelin {
namespace {

constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
constexpr unsigned kSyllablesPerInitial = 588;  // 21 vowels x 28 finals
constexpr unsigned kFinalsPerVowel = 28;
// Bytes of output per byte of input that the default tables never exceed (8 per syllable).
constexpr std::size_t kUsualGrowth = 4;

// The result, written through a pointer. It always has room for the rest of the input byte for
// byte, so only a syllable checks for room; it grows only for tables longer than the defaults.
class Output {
  public:
    explicit Output(std::size_t expected) : text_(expected, '\0'), end_(0) {}

    void Reserve(std::size_t more) {
        if (end_ + more > text_.size()) text_.resize(std::max(text_.size() * 2, end_ + more));
    }
    void Put(char c) { text_[end_++] = c; }
    void Put(const std::string& s) {
        for (const char c : s) text_[end_++] = c;  // entries are short: no call to memcpy
    }
    char& At(std::size_t pos) { return text_[pos]; }
    std::size_t Size() const { return end_; }

    std::string Take() {
        text_.resize(end_);
        return std::move(text_);
    }

  private:
    std::string text_;
    std::size_t end_;
};

class SyllableWriter {
  public:
    SyllableWriter(Output& out, unsigned style)
        : out_(out), spellings_(active_spellings()), style_(style) {}

    // remaining: input bytes after this syllable.
    void Syllable(char16_t syllable, std::size_t remaining) {
        out_.Reserve(spellings_.longest_syllable + remaining);
        if (previous_syllable_ && (style_ & STYLE_SYLLABLE_STRIP)) out_.Put('-');

        const unsigned s = syllable - kFirstSyllable;
        const std::string& initial = spellings_.initials[s / kSyllablesPerInitial];
        const std::string& vowel = spellings_.vowels[s % kSyllablesPerInitial / kFinalsPerVowel];
        const std::string& final = spellings_.finals[s % kFinalsPerVowel];

        const bool capital =
            (style_ & STYLE_SYLLABLE_CAP) || ((style_ & STYLE_WORD_CAP) && !previous_syllable_);
        // An empty initial (ㅇ) hands the capital on to the vowel.
        PutEntry(initial, capital);
        PutEntry(vowel, capital && initial.empty());
        out_.Put(final);
        previous_syllable_ = true;
    }

    void Other(const char* bytes, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) out_.Put(bytes[i]);
        previous_syllable_ = false;
    }

  private:
    // The capital changes a first letter a-z only; any other first character stays as it is.
    void PutEntry(const std::string& entry, bool capital) {
        const std::size_t start = out_.Size();
        out_.Put(entry);
        if (capital && !entry.empty() && entry[0] >= 'a' && entry[0] <= 'z') {
            out_.At(start) = static_cast<char>(entry[0] - 'a' + 'A');
        }
    }

    Output& out_;
    const ActiveSpellings& spellings_;
    unsigned style_;
    bool previous_syllable_ = false;
};

}  // namespace

std::string RomanizeText(std::string& text, unsigned style) {
    ConvertHanjaToHangul(text);

    Output result(text.size() * kUsualGrowth + 1);
    SyllableWriter writer(result, style);
    const Cp949Table& cp949 = Cp949Table::Instance();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t pos = 0; pos < size;) {
        // A pair that is no CP949 character leaves its first byte alone, as the decoder does.
        const char16_t c =
            in[pos] >= 0x80 && pos + 1 < size ? cp949.Decode(in[pos], in[pos + 1]) : 0;
        if (c >= kFirstSyllable && c <= kLastSyllable) {
            writer.Syllable(c, size - pos - 2);
        } else {
            writer.Other(text.data() + pos, c != 0 ? 2 : 1);
        }
        pos += c != 0 ? 2 : 1;
    }
    return result.Take();
}

}  // namespace tavelin
