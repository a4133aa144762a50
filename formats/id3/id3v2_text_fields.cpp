/*
 * Finds where the text of an ID3v2 frame begins, and turns its bytes into UTF-16 values and back.
 * A frame's id leads through one table to a layout, which tells FindTextField what to step over;
 * DescriptionOf works back from the position found. DecodeFieldText notes the terminator, marks
 * and byte order beside the text, and EncodeFieldText reads those notes, so a caller that changes
 * the text has to pass them on to get the same form back. Nothing is kept between calls, and
 * positions count from the start of the content passed in.
 */
#include "formats/id3/id3v2_text_fields.h"

#include <algorithm>
#include <string_view>

#include "text/cp949.h"
#include "text/utf8.h"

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
    {"TALB", "TAL", Layout::kText},    {"TBPM", "TBP", Layout::kText},
    {"TCOM", "TCM", Layout::kText},    {"TCON", "TCO", Layout::kText},
    {"TCOP", "TCR", Layout::kText},    {"TDAT", "TDA", Layout::kText},
    {"TDLY", "TDY", Layout::kText},    {"TENC", "TEN", Layout::kText},
    {"TEXT", "TXT", Layout::kText},    {"TFLT", "TFT", Layout::kText},
    {"TIME", "TIM", Layout::kText},    {"TIT1", "TT1", Layout::kText},
    {"TIT2", "TT2", Layout::kText},    {"TIT3", "TT3", Layout::kText},
    {"TKEY", "TKE", Layout::kText},    {"TLAN", "TLA", Layout::kText},
    {"TLEN", "TLE", Layout::kText},    {"TMED", "TMT", Layout::kText},
    {"TOAL", "TOT", Layout::kText},    {"TOFN", "TOF", Layout::kText},
    {"TOLY", "TOL", Layout::kText},    {"TOPE", "TOA", Layout::kText},
    {"TORY", "TOR", Layout::kText},    {"TOWN", "", Layout::kText},
    {"TPE1", "TP1", Layout::kText},    {"TPE2", "TP2", Layout::kText},
    {"TPE3", "TP3", Layout::kText},    {"TPE4", "TP4", Layout::kText},
    {"TPOS", "TPA", Layout::kText},    {"TPUB", "TPB", Layout::kText},
    {"TRCK", "TRK", Layout::kText},    {"TRDA", "TRD", Layout::kText},
    {"TRSN", "", Layout::kText},       {"TRSO", "", Layout::kText},
    {"TSIZ", "TSI", Layout::kText},    {"TSRC", "TRC", Layout::kText},
    {"TSSE", "TSS", Layout::kText},    {"TYER", "TYE", Layout::kText},
    {"IPLS", "IPL", Layout::kText},    {"TXXX", "TXX", Layout::kDescribed},
    {"COMM", "COM", Layout::kComment}, {"USLT", "ULT", Layout::kComment},
    {"USER", "", Layout::kUser},       {"LINK", "LNK", Layout::kLink},
};

// Text frames that 2.4 added.
constexpr std::string_view kTextFrames24[] = {"TDEN", "TDOR", "TDRC", "TDRL", "TDTG",
                                              "TIPL", "TMCL", "TMOO", "TPRO", "TSOA",
                                              "TSOP", "TSOT", "TSST"};

constexpr std::size_t kLanguageSize = 3;
constexpr std::size_t kLinkedIdSize = 3;

// The id's length picks the column: four characters are compared with id23, other lengths with
// id22. A 2.2 id padded to four, "TT2\0", therefore matches nothing.
const TextFrame* Find(std::string_view id) {
    const auto it = std::ranges::find_if(kTextFrames, [id](const TextFrame& frame) {
        // Without the check for an empty id22, an empty id would match the first row that has no
        // 2.2 form, TOWN.
        return id.size() == 4 ? frame.id23 == id : (!frame.id22.empty() && frame.id22 == id);
    });
    return it == std::end(kTextFrames) ? nullptr : it;
}

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::kUtf16 || encoding == TextEncoding::kUtf16BigEndian;
}

