/*
 * Finds the text inside an ID3v2 frame and converts it to CP949. One table maps both id forms of a
 * frame to a layout, and FindTextField uses the layout to step over the fields before the text. It
 * returns an encoding and an offset rather than the text itself; the caller cuts the text out and
 * can pass it with that encoding to TextToCp949. No state is kept between calls.
 */
#include "conversion/id3v2_text_fields.h"

#include <algorithm>
#include <string_view>

#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

// What comes before the text.
enum class Layout {
    kText,       // encoding, text
    kDescribed,  // encoding, description, text
    kComment,    // encoding, language, description, text
    kUser,       // encoding, language, text
    kLink,       // three-letter frame id, URL, text (8-bit, no encoding byte)
};

struct TextFrame {
    std::string_view id23;
    std::string_view id22;  // empty when 2.2 has no such frame
    Layout layout;
};

constexpr TextFrame kTextFrames[] = {
    {"TALB", "TAL", Layout::kText}, {"TBPM", "TBP", Layout::kText},
    {"TCOM", "TCM", Layout::kText}, {"TCON", "TCO", Layout::kText},
    {"TCOP", "TCR", Layout::kText}, {"TDAT", "TDA", Layout::kText},
    {"TDLY", "TDY", Layout::kText}, {"TENC", "TEN", Layout::kText},
    {"TEXT", "TXT", Layout::kText}, {"TFLT", "TFT", Layout::kText},
    {"TIME", "TIM", Layout::kText}, {"TIT1", "TT1", Layout::kText},
    {"TIT2", "TT2", Layout::kText}, {"TIT3", "TT3", Layout::kText},
    {"TKEY", "TKE", Layout::kText}, {"TLAN", "TLA", Layout::kText},
    {"TLEN", "TLE", Layout::kText}, {"TMED", "TMT", Layout::kText},
    {"TOAL", "TOT", Layout::kText}, {"TOFN", "TOF", Layout::kText},
    {"TOLY", "TOL", Layout::kText}, {"TOPE", "TOA", Layout::kText},
    {"TORY", "TOR", Layout::kText}, {"TOWN", "", Layout::kText},
    {"TPE1", "TP1", Layout::kText}, {"TPE2", "TP2", Layout::kText},
    {"TPE3", "TP3", Layout::kText}, {"TPE4", "TP4", Layout::kText},
    {"TPOS", "TPA", Layout::kText}, {"TPUB", "TPB", Layout::kText},
    {"TRCK", "TRK", Layout::kText}, {"TRDA", "TRD", Layout::kText},
    {"TRSN", "", Layout::kText},    {"TRSO", "", Layout::kText},
    {"TSIZ", "TSI", Layout::kText}, {"TSRC", "TRC", Layout::kText},
    {"TSSE", "TSS", Layout::kText}, {"TYER", "TYE", Layout::kText},
    {"IPLS", "IPL", Layout::kText}, {"TXXX", "TXX", Layout::kDescribed},
    {"COMM", "COM", Layout::kComment}, {"USLT", "ULT", Layout::kComment},
    {"USER", "", Layout::kUser},    {"LINK", "LNK", Layout::kLink},
};

constexpr std::size_t kLanguageSize = 3;
constexpr std::size_t kLinkedIdSize = 3;

const TextFrame* Find(std::string_view id) {
    const auto it = std::ranges::find_if(kTextFrames, [id](const TextFrame& frame) {
        return id.size() == 4 ? frame.id23 == id : (!frame.id22.empty() && frame.id22 == id);
    });
    return it == std::end(kTextFrames) ? nullptr : it;
}

// The position after the zero terminator of a string that starts at pos: one zero byte in
// 8-bit encodings, two on a character boundary in UTF-16.
std::optional<std::size_t> AfterTerminator(std::string_view data, std::size_t pos,
                                           TextEncoding encoding) {
    const bool wide = encoding == TextEncoding::kUtf16 || encoding == TextEncoding::kUtf16BigEndian;
    const std::size_t step = wide ? 2 : 1;
    // Stepping by whole units matters in UTF-16: in 41 00 00 42 the two zeros in the middle belong
    // to different characters and do not end the string. A pos past the end of data skips the loop
    // and gives nothing, so callers may pass one.
    for (; pos + step <= data.size(); pos += step) {
        if (data[pos] == '\0' && (!wide || data[pos + 1] == '\0')) return pos + step;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TextField> FindTextField(std::string_view id, std::string_view data) {
    const TextFrame* frame = Find(id);
    if (frame == nullptr) return std::nullopt;
    // Handled before the encoding is read, because the first byte of this layout is already part
    // of the linked frame's id.
    if (frame->layout == Layout::kLink) {
        const auto text = AfterTerminator(data, kLinkedIdSize, TextEncoding::kLatin1);
        if (!text) return std::nullopt;
        return TextField{TextEncoding::kLatin1, *text};
    }
    if (data.empty()) return std::nullopt;
    const auto encoding = static_cast<TextEncoding>(data[0]);
    switch (frame->layout) {
        case Layout::kText:
            // A frame with nothing but its encoding byte gives begin == data.size(), which is an
            // empty text and not a failure.
            return TextField{encoding, 1};
        case Layout::kUser:
            if (data.size() < 1 + kLanguageSize) return std::nullopt;
            return TextField{encoding, 1 + kLanguageSize};
        case Layout::kDescribed:
        case Layout::kComment: {
            const std::size_t description =
                frame->layout == Layout::kComment ? 1 + kLanguageSize : 1;
            if (data.size() < description) return std::nullopt;
            // A description without a terminator leaves no way to tell where the text starts, so
            // the frame has no field. For a comment of 00 "eng" 00 "Hi", the description starts at
            // 4, is empty, and the text begins at 5.
            const auto text = AfterTerminator(data, description, encoding);
            if (!text) return std::nullopt;
            return TextField{encoding, *text};
        }
        case Layout::kLink:
            break;
    }
    return std::nullopt;
}

std::string TextToCp949(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kLatin1:
            // The bytes pass through unchanged, so text marked as Latin-1 is in effect taken to be
            // CP949 already.
            return std::string(text);
        case TextEncoding::kUtf8:
            return Utf8ToCp949(text, kRomanizedDefaultChar);
        case TextEncoding::kUtf16:
        case TextEncoding::kUtf16BigEndian:
            break;
    }
    std::u16string wide;
    // The byte order outlives a string: after a zero unit, a string without a mark of its own is
    // read in the order of the one before it. Big-endian holds until the first mark is met.
    bool big_endian = true;
    bool string_start = true;
    // An odd byte at the end is dropped, as it makes no full unit.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const auto first = static_cast<unsigned char>(text[i]);
        const auto second = static_cast<unsigned char>(text[i + 1]);
        // A mark counts only at the start of a string and only in kUtf16; elsewhere the same two
        // bytes are kept as a character. After FF FE, the bytes 41 00 are read as U+0041.
        if (string_start && encoding == TextEncoding::kUtf16 &&
            ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))) {
            big_endian = first == 0xFE;
            string_start = false;
            continue;
        }
        const auto unit = static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
        wide += unit;
        // The zero unit itself stays in the output, so that several strings in one text remain
        // separated.
        string_start = unit == 0;
    }
    return Utf16ToCp949(wide, kRomanizedDefaultChar);
}

// The result points into the static table and not into id, so it stays valid after id is gone.
// "TT2" and "TIT2" both give "TIT2".
std::string_view TextFrameId23(std::string_view id) {
    const TextFrame* frame = Find(id);
    return frame == nullptr ? std::string_view() : frame->id23;
}

}  // namespace tavelin
