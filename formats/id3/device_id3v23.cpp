/*
 * Turns a parsed ID3v2 tag into the bytes of a 2.3 tag. RenderDeviceId3v23 passes the frames in
 * order to a Converter, which appends finished frames to a list the two share, or notes the id of
 * a frame left out. Special 2.4 frames are tried first; the rest go through text, description and
 * cover handling. Finish must follow the last Add, since it inserts the merged people list. Only
 * then are the sizes and padding written and the converter's flags turned into log lines.
 */
#include "formats/id3/device_id3v23.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "formats/byte_order.h"
#include "formats/cover_image.h"
#include "formats/id3/id3v2_text_fields.h"

namespace tavelin {
namespace {

// The length is given because the literal holds zero bytes, at which a plain conversion would
// stop: version 3, revision 0, no flags.
constexpr std::string_view kHeader23("ID3\x03\x00\x00", 6);
// As mutagen's update_to_v23 leaves them out.
// Chapters too, whose frames inside would keep 2.4's sizes and encodings.
constexpr std::array<std::string_view, 16> kWithout23 = {
    "CHAP", "CTOC", "ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN",
    "TDRL", "TDTG", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};

// True for an empty text too. Surrogates lie above 0xFF, so a character that needs a pair never
// fits.
bool FitsLatin1(std::u16string_view text) {
    return std::ranges::all_of(text, [](char16_t c) { return c <= 0xFF; });
}

// Text as ISO-8859-1 (every unit fits) or UTF-16 little-endian with byte-order marks, as a
// field of 2.3 holds it.
std::string Encoded(FieldText text, bool latin1) {
    if (!latin1) {
        // Set whatever the source had, since the text may come from UTF-8 or from UTF-16 without
        // marks.
        text.byte_order_mark = true;
        text.little_endian = true;
        return EncodeFieldText(text, TextEncoding::kUtf16);
    }
    std::string bytes;
    // The cast keeps the low byte alone, so latin1 may be passed only for a text whose units are
    // all at most 0xFF.
    for (const char16_t c : text.text) bytes += static_cast<char>(c);
    // A text that ends in an empty value gets one more zero: "a" and a zero become a, 0, 0.
    // Otherwise its separator would pass for a terminator.
    const bool empty_last = !text.text.empty() && text.text.back() == 0;
    if (text.terminated || empty_last) bytes += '\0';
    return bytes;
}

// Marked as terminated, because the value, URL or picture data starts right behind a description.
FieldText Described(std::u16string text) { return {std::move(text), true, false, false}; }

struct Frame {
    std::string id;
    std::string content;
};

class Converter {
  public:
    Converter(int version, int cover_side, std::vector<Frame>& frames,
              std::vector<std::string>& lines)
        : version_(version), cover_side_(cover_side), frames_(frames), lines_(lines) {}

    void Add(const RawFrame& frame) {
        if (frame.opaque) {
            left_out_.emplace_back(frame.id);
            return;
        }
        const std::string id(frame.id);
        // A view into the frame's bytes, so what is kept must be copied into a Frame.
        const std::string_view content = frame.current_data().substr(frame.ContentStart());
        // True means the frame is dealt with, even if nothing was written for it; false sends it
        // down the path that 2.3 frames take.
        if (version_ == 4 && AddConverted24(id, content)) return;
        if (std::optional<std::string> written = InLatin1WhereItFits(id, content)) {
            frames_.push_back({id, std::move(*written)});
        } else {
            left_out_.push_back(id);
        }
    }

    // The people lists, merged, where the first of them stood.
    void Finish() {
        // To be called once, after the last Add: a second call would insert the list again.
        if (!people_.empty()) {
            // One list has one encoding, so a single name beyond ISO-8859-1 puts all of them in
            // UTF-16.
            const bool latin1 = FitsLatin1(people_);
            std::string content(
                1, static_cast<char>(latin1 ? TextEncoding::kLatin1 : TextEncoding::kUtf16));
            content += Encoded({people_, false, false, false}, latin1);
            // The index still holds because frames are only appended before this. With TIT2, TIPL,
            // TPE1, TMCL, TIPL sets people_at_ to 1, and the result is TIT2, IPLS, TPE1.
            frames_.insert(frames_.begin() + static_cast<std::ptrdiff_t>(people_at_),
                           {"IPLS", std::move(content)});
        }
    }