// Without a byte-order mark, the order in which more units are letters of some script.
bool LooksLittleEndian(std::string_view bytes) {
    // Ranges that count as likely text: ASCII, accented Latin, Hangul syllables, kana and CJK
    // ideographs, Hangul jamo, and the zero between values.
    auto plausible = [](char16_t c) {
        return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x250) ||
               (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3000 && c < 0xA000) ||
               (c >= 0x1100 && c < 0x1200) || c == 0;
    };
    int little = 0, big = 0;
    // Each pair is tried both ways and may count for both orders. The bytes 20 00 count for little
    // only: 0x0020 is a space, while 0x2000 is in none of the ranges. An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        little += plausible(static_cast<char16_t>(b << 8 | a));
        big += plausible(static_cast<char16_t>(a << 8 | b));
    }
    return little >= big;  // a tie: most writers without a mark are Windows programs
}

// Stands in for a table row for the 2.4 ids. Its ids are empty because FindTextField uses only the
// layout.
constexpr TextFrame kText24 = {"", "", Layout::kText};

}  // namespace

std::optional<std::size_t> AfterTerminator(std::string_view data, std::size_t pos,
                                           TextEncoding encoding) {
    const bool wide = encoding == TextEncoding::kUtf16 || encoding == TextEncoding::kUtf16BigEndian;
    const std::size_t step = wide ? 2 : 1;
    // UTF-16 is searched in whole units from pos. In 41 00 00 00 the terminator is the second
    // pair, giving pos + 4; a search byte by byte would stop at the zero half of the letter and
    // end one byte early. A lone last byte is never read as half a unit.
    for (; pos + step <= data.size(); pos += step) {
        if (data[pos] == '\0' && (!wide || data[pos + 1] == '\0')) return pos + step;
    }
    return std::nullopt;
}

