// Tests write their texts in UTF-8; the system works in CP949.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin::test {

inline std::string Cp949(std::string_view utf8) {
    return Utf16ToCp949(Utf8ToUtf16(utf8), kCarried);
}

inline std::string Utf8(std::string_view cp949) { return Utf16ToUtf8(Cp949ToUtf16(cp949)); }

}  // namespace tavelin::test
