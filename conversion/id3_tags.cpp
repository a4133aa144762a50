#include "conversion/id3_tags.h"

#include <id3/readers.h>
#include <id3/tag.h>
#include <id3/writers.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "conversion/id3v2_frames.h"
#include "conversion/id3v2_text_fields.h"
#include "engine/romanizer.h"
#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

using namespace std::string_literals;

constexpr const char* kId3v1Line = "mp3 ID3V1 tag %s : %s --> %s";
constexpr const char* kId3v2Line = "mp3 ID3V2 tag %s : %s --> %s";
constexpr std::string_view kId3v1Marker = "TAG";

// The frames from which id3lib fills the ID3v1 fields, by their 2.3 ids.
struct Id3v1Source {
    std::string_view id23;
    ID3_FrameID id;
};
constexpr Id3v1Source kId3v1Sources[] = {{"TIT2", ID3FID_TITLE},    {"TPE1", ID3FID_LEADARTIST},
                                         {"TPE2", ID3FID_BAND},     {"TPE3", ID3FID_CONDUCTOR},
                                         {"TCOM", ID3FID_COMPOSER}, {"TALB", ID3FID_ALBUM},
                                         {"TYER", ID3FID_YEAR},     {"COMM", ID3FID_COMMENT},
                                         {"TRCK", ID3FID_TRACKNUM}, {"TCON", ID3FID_CONTENTTYPE}};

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

// Everything id3lib renders of one tag type. Rendered into a stream that grows: rendering
// into a buffer of Size() bytes would write past it, since Size() leaves out the padding.
std::string Rendered(const ID3_Tag& tag, ID3_TagType type) {
    std::ostringstream bytes;
    ID3_OStreamWriter writer(bytes);
    tag.Render(writer, type);
    return std::move(bytes).str();
}

// Some encoders write ID3v1 fields in UTF-8; read as CP949 their bytes would be Hanja.
bool IsUtf8BeyondAscii(std::string_view text) {
    bool valid = false;
    Utf8ToUtf16(text, &valid);
    return valid && !IsAscii(text);
}

// Pass 1: the ID3v1 tag through id3lib, read from its 128 bytes in memory.
ConvertedTags ConvertId3v1(const SourceTags& source, unsigned style, ConversionLog& log,
                           bool unicode_tags) {
    ID3_Tag tag;
    if (!source.id3v1.empty()) {
        ID3_MemoryReader reader(source.id3v1.data(), source.id3v1.size());
        tag.Link(reader, ID3TT_ID3V1);
    }
    FrameIterator frames(tag.CreateIterator());
    while (ID3_Frame* frame = frames->GetNext()) {
        ID3_Field* field = frame->GetField(ID3FN_TEXT);
        if (field == nullptr || field->GetEncoding() != ID3TE_ISO8859_1) continue;
        std::string text = Latin1Text(*field);
        const bool utf8 = unicode_tags && IsUtf8BeyondAscii(text);
        if (utf8) text = Utf8ToCp949(text, kCarried);
        const std::string converted = RomanizeText(text, style);
        log.LogLine(kId3v1Line, frame->GetTextID(), Printable(text).c_str(),
                    Printable(converted).c_str());
        // What was UTF-8 goes back as UTF-8 (ASCII, once romanized, reads alike either way).
        SetLatin1Text(*field, utf8 ? Cp949ToUtf8(converted) : converted);
    }
    ConvertedTags converted;
    converted.id3v1 = Rendered(tag, ID3TT_ID3V1);
    converted.id3v2 = source.starts_with_id3v2 ? source.id3v2 : Rendered(tag, ID3TT_ID3V2);
    return converted;
}

// A converted frame that feeds the ID3v1 tag: its text and description in 8 bits.
struct Id3v1Feed {
    ID3_FrameID id;
    std::string text;
    std::string description;
};

