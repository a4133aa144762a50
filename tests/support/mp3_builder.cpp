/*
 * Assembles MPEG frames, ID3v1 tags and ID3v2 tags as byte strings that tests join into files. The
 * text, comment and picture functions make frame bodies, which go into Id3v2Frame::data, and
 * Id3v2Tag adds the frame headers and the tag header. Utf16Strings goes the other way, for
 * checking text that was read back.
 */
#include "tests/support/mp3_builder.h"

#include <stdexcept>

namespace tavelin::test {
namespace {

constexpr std::size_t kFrameBytes = 417;  // 144 * 128000 / 44100, no padding

// Longer text is cut and shorter text filled with zeros, so the fields after it keep their fixed
// offsets.
std::string Field(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, '\0');
    return field;
}

std::string BigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The terminator is two zero bytes, one whole UTF-16 unit; it is needed where another string
// follows in the same body.
std::string Utf16Le(std::u16string_view text, bool terminated) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    if (terminated) out += std::string(2, '\0');
    return out;
}

}  // namespace

std::string MpegAudio(int frames) {
    std::string audio;
    for (int i = 0; i < frames; ++i) {
        std::string frame = "\xFF\xFB\x90\x00";
        frame.resize(kFrameBytes, static_cast<char>(0x55));
        audio += frame;
    }
    return audio;
}

std::string Id3v1Tag(const Id3v1Fields& f) {
    std::string tag =
        "TAG" + Field(f.title, 30) + Field(f.artist, 30) + Field(f.album, 30) + Field(f.year, 4);
    // A track number takes the comment's last two bytes, a zero and the number, so the tag is 128
    // bytes either way: 3 + 30 + 30 + 30 + 4 + 30 + 1.
    if (f.track > 0) {
        tag += Field(f.comment, 28) + '\0' + static_cast<char>(f.track);
    } else {
        tag += Field(f.comment, 30);
    }
    return tag + static_cast<char>(f.genre);
}

std::string Utf16Units(std::u16string_view text, bool little_endian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += little_endian ? low : high;
        bytes += little_endian ? high : low;
    }
    return bytes;
}

std::string Latin1Text(std::string_view cp949) { return '\0' + std::string(cp949); }

std::string Utf16Text(std::u16string_view text) { return '\x01' + Utf16Le(text, false); }

std::string Latin1Comment(std::string_view language, std::string_view description,
                          std::string_view text) {
    return '\0' + std::string(language) + std::string(description) + '\0' + std::string(text);
}

std::string Utf16Comment(std::string_view language, std::u16string_view description,
                         std::u16string_view text) {
    return '\x01' + std::string(language) + Utf16Le(description, true) + Utf16Le(text, false);
}

std::string Latin1Described(std::string_view description, std::string_view text) {
    return '\0' + std::string(description) + '\0' + std::string(text);
}

std::string Picture(std::string_view mime, std::string_view description, std::string_view data) {
    return '\0' + std::string(mime) + '\0' + '\x03' + std::string(description) + '\0' +
           std::string(data);
}

// Starts with one empty string and opens another at each zero unit, so a body that ends in a
// terminator gives an empty last string. An odd byte at the end is ignored.
std::vector<std::u16string> Utf16Strings(std::string_view bytes) {
    std::vector<std::u16string> strings(1);
    bool big_endian = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // A mark counts only at the start of a string. A string without one keeps the order of the
        // string before it, or little-endian if it is the first.
        if (strings.back().empty() && ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))) {
            big_endian = a == 0xFE;
            continue;
        }
        const auto unit = static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
        if (unit == 0) {
            strings.emplace_back();
        } else {
            strings.back() += unit;
        }
    }
    return strings;
}

// The reverse of seven-bit reading: 257 becomes 00 00 02 01. Bits above the 28th are dropped.
std::string SyncSafe(std::uint32_t size) {
    std::string out;
    for (int shift = 21; shift >= 0; shift -= 7) out += static_cast<char>((size >> shift) & 0x7F);
    return out;
}

// The two ways of writing a size differ only from 128 bytes on: 200 is 00 00 00 C8 here but 00 00
// 01 48 sync-safe. Shorter data makes a frame that reads the same both ways.
std::string PlainSizedFrame(const std::string& id, const std::string& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    return id +
           std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                       static_cast<char>(size >> 8), static_cast<char>(size)} +
           std::string(2, '\0') + data;
}

std::string Id3v2Tag(int version, const std::vector<Id3v2Frame>& frames, std::size_t padding) {
    std::string body;
    for (const Id3v2Frame& frame : frames) {
        const auto size = static_cast<std::uint32_t>(frame.data.size());
        if (version == 2) {
            // An id of another length would shift the size and data behind it, so the tag is
            // refused rather than built askew.
            if (frame.id.size() != 3) throw std::invalid_argument("v2.2 ids have 3 characters");
            body += frame.id + BigEndian(size, 3) + frame.data;
        } else {
            if (frame.id.size() != 4) throw std::invalid_argument("ids have 4 characters");
            body += frame.id + (version == 4 ? SyncSafe(size) : BigEndian(size, 4)) +
                    std::string(2, '\0') + frame.data;
        }
    }
    body += std::string(padding, '\0');
    // The size covers frames and padding but not these ten header bytes. The flags byte is zero,
    // so FF bytes in the frames are written as they are.
    return "ID3" + std::string{static_cast<char>(version), '\0', '\0'} +
           SyncSafe(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace tavelin::test