    const std::vector<std::string>& left_out() const { return left_out_; }
    bool rewritten() const { return rewritten_; }
    bool covers_made_small() const { return covers_made_small_; }

  private:
    // The 2.4 frames that 2.3 holds otherwise; false for the rest.
    bool AddConverted24(const std::string& id, std::string_view content) {
        if (Id3v24FrameWithout23(id)) {
            left_out_.push_back(id);
            return true;
        }
        if (id != "TDRC" && id != "TDOR" && id != "TIPL" && id != "TMCL") return false;
        const std::optional<TextField> field = FindTextField(id, content, 4);
        if (!field) {
            left_out_.push_back(id);
            return true;
        }
        std::u16string text = DecodeFieldText(content.substr(field->begin), field->encoding).text;
        if (id == "TIPL" || id == "TMCL") {
            // An empty people_ means that no list has begun, so an empty first list leaves neither
            // a position nor a separator behind.
            if (people_.empty()) {
                people_at_ = frames_.size();
            } else {
                people_ += u'\0';
            }
            people_ += text;
            return true;
        }
        // yyyy-MM-ddTHH:mm:ss, as far as it goes; the first value only.
        text = text.substr(0, text.find(u'\0'));
        // Digits at a fixed place, or nothing where the text is too short or another character
        // stands there. "2004-05" has a month, but its 7 units end before a day at 8, so it gives
        // TYER alone.
        const auto digits = [&](std::size_t at,
                                std::size_t count) -> std::optional<std::u16string> {
            if (text.size() < at + count) return std::nullopt;
            const std::u16string part = text.substr(at, count);
            if (!std::ranges::all_of(part, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
                return std::nullopt;
            }
            return part;
        };
        // Digits fit ISO-8859-1, so the encoding byte needs no check here.
        const auto add = [this](const char* frame_id, const std::u16string& value) {
            std::string written(1, static_cast<char>(TextEncoding::kLatin1));
            written += Encoded({value, false, false, false}, true);
            frames_.push_back({frame_id, std::move(written)});
        };
        const std::optional<std::u16string> year = digits(0, 4);
        // Without a four-digit year the whole frame is left out, even if a month or time could be
        // read.
        if (!year) {
            left_out_.push_back(id);
            return true;
        }
        add(id == "TDRC" ? "TYER" : "TORY", *year);
        if (id == "TDOR") return true;
        const auto month = digits(5, 2), day = digits(8, 2), hour = digits(11, 2),
                   minute = digits(14, 2);
        // TDAT holds the day before the month: "2004-05-17T20:30" gives TYER 2004, TDAT 1705 and
        // TIME 2030. Half a pair is dropped, and so are seconds.
        if (month && day) add("TDAT", *day + *month);
        if (hour && minute) add("TIME", *hour + *minute);
        return true;
    }

    // A frame's content with its texts (a description too) in ISO-8859-1 where all of them fit,
    // else in UTF-16; nothing for a 2.4 encoding in a frame whose texts are not known here.
    std::optional<std::string> InLatin1WhereItFits(const std::string& id,
                                                   std::string_view content) {
        if (const std::optional<TextField> field = FindTextField(id, content, version_)) {
            return TextFrame(id, content, *field);
        }
        if (id == "APIC") {
            std::optional<std::string> described = DescribedFrame(id, content);
            if (!described) return std::nullopt;
            // The cover comes after the description, whose new encoding may have moved the picture
            // data.
            return WithDeviceCover(std::move(*described));
        }
        if (id == "WXXX") return DescribedFrame(id, content);
        if (version_ == 4 && Id3v24FrameIn23Lacks(id, content)) return std::nullopt;
        return std::string(content);
    }

    std::string TextFrame(const std::string& id, std::string_view content, const TextField& field) {
        // Copied byte for byte, and not counted as rewritten.
        if (field.encoding == TextEncoding::kLatin1) return std::string(content);
        const auto description = DescriptionOf(id, content);
        const FieldText text = DecodeFieldText(content.substr(field.begin), field.encoding);
        std::u16string described;
        if (description) {
            described = DecodeFieldText(content.substr(description->first,
                                                       description->second - description->first),
                                        field.encoding)
                            .text;
        }
        // An empty last value shows in 8-bit text as no value; a TXXX frame without a
        // description has its value taken for one: both keep UTF-16.
        const bool empty_last = !text.text.empty() && text.text.back() == 0;
        const bool undescribed = id == "TXXX" && description && described.empty();
        const bool latin1 =
            FitsLatin1(text.text) && FitsLatin1(described) && !empty_last && !undescribed;
        // Stays set once a text has gone to ISO-8859-1; one written anew in UTF-16 does not set
        // it.
        rewritten_ = rewritten_ || latin1;
        std::string out(1,
                        static_cast<char>(latin1 ? TextEncoding::kLatin1 : TextEncoding::kUtf16));
        // Keeps what stands between the encoding byte and the first text, such as COMM's language:
        // with the description at 4, the 3 bytes from 1.
        out += content.substr(1, (description ? description->first : field.begin) - 1);
        if (description) out += Encoded(Described(described), latin1);
        out += Encoded(text, latin1);
        return out;
    }

    // APIC (encoding, MIME type, picture type, description, data) and WXXX (encoding,
    // description, URL): the description in ISO-8859-1 where it fits.
    std::optional<std::string> DescribedFrame(const std::string& id, std::string_view content) {
        if (content.empty()) return std::string(content);
        const auto encoding = static_cast<TextEncoding>(content[0]);
        std::size_t description_at = 1;
        if (id == "APIC") {
            // Searched from 1, as the encoding byte is itself zero for ISO-8859-1.
            const std::size_t mime_end = content.find('\0', 1);
            if (mime_end == std::string_view::npos) return std::string(content);
            // With "image/png" at 1 to 9, its zero is at 10, the picture type at 11 and the
            // description at 12.
            description_at = mime_end + 2;  // the picture type's byte after it
        }
        const std::optional<std::size_t> rest = AfterTerminator(content, description_at, encoding);
        if (description_at > content.size() || !rest) {
            // Without a terminator the description cannot be re-encoded. The frame is kept as it
            // is, unless it comes from 2.4 with an encoding byte other than the two that 2.3
            // knows.
            if (version_ == 4 && encoding != TextEncoding::kLatin1 &&
                encoding != TextEncoding::kUtf16) {
                return std::nullopt;
            }
            return std::string(content);
        }
        if (encoding == TextEncoding::kLatin1) return std::string(content);
        const FieldText description =
            DecodeFieldText(content.substr(description_at, *rest - description_at), encoding);
        const bool latin1 = FitsLatin1(description.text);
        rewritten_ = rewritten_ || latin1;
        std::string out(1,
                        static_cast<char>(latin1 ? TextEncoding::kLatin1 : TextEncoding::kUtf16));
        out += content.substr(1, description_at - 1);
        out += Encoded(Described(description.text), latin1);
        // The URL or picture data follows untouched.
        out += content.substr(*rest);
        return out;
    }

    // A picture's data as the device shows it: the frame anew with a small baseline JPEG.
    std::string WithDeviceCover(std::string content) {
        const std::size_t mime_end = content.find('\0', 1);
        // An empty content returns here too, before its first byte is read.
        if (cover_side_ == 0 || mime_end == std::string::npos) return content;
        const auto encoding = static_cast<TextEncoding>(content[0]);
        const std::optional<std::size_t> data_at = AfterTerminator(content, mime_end + 2, encoding);
        if (!data_at) return content;
        DeviceCover cover = CoverForDevice(std::string_view(content).substr(*data_at), cover_side_);
        // Logged whether or not a new JPEG came back; without one the frame keeps its picture.
        if (!cover.what.empty()) lines_.push_back("mp3 ID3v2 tag APIC: " + cover.what);
        if (!cover.jpeg) return content;
        covers_made_small_ = true;
        // The middle piece runs from the MIME type's zero to the data, so the picture type and
        // description survive and only the MIME type and picture change.
        return content.substr(0, 1) + "image/jpeg" + content.substr(mime_end, *data_at - mime_end) +
               *cover.jpeg;
    }

    int version_;
    int cover_side_;
    std::vector<Frame>& frames_;
    std::vector<std::string>& lines_;
    // One entry for each frame left out, so an id can occur more than once.
    std::vector<std::string> left_out_;
    std::u16string people_;  // TIPL's and TMCL's values, role and name by turns
    std::size_t people_at_ = 0;
    bool rewritten_ = false;
    bool covers_made_small_ = false;
};

}  // namespace

bool Id3v24FrameIn23Lacks(std::string_view id, std::string_view content) {
    // An empty content has no encoding byte and counts as not new.
    const bool new_encoding =
        !content.empty() && (content[0] == static_cast<char>(TextEncoding::kUtf16BigEndian) ||
                             content[0] == static_cast<char>(TextEncoding::kUtf8));
    const bool has_encoding = id == "GEOB" || id == "SYLT" || id == "COMR" || id == "OWNE";
    return has_encoding && new_encoding;
}

bool Id3v24FrameWithout23(std::string_view id) {
    return std::ranges::find(kWithout23, id) != kWithout23.end();
}

std::string RenderDeviceId3v23(const RawTag& tag, std::vector<std::string>& lines, int cover_side) {
    std::vector<Frame> frames;
    Converter converter(tag.version(), cover_side, frames, lines);
    for (const RawFrame& frame : tag.frames) converter.Add(frame);
    converter.Finish();

    std::string out(kHeader23);
    out.append(4, '\0');  // the size, once known
    for (const Frame& frame : frames) {
        out += frame.id;
        // A frame's size is a plain 32-bit number in 2.3, without the frame's header, unlike the
        // tag's size below.
        AppendBigEndian(out, frame.content.size(), 4);
        out.append(2, '\0');  // no flags
        out += frame.content;
    }
    // Padded to the source's length, which keeps the audio in place, unless covers were made
    // small: a tag that large is what the device is spared.
    const std::size_t length =
        converter.covers_made_small() ? out.size() : std::max(out.size(), tag.keep_length);
    // The size field leaves out the tag's own header but counts the padding.
    const std::size_t body = length - kId3v2HeaderSize;
    out.resize(body + kId3v2HeaderSize, '\0');
    for (std::size_t i = 0; i < 4; ++i) {
        // Seven bits to a byte, highest first, with the top bit clear: a body of 1000 is written
        // as 0, 0, 7, 104, since 7 * 128 + 104 = 1000.
        out[6 + i] = static_cast<char>((body >> (7 * (3 - i))) & 0x7F);
    }

    if (tag.version() == 4) lines.push_back("mp3 ID3v2 tag: made ID3v2.3 for the device");
    if (!converter.left_out().empty()) {
        std::string left_out;
        for (const std::string& id : converter.left_out()) {
            left_out += (left_out.empty() ? "" : ", ") + id;
        }
        lines.push_back("mp3 ID3v2 tag: left out for the device, which has no place for them: " +
                        left_out);
    }
    if (converter.rewritten()) {
        lines.push_back("mp3 ID3v2 tag: texts written in ISO-8859-1 for the device");
    }
    return out;
}

}  // namespace tavelin
