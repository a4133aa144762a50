#include "formats/id3/id3_tags.h"

#include <id3/readers.h>
#include <id3/tag.h>
#include <id3/writers.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "copy/copy.h"
#include "formats/id3/device_id3v23.h"
#include "formats/id3/eight_bit_text.h"
#include "formats/id3/id3v1_tag_builder.h"
#include "formats/id3/id3v2_frames.h"
#include "formats/id3/id3v2_text_fields.h"
#include "formats/id3/mpeg_frames.h"
#include "formats/name_fields.h"
#include "formats/source_bytes.h"
#include "formats/tag_text.h"
#include "os/result.h"
#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

using namespace std::string_literals;

constexpr std::string_view kId3v1Lines = "mp3 ID3V1";
constexpr std::string_view kId3v2Lines = "mp3 ID3V2";
constexpr std::string_view kId3v1Marker = "TAG";
// The longest MPEG audio frame (layer III, MPEG-2.5 at 8 kHz and 160 kbit/s) is 2,881 bytes.
constexpr std::size_t kLastFrameLookedAt = 4096;

// id3lib hands out iterators for the caller to delete, but their base classes have no virtual
// destructor, so a delete through them would free the wrong size. The concrete iterators hold
// two std::list iterators, which need no destruction: give the memory back as allocated.
struct ReleaseIterator {
    void operator()(void* iterator) const { ::operator delete(iterator); }
};
using FrameIterator = std::unique_ptr<ID3_Tag::Iterator, ReleaseIterator>;

bool IsAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Zero bytes separate a text's entries; the log line shows them as "/".
std::string Printable(std::string text) {
    std::replace(text.begin(), text.end(), '\0', '/');
    return text;
}

// An 8-bit text in full, zero bytes (IPLS's separators) and all.
std::string Latin1Text(const ID3_Field& field) {
    std::string text(field.Size() + 1, '\0');
    const std::size_t copied = field.Size() > 0 ? field.Get(text.data(), field.Size()) : 0;
    text.resize(std::min(copied, field.Size()));
    return text;
}

// Replaces the whole text, keeping zero-separated entries apart.
void SetLatin1Text(ID3_Field& field, const std::string& text) {
    std::size_t end = text.find('\0');
    field.Set(text.substr(0, end).c_str());
    while (end != std::string::npos) {
        const std::size_t start = end + 1;
        end = text.find('\0', start);
        field.Add(text.substr(start, end == std::string::npos ? end : end - start).c_str());
    }
}

// The text that a converted frame gives an ID3v1 field, and for COMM its description.
struct Id3v1Feed {
    std::string_view id23;
    std::string text;
    std::string description;
};

// Romanizes the text of ID3v2 frames, logs them and tells what they give the ID3v1 tag.
class FrameConverter {
  public:
    // changes: the frames may be given new texts (8-bit ones always, Unicode ones with
    // unicode_tags); else they only feed the ID3v1 tag.
    FrameConverter(const Romanizer& romanizer, bool unicode_tags, bool changes, std::vector<std::string>& lines)
        : romanizer_(romanizer), unicode_tags_(unicode_tags), changes_(changes), lines_(lines) {}

    // kept: the frame stays as stored, and only feeds the ID3v1 tag.
    std::optional<Id3v1Feed> Convert(RawFrame& frame, bool kept) {
        if (frame.opaque) return std::nullopt;
        const std::size_t start = frame.ContentStart();
        const std::string_view content = frame.data.substr(start);
        const std::optional<TextField> field = FindTextField(frame.id, content, frame.version);
        if (!field) return std::nullopt;
        const bool latin1 = field->encoding == TextEncoding::kLatin1;
        const bool unicode = field->encoding == TextEncoding::kUtf16 ||
                             field->encoding == TextEncoding::kUtf16BigEndian ||
                             field->encoding == TextEncoding::kUtf8;
        if (!latin1 && !unicode) return std::nullopt;  // an encoding byte of no encoding
        const std::string_view id23 =
            frame.id == "TDRC" ? std::string_view("TDRC") : TextFrameId23(frame.id);
        const bool feeds = Id3v1TagBuilder::FieldOf(id23).has_value();
        const bool converts = changes_ && !kept && (latin1 || unicode_tags_);
        // Texts left as they are for want of the switch tell whether they hold Korean.
        const bool looks = !converts && !unicode_tags_;
        if (!converts && !feeds && !looks) return std::nullopt;

        const std::string_view bytes = content.substr(field->begin);
        const FieldText text = DecodeFieldText(bytes, field->encoding);
        // 8-bit texts are taken as their bytes; Unicode ones become CP949 with carriers.
        const std::string original =
            latin1 ? std::string(bytes.substr(0, bytes.size() - text.terminated))
                   : Utf16ToCp949(text.text, kCarried);
        const Romanizer romanizer = FieldRomanizer(romanizer_, frame.id);
        const EightBitText romanized =
            latin1 ? RomanizeEightBit(original, romanizer) : RomanizeKorean(original, romanizer);
        const bool same = romanized.converted == original;
        kept_unicode_korean_ = kept_unicode_korean_ || (looks && !same);
        const std::optional<std::string> description =
            Description(frame.id, content, field->encoding);
        if (converts) {
            lines_.push_back(TagLine(kId3v2Lines, frame.id, Printable(romanized.shown),
                                     Printable(romanized.converted_shown)));
            if (!same) Rewrite(frame, start, *field, text, romanized.converted, description);
        }
        if (!feeds) return std::nullopt;
        return Id3v1Feed{id23, latin1 ? romanized.converted : PlainId3v1Text(romanized.converted),
                         PlainId3v1Text(description.value_or(""))};
    }

