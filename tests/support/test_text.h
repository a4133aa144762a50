// Tests write their texts in UTF-8; the system works in CP949.
#pragma once

#include <string>
#include <string_view>

#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin::test {

inline std::string Cp949(std::string_view utf8) {
    return Utf16ToCp949(Utf8ToUtf16(utf8), kCarried);
}

inline std::string Utf8(std::string_view cp949) { return Utf16ToUtf8(Cp949ToUtf16(cp949)); }

// The built-in tables under style.
inline Romanizer Styled(unsigned style) { return Romanizer().WithStyle(style); }

// A UTF-8 text romanized under style, in UTF-8.
inline std::string Romanized(std::string_view utf8, unsigned style) {
    return Utf8(Styled(style).Cp949(Cp949(utf8)));
}

}  // namespace tavelin::test
