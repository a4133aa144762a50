// UTF-8 <-> UTF-16 and CP949 for file-system names, tag values and terminal text.
//
// Like Python's "surrogateescape": a byte that is not part of valid UTF-8 becomes U+DC00 + byte
// (in CP949, that unit's carrier) and is restored on the way back, so a name that is not UTF-8
// still reaches the same file and a value that is not UTF-8 comes back byte for byte.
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
// The same for text to be read: a byte that is neither CP949 nor a carrier shows as "?"; a
// carried byte that was no UTF-8 shows as its ISO-8859-1 letter where it is one, else "?".
std::string Cp949ToUtf8Text(std::string_view text);
std::string_view Cp949ToUtf8Text(std::string_view text, std::string& buffer);

// File-system names (UTF-8, or any bytes) <-> the program's CP949 paths, exactly: the way
// back gives the same bytes.
std::string SystemNameToCp949(std::string_view name);
std::string Cp949ToSystemName(std::string_view path);

// A name (as SystemNameToCp949 gives it) as it is to be read and romanized: one whose bytes are
// no UTF-8 but are Korean CP949 throughout, holding Hangul (as Korean Windows, and FAT sticks
// mounted without a character set, keep names), read as CP949; any other as it stands, a byte
// that is no UTF-8 carried as itself (Ångström in ISO-8859-1 stays those bytes).
std::string ReadableName(std::string_view name);
// The same for each part of a path, to show it.
std::string ReadablePath(std::string_view path);

}  // namespace tavelin
