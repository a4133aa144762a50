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
constexpr Id3v1Source kId3v1Sources[] = {
    {"TIT2", ID3FID_TITLE},    {"TPE1", ID3FID_LEADARTIST}, {"TPE2", ID3FID_BAND},
    {"TPE3", ID3FID_CONDUCTOR}, {"TCOM", ID3FID_COMPOSER},  {"TALB", ID3FID_ALBUM},
    {"TYER", ID3FID_YEAR},     {"COMM", ID3FID_COMMENT},    {"TRCK", ID3FID_TRACKNUM},
    {"TCON", ID3FID_CONTENTTYPE}};

// id3lib hands out iterators for the caller to delete, but their base classes have no virtual
// destructor, so a delete through them would free the wrong size. The concrete iterators hold
// two std::list iterators, which need no destruction: give the memory back as allocated.
struct ReleaseIterator {
    void operator()(void* iterator) const { ::operator delete(iterator); }
};
using FrameIterator = std::unique_ptr<ID3_Tag::Iterator, ReleaseIterator>;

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

// Pass 1: the ID3v1 tag through id3lib, read from its 128 bytes in memory.
ConvertedTags ConvertId3v1(const SourceTags& source, unsigned style, ConversionLog& log) {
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
        const std::string converted = RomanizeText(text, style);
        log.LogLine(kId3v1Line, frame->GetTextID(), Printable(text).c_str(),
                    Printable(converted).c_str());
        SetLatin1Text(*field, converted);
    }
    ConvertedTags converted;
    converted.id3v1 = Rendered(tag, ID3TT_ID3V1);
    converted.id3v2 = source.starts_with_id3v2 ? source.id3v2 : Rendered(tag, ID3TT_ID3V2);
    return converted;
}

// A frame's text, with the zero byte that ends it kept apart: it is no entry separator.
struct FrameText {
    std::string text;
    bool terminated = false;
};

FrameText SplitTerminator(std::string_view bytes, TextEncoding encoding) {
    const std::size_t width =
        encoding == TextEncoding::kUtf16 || encoding == TextEncoding::kUtf16BigEndian ? 2 : 1;
    const bool terminated = bytes.size() >= width && bytes.substr(bytes.size() - width) ==
                                                         std::string_view("\0\0", width);
    if (terminated) bytes.remove_suffix(width);
    return {std::string(bytes), terminated};
}

// A converted frame that feeds the ID3v1 tag: its text and description in 8 bits.
struct Id3v1Feed {
    ID3_FrameID id;
    std::string text;
    std::string description;
};

// The frame's 2.3 id when id3lib fills an ID3v1 field from it.
const Id3v1Source* Id3v1SourceOf(const RawFrame& frame) {
    const std::string_view id23 = TextFrameId23(frame.id);
    const auto it = std::ranges::find(kId3v1Sources, id23, &Id3v1Source::id23);
    return it == std::end(kId3v1Sources) ? nullptr : it;
}

struct FrameResult {
    bool changed = false;
    std::optional<Id3v1Feed> feed;  // when the frame feeds the ID3v1 tag
};

// Romanizes the frame's 8-bit text, logs it, and tells what it gives the ID3v1 tag.
FrameResult ConvertFrame(RawFrame& frame, unsigned style, ConversionLog& log) {
    FrameResult result;
    const std::size_t group = frame.Grouped() ? 1 : 0;
    const std::string_view data = std::string_view(frame.data).substr(std::min(group, frame.data.size()));
    const std::optional<TextField> field = FindTextField(frame.id, data);
    if (!field) return result;
    const std::size_t begin = group + field->begin;
    FrameText text = SplitTerminator(std::string_view(frame.data).substr(begin), field->encoding);
    std::string converted;
    if (field->encoding == TextEncoding::kLatin1) {
        const std::string original = text.text;
        converted = RomanizeText(text.text, style);
        log.LogLine(kId3v2Line, frame.id.c_str(), Printable(text.text).c_str(),
                    Printable(converted).c_str());
        result.changed = converted != original;
        if (result.changed) {
            frame.data.replace(begin, std::string::npos, converted + (text.terminated ? "\0"s : ""));
        }
    } else {
        std::string cp949 = TextToCp949(text.text, field->encoding);
        converted = RomanizeText(cp949, style);
    }
    const Id3v1Source* source = Id3v1SourceOf(frame);
    if (source == nullptr) return result;
    Id3v1Feed feed{source->id, converted, {}};
    if (source->id == ID3FID_COMMENT) {
        const std::size_t description = group + 4;  // after the encoding and the language
        feed.description = TextToCp949(
            SplitTerminator(frame.data.substr(description, begin - description), field->encoding).text,
            field->encoding);
    }
    result.feed = std::move(feed);
    return result;
}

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

ConvertedTags ConvertId3Tags(const SourceTags& source, unsigned style, ConversionLog& log) {
    ConvertedTags converted = ConvertId3v1(source, style, log);
    std::optional<RawTag> tag = ParseId3v2Tag(converted.id3v2);
    if (!tag) return converted;  // none, or one to keep byte for byte

    std::vector<Id3v1Feed> feeds;
    bool changed = false;
    for (RawFrame& frame : tag->frames) {
        FrameResult result = ConvertFrame(frame, style, log);
        if (result.feed) feeds.push_back(std::move(*result.feed));
        changed = changed || result.changed;
    }
    // Unchanged, the tag stays as written, even where its unsynchronisation was not ours.
    if (changed) converted.id3v2 = RenderId3v2Tag(*tag);
    converted.id3v1 = RenderedId3v1(feeds);
    return converted;
}

}  // namespace tavelin