    bool kept_unicode_korean() const { return kept_unicode_korean_; }

  private:
    // The description of a COMM, USLT or TXXX frame as CP949, carriers and all.
    static std::optional<std::string> Description(std::string_view id, std::string_view content,
                                                  TextEncoding encoding) {
        const auto where = DescriptionOf(id, content);
        if (!where) return std::nullopt;
        const std::string_view bytes = content.substr(where->first, where->second - where->first);
        if (encoding == TextEncoding::kLatin1) return std::string(bytes);
        return Utf16ToCp949(DecodeFieldText(bytes, encoding).text, kCarried);
    }

    // Gives the frame the converted text: an 8-bit text as it is; a Unicode one in its
    // encoding (UTF-16 with byte-order marks, which readers need to read it at all), or as
    // ISO-8859-1 when it is all ASCII (and so is its description), which players without
    // Unicode show. An empty last value stays one: a terminator shows it in 8-bit text, where
    // readers take it for the text's end, so such a text keeps its encoding. So does a TXXX
    // frame without a description: in 8-bit text TagLib takes its value for the description.
    static void Rewrite(RawFrame& frame, std::size_t start, const TextField& field, FieldText text,
                        const std::string& converted,
                        const std::optional<std::string>& description) {
        const std::string_view data = frame.data;
        const std::size_t text_at = start + field.begin;
        const bool empty_last = !converted.empty() && converted.back() == '\0';
        const std::string terminator = text.terminated || empty_last ? "\0"s : ""s;
        if (field.encoding == TextEncoding::kLatin1) {
            frame.Replace(std::string(data.substr(0, text_at)) + converted + terminator);
            return;
        }
        const bool undescribed_user_text =
            (frame.id == "TXXX" || frame.id == "TXX") && description && description->empty();
        if (IsAscii(converted) && IsAscii(description.value_or("")) && !empty_last &&
            !undescribed_user_text) {
            std::string latin1(data.substr(0, start));
            latin1 += static_cast<char>(TextEncoding::kLatin1);
            if (description) {
                const std::size_t description_at =
                    DescriptionOf(frame.id, data.substr(start))->first;
                latin1 += data.substr(start + 1, description_at - 1);  // a language before it
                latin1 += *description + "\0"s;
            } else {
                latin1 += data.substr(start + 1, field.begin - 1);
            }
            frame.Replace(latin1 + converted + terminator);
            return;
        }
        text.text = Cp949ToUtf16(converted);
        text.byte_order_mark = text.byte_order_mark || field.encoding == TextEncoding::kUtf16;
        frame.Replace(std::string(data.substr(0, text_at)) + EncodeFieldText(text, field.encoding));
    }

    Romanizer romanizer_;
    bool unicode_tags_;
    bool changes_;
    std::vector<std::string>& lines_;
    bool kept_unicode_korean_ = false;
};

// Pass 1: the ID3v1 tag through id3lib, read from its 128 bytes in memory, into the ID3v1
// fields; the ID3v2 tag id3lib builds of it where the source has none.
std::string ConvertId3v1(std::string_view id3v1, bool builds_id3v2, const TagSettings& settings,
                         Id3v1TagBuilder& fields, std::vector<std::string>& lines) {
    ID3_Tag tag;
    if (!id3v1.empty()) {
        ID3_MemoryReader reader(id3v1.data(), static_cast<ID3_Reader::size_type>(id3v1.size()));
        tag.Link(reader, ID3TT_ID3V1);
    }
    FrameIterator frames(tag.CreateIterator());
    while (ID3_Frame* frame = frames->GetNext()) {
        ID3_Field* field = frame->GetField(ID3FN_TEXT);
        if (field == nullptr || field->GetEncoding() != ID3TE_ISO8859_1) continue;
        const std::string bytes = Latin1Text(*field);
        // With the switch, any UTF-8 beyond ASCII is read as such, not only Korean.
        const Romanizer romanizer = FieldRomanizer(settings.romanizer, frame->GetTextID());
        const EightBitText text = settings.unicode_tags && IsUtf8BeyondAscii(bytes)
                                      ? RomanizeUtf8Text(bytes, romanizer)
                                      : RomanizeEightBit(bytes, romanizer);
        lines.push_back(TagLine(kId3v1Lines, frame->GetTextID(), Printable(text.shown),
                                Printable(text.converted_shown)));
        SetLatin1Text(*field, text.converted);
        if (const auto v1_field = Id3v1TagBuilder::FieldOf(frame->GetTextID())) {
            fields.SetFromSource(*v1_field, text.converted);
        }
    }
    if (!builds_id3v2) return {};
    std::ostringstream built;
    ID3_OStreamWriter writer(built);
    tag.Render(writer, ID3TT_ID3V2);
    return std::move(built).str();
}

