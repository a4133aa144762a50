// MP3 files written byte by byte, so that each test shows exactly the tags it starts from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::test {

// A few valid MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz) of silence-like data.
std::string MpegAudio(int frames = 4);

struct Id3v1Fields {
    std::string title, artist, album, year, comment;  // CP949 bytes, cut to the field widths
    int track = 0;                                    // 1-255 makes an ID3v1.1 tag
    int genre = 255;
};
std::string Id3v1Tag(const Id3v1Fields& fields);

// ID3v2 frames. Texts are given as raw bytes after the encoding byte.
struct Id3v2Frame {
    std::string id;    // "TIT2", or "TT2" for version 2.2
    std::string data;  // everything after the frame header
};

// UTF-16 units in either byte order, without an encoding byte or a byte-order mark.
std::string Utf16Units(std::u16string_view text, bool little_endian);

// Frame bodies.
std::string Latin1Text(std::string_view cp949);   // encoding 0, text
std::string Utf16Text(std::u16string_view text);  // encoding 1, BOM, UTF-16LE
std::string Latin1Comment(std::string_view language, std::string_view description,
                          std::string_view text);  // COMM, USLT
std::string Utf16Comment(std::string_view language, std::u16string_view description,
                         std::u16string_view text);
std::string Latin1Described(std::string_view description, std::string_view text);  // TXXX, WXXX
std::string Picture(std::string_view mime, std::string_view description, std::string_view data);

// A whole tag of version 2, 3 or 4 with the frames in order and padding zero bytes after them.
std::string Id3v2Tag(int version, const std::vector<Id3v2Frame>& frames, std::size_t padding = 0);

// The UTF-16 strings of a frame body part, split at zero terminators, each read in the byte
// order of its own byte-order mark.
std::vector<std::u16string> Utf16Strings(std::string_view bytes);

// Big-endian 28-bit size in four 7-bit bytes.
std::string SyncSafe(std::uint32_t size);

// A 2.4 frame as iTunes wrote them for years: its size a plain number, not sync-safe.
std::string PlainSizedFrame(const std::string& id, const std::string& data);

}  // namespace tavelin::test
