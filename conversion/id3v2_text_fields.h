// Which ID3v2 frames carry a text to romanize, and where in the frame it lies.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

// Text encodings of ID3v2 frames.
enum class TextEncoding : unsigned char { kLatin1 = 0, kUtf16 = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

struct TextField {
    TextEncoding encoding = TextEncoding::kLatin1;
    std::size_t begin = 0;  // the text runs from here to the end of the frame's data
};

// The text field of a frame: the text-information frames, COMM, IPLS, LINK, USER, USLT and
// TXXX, in 2.3 (four-letter ids) or 2.2 (their three-letter forms). Only the text: a
// description or a language before it is not part of it. Nothing for other frames, and for
// data too short to hold the fields before the text. data: after the frame header (and
// after a group byte).
std::optional<TextField> FindTextField(std::string_view id, std::string_view data);

// The 2.3 id of a frame that has a text field, whichever version's id it is given in; empty
// for other frames.
std::string_view TextFrameId23(std::string_view id);

// A text of any encoding as CP949; characters that CP949 lacks become "□". UTF-16 follows
// each string's byte-order mark, big-endian without one.
std::string TextToCp949(std::string_view text, TextEncoding encoding);

}  // namespace tavelin
