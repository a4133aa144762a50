// Which ID3v2 frames carry a text to romanize, and where in the frame it lies.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavelin {

// Text encodings of ID3v2 frames.
enum class TextEncoding : unsigned char { kLatin1 = 0, kUtf16 = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

struct TextField {
    TextEncoding encoding = TextEncoding::kLatin1;
    std::size_t begin = 0;  // the text runs from here to the end of the frame's data
};

// The text field of a frame: the text-information frames, COMM, IPLS, LINK, USER, USLT and
// TXXX, in 2.3 (four-letter ids) or 2.2 (their three-letter forms), and in 2.4 also its new
// text frames (TDRC, TSOP and the like). Only the text: a description or a language before
// it is not part of it. Nothing for other frames, and for data too short to hold the fields
// before the text. data: the frame's content (after a group byte and the like).
std::optional<TextField> FindTextField(std::string_view id, std::string_view data, int version = 3);

// Where the description of a COMM, USLT or TXXX frame lies in its content: [begin, end),
// terminator left out; nothing for other frames.
std::optional<std::pair<std::size_t, std::size_t>> DescriptionOf(std::string_view id,
                                                                 std::string_view data);

// The position after the zero terminator of a string that starts at pos: one zero byte in
// 8-bit encodings, two on a character boundary in UTF-16; nothing without one.
std::optional<std::size_t> AfterTerminator(std::string_view data, std::size_t pos,
                                           TextEncoding encoding);

// A text field's values decoded, and how they were written, to write them back alike.
struct FieldText {
    std::u16string text;           // values separated by U+0000; the final terminator left out
    bool terminated = false;       // the field ended with a terminator
    bool byte_order_mark = false;  // UTF-16: each value started with one
    bool little_endian = false;    // UTF-16 byte order
};
FieldText DecodeFieldText(std::string_view bytes, TextEncoding encoding);
std::string EncodeFieldText(const FieldText& text, TextEncoding encoding);

// The 2.3 id of a frame that has a text field, whichever version's id it is given in; empty
// for other frames.
std::string_view TextFrameId23(std::string_view id);

}  // namespace tavelin