// The frame's 2.3 id when id3lib fills an ID3v1 field from it (the year of a 2.4 tag is in
// its recording time).
const Id3v1Source* Id3v1SourceOf(const RawFrame& frame) {
    const std::string_view id23 = frame.id == "TDRC" ? "TYER" : TextFrameId23(frame.id);
    const auto it = std::ranges::find(kId3v1Sources, id23, &Id3v1Source::id23);
    return it == std::end(kId3v1Sources) ? nullptr : it;
}

// An ID3v1 field holds plain CP949: what CP949 lacks becomes "□" there.
std::string PlainCp949(const std::string& text) {
    return Utf16ToCp949(Cp949ToUtf16(text), kRomanizedDefaultChar);
}

struct FrameResult {
    bool changed = false;
    std::optional<Id3v1Feed> feed;  // when the frame feeds the ID3v1 tag
};

class FrameConverter {
  public:
    FrameConverter(unsigned style, bool unicode_tags, ConversionLog& log)
        : style_(style), unicode_tags_(unicode_tags), log_(log) {}

    // Romanizes the frame's text (8-bit texts always; Unicode ones with unicode_tags), logs
    // it, and tells what it gives the ID3v1 tag.
    FrameResult Convert(RawFrame& frame) const {
        FrameResult result;
        if (frame.opaque) return result;
        const std::size_t start = frame.ContentStart();
        const std::string_view content = std::string_view(frame.data).substr(start);
        const std::optional<TextField> field = FindTextField(frame.id, content, frame.version);
        if (!field) return result;
        const bool latin1 = field->encoding == TextEncoding::kLatin1;
        const bool unicode = field->encoding == TextEncoding::kUtf16 ||
                             field->encoding == TextEncoding::kUtf16BigEndian ||
                             field->encoding == TextEncoding::kUtf8;
        if (!latin1 && !unicode) return result;  // an encoding byte of no encoding
        // A Unicode text without the switch matters only for the ID3v1 tag it may feed.
        const Id3v1Source* source = Id3v1SourceOf(frame);
        const bool converts = latin1 || unicode_tags_;
        if (!converts && source == nullptr) return result;

        const std::string_view bytes = content.substr(field->begin);
        FieldText text = DecodeFieldText(bytes, field->encoding);
        const std::optional<std::string> description =
            Description(frame.id, content, field->encoding);
        // 8-bit texts are CP949 bytes taken as they are; Unicode ones become CP949 with
        // carriers for what it lacks.
        std::string cp949 = latin1 ? std::string(bytes.substr(0, bytes.size() - text.terminated))
                                   : Utf16ToCp949(text.text, kCarried);
        const std::string original = cp949;
        const std::string converted = RomanizeText(cp949, style_);
        if (converts) {
            log_.LogLine(kId3v2Line, frame.id.c_str(), Printable(cp949).c_str(),
                         Printable(converted).c_str());
            if (converted != original) {
                result.changed = true;
                Rewrite(frame, start, *field, text, converted, description);
            }
        }
        if (source == nullptr) return result;
        result.feed =
            Id3v1Feed{source->id, PlainCp949(converted), PlainCp949(description.value_or(""))};
        return result;
    }

  private:
    // The description of a COMM, USLT or TXXX frame as CP949, carriers and all.
    static std::optional<std::string> Description(const std::string& id, std::string_view content,
                                                  TextEncoding encoding) {
        const auto where = DescriptionOf(id, content);
        if (!where) return std::nullopt;
        const std::string_view bytes = content.substr(where->first, where->second - where->first);
        if (encoding == TextEncoding::kLatin1) return std::string(bytes);
        return Utf16ToCp949(DecodeFieldText(bytes, encoding).text, kCarried);
    }