std::optional<TextField> FindTextField(std::string_view id, std::string_view data, int version) {
    const TextFrame* frame = Find(id);
    if (frame == nullptr && version == 4 &&
        std::ranges::find(kTextFrames24, id) != std::end(kTextFrames24)) {
        frame = &kText24;
    }
    if (frame == nullptr) return std::nullopt;
    // Handled before data[0] is taken for an encoding, since this layout starts with the linked
    // id. Data shorter than that id finds no terminator and gives nothing.
    if (frame->layout == Layout::kLink) {
        const auto text = AfterTerminator(data, kLinkedIdSize, TextEncoding::kLatin1);
        if (!text) return std::nullopt;
        return TextField{TextEncoding::kLatin1, *text};
    }
    if (data.empty()) return std::nullopt;
    // The byte is not checked here: a value above 3 passes through as it is, so callers have to
    // test it before they rely on the encoding.
    const auto encoding = static_cast<TextEncoding>(data[0]);
    switch (frame->layout) {
        case Layout::kText:
            // With the encoding byte alone, begin equals the data's size: an empty text, not a
            // missing one.
            return TextField{encoding, 1};
        case Layout::kUser:
            if (data.size() < 1 + kLanguageSize) return std::nullopt;
            return TextField{encoding, 1 + kLanguageSize};
        case Layout::kDescribed:
        case Layout::kComment: {
            const std::size_t description =
                frame->layout == Layout::kComment ? 1 + kLanguageSize : 1;
            if (data.size() < description) return std::nullopt;
            // The description has to be terminated, or the text's start is unknown. For a COMM of
            // 00 "eng" 00 "Hi" the search starts at 4, finds the zero there, and the text begins
            // at 5.
            const auto text = AfterTerminator(data, description, encoding);
            if (!text) return std::nullopt;
            return TextField{encoding, *text};
        }
        case Layout::kLink:
            break;
    }
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> DescriptionOf(std::string_view id,
                                                                 std::string_view data) {
    const TextFrame* frame = Find(id);
    if (frame == nullptr ||
        (frame->layout != Layout::kComment && frame->layout != Layout::kDescribed)) {
        return std::nullopt;
    }
    // The default version is enough: the ids that need version 4 have no description and were
    // turned away above.
    const std::optional<TextField> field = FindTextField(id, data);
    if (!field) return std::nullopt;
    const std::size_t begin = frame->layout == Layout::kComment ? 1 + kLanguageSize : 1;
    const std::size_t terminator = IsUtf16(field->encoding) ? 2 : 1;
    // The text begins just after the terminator, so its width is taken off again. In the COMM
    // example 5 - 1 gives [4, 4), an empty description.
    return std::pair{begin, field->begin - terminator};
}

FieldText DecodeFieldText(std::string_view bytes, TextEncoding encoding) {
    FieldText decoded;
    const std::size_t width = IsUtf16(encoding) ? 2 : 1;
    decoded.terminated = bytes.size() >= width &&
                         bytes.substr(bytes.size() - width) == std::string_view("\0\0", width);
    // Only one terminator is taken off, and before the byte order is guessed. A second one stays
    // in the text as a separator before an empty last value.
    if (decoded.terminated) bytes.remove_suffix(width);
    if (!IsUtf16(encoding)) {
        decoded.text = encoding == TextEncoding::kUtf8 ? Utf8ToUtf16(bytes) : Cp949ToUtf16(bytes);
        return decoded;
    }
    // A first guess, which a byte-order mark overrules below. kUtf16BigEndian stays big-endian,
    // and a mark in it is kept as text.
    decoded.little_endian = encoding == TextEncoding::kUtf16 && LooksLittleEndian(bytes);
    bool value_start = true;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // A mark counts only at the start of a value, and each value may bring its own: FF FE 41
        // 00 sets little-endian and gives "A". Elsewhere the same bytes are an ordinary unit.
        if (value_start && encoding == TextEncoding::kUtf16 &&
            ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))) {
            decoded.little_endian = a == 0xFF;
            decoded.byte_order_mark = true;
            value_start = false;
            continue;
        }
        const auto unit = static_cast<char16_t>(decoded.little_endian ? b << 8 | a : a << 8 | b);
        decoded.text += unit;
        value_start = unit == 0;
    }
    return decoded;
}

std::string EncodeFieldText(const FieldText& text, TextEncoding encoding) {
    // A zero at the end of the text separates the last value from an empty one after it.
    const bool empty_last = !text.text.empty() && text.text.back() == 0;
    if (!IsUtf16(encoding)) {
        std::string bytes = encoding == TextEncoding::kUtf8 ? Utf16ToUtf8(text.text)
                                                            : Utf16ToCp949(text.text, kCarried);
        // An empty last value shows only by a terminator.
        if (text.terminated || empty_last) bytes += '\0';
        return bytes;
    }
    std::string bytes;
    auto put = [&](char16_t unit) {
        const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += text.little_endian ? low : high;
        bytes += text.little_endian ? high : low;
    };
    bool value_start = true;
    for (const char16_t unit : text.text) {
        // The mark goes through put like other units, so it comes out as FF FE or FE FF to match
        // the byte order.
        if (value_start && text.byte_order_mark) put(0xFEFF);
        put(unit);
        value_start = unit == 0;
    }
    // An empty last value shows only by its mark, or else by a terminator.
    if (empty_last && text.byte_order_mark) put(0xFEFF);
    // After a mark for the empty value no terminator is needed, unless the field had one.
    if (text.terminated || (empty_last && !text.byte_order_mark)) put(0);
    return bytes;
}

std::string_view TextFrameId23(std::string_view id) {
    const TextFrame* frame = Find(id);
    // The 2.4 ids are not in the table Find searches, so TDRC gives an empty view here although
    // FindTextField accepts it in version 4. The view points at a string literal and outlives the
    // id passed in.
    return frame == nullptr ? std::string_view() : frame->id23;
}

}  // namespace tavelin
