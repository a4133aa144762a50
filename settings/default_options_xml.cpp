#include <array>
#include <string_view>

#include "settings/options.h"

namespace tavelin {
namespace {

// Writes the document into out, or only counts its bytes when out is null, so that the
// document can be built at compile time into an array of the right size.
struct Writer {
    char* out = nullptr;
    std::size_t size = 0;

    constexpr void Put(std::string_view text) {
        for (char c : text) {
            if (out) out[size] = c;
            ++size;
        }
    }
    constexpr void PutRowTag(std::size_t row) {
        Put("s");
        const char digits[] = {static_cast<char>('0' + row / 10),
                               static_cast<char>('0' + row % 10)};
        Put(std::string_view(digits, 2));
    }
    constexpr void PutTable(std::string_view name, std::size_t rows) {
        PutTag("\t<", name, ">");
        for (std::size_t row = 0; row < rows; ++row) {
            Put("\t\t<");
            PutRowTag(row);
            Put(">(null)</");
            PutRowTag(row);
            Put(">");
        }
        PutTag("\t</", name, ">");
    }
    constexpr void PutTag(std::string_view before, std::string_view name, std::string_view after) {
        Put(before);
        Put(name);
        Put(after);
    }
    // One line; a tab before each child of Options, two before each row element.
    constexpr void PutDocument() {
        Put("<?xml version=\"1.0\" standalone=\"no\" ?><Options>");
        Put("\t<Default file_name=\"1\" id3=\"1\" word_cap=\"1\" syllable_cap=\"1\" "
            "syllable_strip=\"1\"> </Default>");
        Put("\t<OutDir></OutDir>");
        PutTable("sound_1", kInitialCount);
        PutTable("sound_2", kVowelCount);
        PutTable("sound_3", kFinalCount);
        Put("</Options>");
    }
};

constexpr std::size_t DocumentSize() {
    Writer counter;
    counter.PutDocument();
    return counter.size;
}

constexpr auto BuildDocument() {
    std::array<char, DocumentSize() + 1> text{};
    Writer writer{text.data()};
    writer.PutDocument();
    return text;
}

constexpr auto kDefaultOptionsXml = BuildDocument();

}  // namespace

const char* const DEFAULT_OPTIONS_XML = kDefaultOptionsXml.data();

}  // namespace tavelin