// Pass 2: the ID3v2 tag's frames, romanized and fed to the ID3v1 fields; the tag rendered anew
// where a frame changed, else nothing. A 2.4 tag without the switch is read for the ID3v1 tag
// alone, and kept as it is.
std::optional<std::string> ConvertId3v2(std::string_view id3v2, std::size_t keep_length,
                                        const TagSettings& settings, Id3v1TagBuilder& fields,
                                        std::vector<std::string>& lines, bool& kept_unicode_korean) {
    Id3v2Parser parser;
    RawTag* tag = parser.Parse(id3v2, true);
    if (tag == nullptr) return std::nullopt;
    const bool changes = tag->version() != 4 || settings.unicode_tags;
    FrameConverter converter(settings.romanizer, settings.unicode_tags, changes, lines);
    for (std::size_t i = 0; i < tag->frames.size(); ++i) {
        const bool kept = std::ranges::find(settings.kept_frames, i) != settings.kept_frames.end();
        if (auto feed = converter.Convert(tag->frames[i], kept)) {
            fields.SetFromId3v2(feed->id23, std::move(feed->text), feed->description);
        }
    }
    kept_unicode_korean = converter.kept_unicode_korean();
    tag->keep_length = keep_length;
    if (settings.id3v23_latin1 && !settings.id3v1_only && tag->version() >= 3) {
        std::string rendered = RenderDeviceId3v23(*tag, lines, settings.cover_side);
        if (rendered != id3v2) return rendered;
        return std::nullopt;
    }
    // Unchanged, the tag stays as written, even where its unsynchronisation was not ours.
    if (!changes || !tag->Changed()) return std::nullopt;
    return RenderId3v2Tag(*tag);
}

}  // namespace

TagEdit EditMp3(SourceBytes& bytes, const TagSettings& settings) {
    const std::uint64_t size = bytes.size();
    const std::string_view header = bytes.At(0, kId3v2HeaderSize);
    const bool starts_with_id3v2 = header.starts_with("ID3");
    std::size_t id3v2_length = Id3v2TagLength(header);
    if (id3v2_length > size) id3v2_length = 0;  // a size past the end: the tag stays as is
    if (id3v2_length > kTagDataLimit) return KeptWhole(kTagsTooLarge);

    // The file's end first, kept as bytes of their own: the tag's view, read last, then lives
    // while it is taken apart.
    std::string id3v1;
    if (size >= id3v2_length + kId3v1Size) {
        const std::string_view tail = bytes.At(size - kId3v1Size, kId3v1Size);
        if (tail.starts_with(kId3v1Marker)) id3v1 = tail;
    }
    // A new ID3v1 tag goes after the audio only where that ends with a whole frame: after a
    // frame cut short, decoders would take the tag for the rest of it.
    bool adds_id3v1 = !id3v1.empty();
    if (!adds_id3v1) {
        const std::uint64_t tail_size = std::min<std::uint64_t>(size - id3v2_length, kLastFrameLookedAt);
        adds_id3v1 = EndsWithAWholeFrame(bytes.At(size - tail_size, static_cast<std::size_t>(tail_size)));
    }
    const std::string_view source_id3v2 = bytes.At(0, id3v2_length);
    if (source_id3v2.size() != id3v2_length) return Damaged("its tags could not be read");

    std::vector<std::string> lines;
    Id3v1TagBuilder fields;
    const std::string built_id3v2 = ConvertId3v1(id3v1, !starts_with_id3v2, settings, fields, lines);
    const std::string_view id3v2 = starts_with_id3v2 ? source_id3v2 : std::string_view(built_id3v2);
    bool kept_unicode_korean = false;
    const std::optional<std::string> rendered =
        ConvertId3v2(id3v2, source_id3v2.size(), settings, fields, lines, kept_unicode_korean);

    CopyLayout layout;
    const bool v2_left_out = settings.id3v1_only && adds_id3v1;
    if (v2_left_out) {
        // Its texts are the ID3v1 tag's, below; the device reads no other tag.
        if (!source_id3v2.empty()) {
            lines.push_back("mp3 ID3v2 tag: left out for the device, which reads ID3v1 alone");
        }
    } else if (rendered) {
        layout.Add(*rendered);
    } else if (starts_with_id3v2) {
        layout.AddSource(0, source_id3v2.size());  // the tag as it was
    } else {
        layout.Add(built_id3v2);
    }
    if (settings.id3v1_only && !adds_id3v1 && starts_with_id3v2) {
        lines.push_back("mp3 ID3v2 tag: kept for the device, as no ID3v1 tag can follow the audio");
    }
    layout.AddSource(source_id3v2.size(), size - id3v1.size());
    if (adds_id3v1) layout.Add(fields.Render(settings.id3v23_latin1));
    TagEdit edit = Changed(std::move(layout), std::move(lines));
    edit.kept_unicode_korean = kept_unicode_korean;
    return edit;
}

}  // namespace tavelin
