// libFuzzer: the romanizer on any bytes with tables and style taken from the input; the result,
// spelled as written, must be what the plain UTF-16 model gives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "romanize/jamo_tables.h"
#include "tests/support/romanize_model.h"

namespace {

const std::u16string kPieces[] = {u"",           u"a",      u"ng", u"yae",
                                  u"'",          u"-",      u"한", u"Ä",
                                  u"\U0001F600", u"\xDC99", u"/",  u"wwwwwwwwwwwwwwwwwwww"};

template <std::size_t N>
void FillTable(std::array<std::u16string, N>& table, const std::uint8_t*& data, std::size_t& size) {
    for (auto& entry : table) {
        entry.clear();
        if (size == 0) continue;
        const std::uint8_t pick = *data++;
        --size;
        entry = kPieces[pick % std::size(kPieces)] + kPieces[(pick / 16) % std::size(kPieces)];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelin;
    if (size < 2) return 0;
    const unsigned style = data[0];
    const bool own_tables = data[1] & 1;
    data += 2;
    size -= 2;
    InitialTable initials = DefaultInitials();
    VowelTable vowels = DefaultVowels();
    FinalTable finals = DefaultFinals();
    if (own_tables) {
        FillTable(initials, data, size);
        FillTable(vowels, data, size);
        FillTable(finals, data, size);
    }
    const Romanizer romanizer(initials, vowels, finals, style);
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The model spells as written and reads each Hanja alone: spelled as pronounced (flag 8)
    // and read as words (flag 16), the text only goes through, for the sanitizers to watch.
    romanizer.WithStyle(style | STYLE_PRONUNCIATION | STYLE_HANJA_WORDS).Cp949(input);
    // So does a name field's value, with a dictionary, and a list of roles and names.
    const Romanizer names =
        romanizer.WithStyle(style | STYLE_NAMES)
            .WithNames(DefaultSurnames(), {{"한", "x"}, {"가나다", "y"}, {"a", ""}});
    names.ForNames().Cp949(input);
    names.ForRolesAndNames().Cp949(input);
    names.Cp949(input);
    const unsigned written = style & ~(STYLE_PRONUNCIATION | STYLE_HANJA_WORDS);
    if (romanizer.WithStyle(written).Cp949(input) !=
        test::ModelRomanize(input, written, initials, vowels, finals)) {
        std::abort();
    }
    return 0;
}
