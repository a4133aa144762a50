// libFuzzer: the text model on any bytes. Read as UTF-8 (names, Vorbis comments, MP4 and ID3
// UTF-8 texts) and as UTF-16 (ID3 and MP4 UTF-16 texts): the way back gives the same bytes,
// and romanizing in style 0 (no capitals or hyphens, so each character is spelled alone)
// changes Hangul and Hanja alone, every other character and every byte that is no text coming
// back exactly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "text/utf8.h"
#include "formats/tag_text.h"

namespace {

bool IsJamo(char32_t c) { return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3131 && c <= 0x318E); }

// What style 0 makes of one character, CP949 in and out: Hangul and Hanja spelled, anything
// else as it is.
std::string Spelled(const std::string& cp949) { return tavelin::Romanizer().Cp949(cp949); }

// The UTF-16 text unit by unit (a surrogate pair as one), each romanized on its own.
std::u16string Expected(const std::u16string& text) {
    std::u16string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        const std::u16string unit = text.substr(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        if (unit.size() == 1 && (unit[0] >= 0xD800 && unit[0] <= 0xDFFF)) {
            expected += unit;  // a lone unit, or a byte that was no UTF-8: itself
            continue;
        }
        expected += tavelin::Cp949ToUtf16(Spelled(tavelin::Utf16ToCp949(unit, tavelin::kCarried)));
    }
    return expected;
}

bool HasJamo(const std::u16string& text) {
    for (const char16_t c : text) {
        if (IsJamo(c)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelin;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // UTF-8, with bytes that are no UTF-8.
    if (Cp949ToUtf8(Utf8ToCp949(bytes, kCarried)) != bytes) std::abort();
    if (Cp949ToSystemName(SystemNameToCp949(bytes)) != bytes) std::abort();
    const std::u16string wide = Utf8ToUtf16(bytes);
    if (!HasJamo(wide) && Utf8ToUtf16(Romanizer().Utf8(bytes)) != Expected(wide)) std::abort();

    // UTF-16, with lone surrogates.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    if (Cp949ToUtf16(Utf16ToCp949(units, kCarried)) != units) std::abort();
    if (!HasJamo(units) && Romanizer().Utf16(units) != Expected(units)) std::abort();
    return 0;
}
