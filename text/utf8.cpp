#include "text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/ascii_run.h"
#include "text/cp949.h"
#include "text/korean_or_western.h"
#include "text/paths.h"
#include "text/reused_buffer.h"
#include "text/utf16.h"
#include "text/utf8_decode.h"

namespace tavelin {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

char* WriteUtf8(char* out, char32_t code) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < kFirstSupplementary) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text, bool* valid) {
    std::u16string result(text.size(), u'\0');  // never more units than bytes
    char16_t* out = result.data();
    bool all_valid = true;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            *out++ = byte;
            ++pos;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, pos, code);
        if (length == 0) {
            all_valid = false;
            *out++ = static_cast<char16_t>(kByteEscapeBase + byte);
            ++pos;
        } else {
            out = PutUtf16(out, code);
            pos += length;
        }
    }
    if (valid) *valid = all_valid;
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string result(text.size() * 3, '\0');  // a surrogate pair takes 4 bytes for 2 units
    char* out = result.data();
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char16_t unit = text[pos];
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (IsHighSurrogate(unit) && pos + 1 < text.size() &&
                   IsLowSurrogate(text[pos + 1])) {
            out = WriteUtf8(out, CodeOfPair(unit, text[pos + 1]));
            ++pos;
        } else if (unit >= kByteEscapeBase + 0x80 && unit <= kByteEscapeBase + 0xFF) {
            *out++ = static_cast<char>(unit - kByteEscapeBase);
        } else if (IsSurrogate(unit)) {
            out = WriteUtf8(out, kReplacement);
        } else {
            out = WriteUtf8(out, unit);
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

// The same as Utf16ToCp949(Utf8ToUtf16(text)), without the UTF-16 text in between: file names
// and terminal lines take this road, and it is the hot one.
std::string_view Utf8ToCp949(std::string_view text, std::string_view default_char,
                             std::string& buffer, bool* valid) {
    const Cp949Table& table = Cp949Table::Instance();
    const std::size_t widest = default_char.empty() ? kCarrierSize : default_char.size();
    // A CP949 character never takes more bytes than its UTF-8; only what stands for a
    // character CP949 lacks may, and the buffer grows for it then. Eight more for the word
    // stores of ASCII runs.
    char* begin = Room(buffer, text.size() + 8);
    char* out = begin;
    bool all_valid = true;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = in[pos];
        if (byte < 0x80) {
            const std::size_t run = CopyAsciiRun(out, in + pos, text.size() - pos);
            out += run;
            pos += run;
            continue;
        }
        // Three bytes, as Hangul and Hanja are, decoded without the general path's loop.
        if ((byte & 0xF0) == 0xE0 && pos + 2 < text.size() && (in[pos + 1] & 0xC0) == 0x80 &&
            (in[pos + 2] & 0xC0) == 0x80) {
            const auto code = static_cast<char16_t>(
                (byte & 0x0F) << 12 | (in[pos + 1] & 0x3F) << 6 | (in[pos + 2] & 0x3F));
            const std::uint16_t pair = code >= 0x800 ? table.Encode(code) : 0;
            if (pair != 0) {  // CP949 has no surrogates: they fall to the general path
                *out++ = static_cast<char>(pair >> 8);
                *out++ = static_cast<char>(pair & 0xFF);
                pos += 3;
                continue;
            }
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, pos, code);
        if (length == 0) {  // a byte that is no UTF-8: its escape, as Utf16ToCp949 takes it
            all_valid = false;
            if (!default_char.empty()) {
                *out++ = static_cast<char>(byte);
                ++pos;
                continue;
            }
            code = kByteEscapeBase + byte;
        }
        if (const std::uint16_t pair = length != 0 && code < kFirstSupplementary
                                           ? table.Encode(static_cast<char16_t>(code))
                                           : 0;
            pair != 0) {
            *out++ = static_cast<char>(pair >> 8);
            *out++ = static_cast<char>(pair & 0xFF);
        } else {
            const auto written = static_cast<std::size_t>(out - begin);
            begin = Room(buffer, written + widest + (text.size() - pos) + 8);
            out = begin + written;
            out = PutUnmapped(out, code, default_char);
        }
        pos += length == 0 ? 1 : length;
    }
    if (valid) *valid = all_valid;
    return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

std::string Utf8ToCp949(std::string_view text, std::string_view default_char, bool* valid) {
    return OwnedResult(
        [&](std::string& buffer) { return Utf8ToCp949(text, default_char, buffer, valid); });
}

namespace {

// What a carrier gives UTF-8: its character; of a lone UTF-16 unit that escapes a byte, the
// byte itself where shown is 0, else the byte read as ISO-8859-1 where that is a letter or
// sign (a name's Å, read by a person), else shown; of any other lone unit U+FFFD, or shown.
char* WriteCarried(char* out, char32_t code, char shown) {
    if (!IsSurrogate(code)) return WriteUtf8(out, code);
    const bool escaped_byte = code >= kByteEscapeBase + 0x80 && code <= kByteEscapeBase + 0xFF;
    if (escaped_byte && shown == 0) {
        *out++ = static_cast<char>(code - kByteEscapeBase);
    } else if (escaped_byte && code >= kByteEscapeBase + 0xA0) {
        out = WriteUtf8(out, code - kByteEscapeBase);
    } else if (shown != 0) {
        *out++ = shown;
    } else {
        out = WriteUtf8(out, kReplacement);
    }
    return out;
}

// lone_byte stands for each byte that is no CP949 character; 0 keeps the byte itself.
std::string_view Cp949ToUtf8(std::string_view text, char lone_byte, std::string& buffer) {
    const Cp949Table& table = Cp949Table::Instance();
    // A two-byte character takes at most 3 bytes, a carrier of 6 at most 4; eight more for the
    // word stores of ASCII runs.
    char* const begin = Room(buffer, text.size() + text.size() / 2 + 8);
    char* out = begin;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char byte = in[pos];
        if (byte < 0x80) {
            const std::size_t run = CopyAsciiRun(out, in + pos, text.size() - pos);
            out += run;
            pos += run;
            continue;
        }
        const char16_t code = pos + 1 < text.size() ? table.Decode(byte, in[pos + 1]) : 0;
        if (code != 0) {
            out = WriteUtf8(out, code);
            pos += 2;
        } else if (const char32_t carried = byte == 0xFF ? CarriedCharAt(text, pos) : 0;
                   carried != 0) {
            out = WriteCarried(out, carried, lone_byte);  // 4 bytes at most for 6
            pos += kCarrierSize;
        } else {  // a lone byte
            *out++ = lone_byte == 0 ? static_cast<char>(byte) : lone_byte;
            ++pos;
        }
    }
    return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

std::string Cp949ToUtf8(std::string_view text, char lone_byte) {
    return OwnedResult([&](std::string& buffer) { return Cp949ToUtf8(text, lone_byte, buffer); });
}

}  // namespace

// The same as Utf16ToUtf8(Cp949ToUtf16(text)).
std::string Cp949ToUtf8(std::string_view text) { return Cp949ToUtf8(text, '\0'); }

std::string Cp949ToUtf8Text(std::string_view text) { return Cp949ToUtf8(text, '?'); }

std::string_view Cp949ToUtf8Text(std::string_view text, std::string& buffer) {
    return Cp949ToUtf8(text, '?', buffer);
}

std::string SystemNameToCp949(std::string_view name) { return Utf8ToCp949(name, kCarried); }

std::string Cp949ToSystemName(std::string_view path) { return Cp949ToUtf8(path); }

namespace {

bool CarriesEscapedBytes(std::string_view text) {
    for (std::size_t pos = text.find(kCarrierMark); pos != std::string_view::npos;
         pos = text.find(kCarrierMark, pos + 1)) {
        const char32_t code = CarriedCharAt(text, pos);
        if (code >= kByteEscapeBase + 0x80 && code <= kByteEscapeBase + 0xFF) return true;
    }
    return false;
}

}  // namespace

std::string ReadableName(std::string_view name) {
    if (!CarriesEscapedBytes(name)) return std::string(name);
    std::string bytes = Cp949ToSystemName(name);
    if (!IsWesternText(bytes) && HoldsHangul(bytes)) return bytes;
    return std::string(name);
}

std::string ReadablePath(std::string_view path) {
    std::string readable;
    std::size_t part = 0;
    for (std::size_t pos = 0; pos <= path.size(); ++pos) {
        if (pos < path.size() && !IsPathSeparator(path[pos])) continue;
        readable += ReadableName(path.substr(part, pos - part));
        if (pos < path.size()) readable += path[pos];
        part = pos + 1;
    }
    return readable;
}

}  // namespace tavelin