    // Writes the converted text in the frame: an 8-bit text as it is; a Unicode one in its
    // encoding, or as ISO-8859-1 when it is all ASCII (and so is its description), which
    // players without Unicode show.
    static void Rewrite(RawFrame& frame, std::size_t start, const TextField& field, FieldText text,
                        const std::string& converted,
                        const std::optional<std::string>& description) {
        const std::size_t text_at = start + field.begin;
        if (field.encoding == TextEncoding::kLatin1) {
            frame.data.replace(text_at, std::string::npos,
                               converted + (text.terminated ? "\0"s : ""));
            return;
        }
        if (IsAscii(converted) && IsAscii(description.value_or(""))) {
            const std::string latin1 = converted + (text.terminated ? "\0"s : "");
            if (description) {
                const std::size_t description_at =
                    start +
                    DescriptionOf(frame.id, std::string_view(frame.data).substr(start))->first;
                frame.data.replace(description_at, std::string::npos,
                                   *description + "\0"s + latin1);
            } else {
                frame.data.replace(text_at, std::string::npos, latin1);
            }
            frame.data[start] = static_cast<char>(TextEncoding::kLatin1);
            return;
        }
        text.text = Cp949ToUtf16(converted);
        frame.data.replace(text_at, std::string::npos, EncodeFieldText(text, field.encoding));
    }

    unsigned style_;
    bool unicode_tags_;
    ConversionLog& log_;
};

// The ID3v1 tag that id3lib fills from the given frames, choosing the fields and cutting the
// texts to their widths itself.
std::string RenderedId3v1(const std::vector<Id3v1Feed>& feeds) {
    ID3_Tag tag;
    for (const Id3v1Feed& feed : feeds) {
        auto frame = std::make_unique<ID3_Frame>(feed.id);
        frame->GetField(ID3FN_TEXT)->Set(feed.text.c_str());
        if (feed.id == ID3FID_COMMENT) {
            frame->GetField(ID3FN_DESCRIPTION)->Set(feed.description.c_str());
        }
        tag.AttachFrame(frame.release());
    }
    return Rendered(tag, ID3TT_ID3V1);
}

}  // namespace

std::optional<SourceTags> ReadSourceTags(const SourceFile& file) {
    SourceTags tags;
    const auto size = static_cast<std::uint64_t>(file.status().st_size);
    const std::optional<std::string> header = file.Read(0, kId3v2HeaderSize);
    if (!header) return std::nullopt;
    tags.starts_with_id3v2 = header->starts_with("ID3");
    std::size_t id3v2_length = Id3v2TagLength(*header);
    if (id3v2_length > size) id3v2_length = 0;  // a size past the end: the tag stays as it is
    if (id3v2_length > 0) {
        std::optional<std::string> tag = file.Read(0, id3v2_length);
        if (!tag) return std::nullopt;
        tags.id3v2 = std::move(*tag);
    }
    if (size >= id3v2_length + kId3v1Size) {
        std::optional<std::string> tail = file.Read(size - kId3v1Size, kId3v1Size);
        if (!tail) return std::nullopt;
        if (tail->starts_with(kId3v1Marker)) tags.id3v1 = std::move(*tail);
    }
    return tags;
}

ConvertedTags ConvertId3Tags(const SourceTags& source, unsigned style, ConversionLog& log,
                             bool unicode_tags) {
    ConvertedTags converted = ConvertId3v1(source, style, log, unicode_tags);
    std::optional<RawTag> tag = ParseId3v2Tag(converted.id3v2, unicode_tags);
    if (!tag) return converted;  // none, or one to keep byte for byte

    const FrameConverter converter(style, unicode_tags, log);
    std::vector<Id3v1Feed> feeds;
    bool changed = false;
    for (RawFrame& frame : tag->frames) {
        FrameResult result = converter.Convert(frame);
        if (result.feed) feeds.push_back(std::move(*result.feed));
        changed = changed || result.changed;
    }
    // Unchanged, the tag stays as written, even where its unsynchronisation was not ours.
    if (changed) converted.id3v2 = RenderId3v2Tag(*tag);
    converted.id3v1 = RenderedId3v1(feeds);
    return converted;
}

}  // namespace tavelin
