// UTF-8 <-> UTF-16 for file-system names and terminal text.
//
// Like Python's "surrogateescape": a byte that is not part of valid UTF-8 becomes U+DC00 + byte
// and is restored on the way back, so a name that is not UTF-8 still reaches the same file.
#pragma once

#include <string>
#include <string_view>

namespace tavelin {

// valid, when given, tells whether every byte was part of valid UTF-8.
std::u16string Utf8ToUtf16(std::string_view text, bool* valid = nullptr);
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 <-> CP949 in one step; the same as going through UTF-16.
std::string Utf8ToCp949(std::string_view text, std::string_view default_char,
                        bool* valid = nullptr);
// The same into a buffer kept for the next call (see Room); the text is valid until then.
std::string_view Utf8ToCp949(std::string_view text, std::string_view default_char,
                             std::string& buffer, bool* valid = nullptr);
std::string Cp949ToUtf8(std::string_view text);
// The same for text to be read: a byte that is neither CP949 nor a carrier shows as "?".
std::string Cp949ToUtf8Text(std::string_view text);
std::string_view Cp949ToUtf8Text(std::string_view text, std::string& buffer);

// File-system names (UTF-8) <-> the program's CP949 paths.
std::string SystemNameToCp949(std::string_view name);
std::string Cp949ToSystemName(std::string_view path);

}  // namespace tavelin
