#include "tags/id3/mp3_tag_step.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unknownframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include "tags/id3/eight_bit_text.h"
#include "tags/id3/id3_tags.h"
#include "tags/id3/id3v2_frames.h"
#include "tags/id3/id3v2_text_fields.h"
#include "tags/read_back.h"
#include "tags/source_bytes.h"

namespace tavelin {
namespace {

using TagLib::ID3v2::Frame;

// TagLib's MPEG file as the second reader sees it.
class MpegFile : public TagLib::MPEG::File {
  public:
    MpegFile(TagLib::IOStream* stream, bool properties)
        : TagLib::MPEG::File(stream, TagLib::ID3v2::FrameFactory::instance(), properties) {}
};

TagLib::String Joined(const TagLib::StringList& values) {
    return values.toString(TagLib::String(std::string(1, '\0'), TagLib::String::Latin1));
}

// The text a text-bearing frame holds (several values joined by zero), whether it is stored as
// 8-bit text and, for COMM, USLT and TXXX, its description. (TagLib hands on an encoding byte
// of no encoding as it is, so the encoding is not kept as its enum.)
struct FrameText {
    TagLib::String text;
    TagLib::String description;
    bool latin1 = true;
};
std::optional<FrameText> TextOf(const Frame& frame) {
    if (const auto* user = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(&frame)) {
        TagLib::StringList values = user->fieldList();
        if (!values.isEmpty()) values.erase(values.begin());  // the description comes first
        return FrameText{Joined(values), user->description(),
                         user->textEncoding() == TagLib::String::Latin1};
    }
    if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(&frame)) {
        return FrameText{Joined(text->fieldList()), {},
                         text->textEncoding() == TagLib::String::Latin1};
    }
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(&frame)) {
        return FrameText{comment->text(), comment->description(),
                         comment->textEncoding() == TagLib::String::Latin1};
    }
    if (const auto* lyrics = dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame*>(&frame)) {
        return FrameText{lyrics->text(), lyrics->description(),
                         lyrics->textEncoding() == TagLib::String::Latin1};
    }
    // Frames TagLib holds as bytes (IPLS, LINK, USER, ...) whose text the tag step changes.
    if (const auto* unknown = dynamic_cast<const TagLib::ID3v2::UnknownFrame*>(&frame)) {
        const TagLib::ByteVector& data = unknown->data();
        const std::string_view content(data.data(), data.size());
        const TagLib::ByteVector frame_id = frame.frameID();
        const std::string_view id(frame_id.data(), frame_id.size());
        const auto field = FindTextField(id, content, id.size() == 3 ? 2 : 3);
        if (!field || field->encoding != TextEncoding::kLatin1) return std::nullopt;
        std::string_view text = content.substr(field->begin);
        if (text.ends_with('\0')) text.remove_suffix(1);
        return FrameText{TagLib::String(std::string(text), TagLib::String::Latin1), {}, true};
    }
    return std::nullopt;
}

// Whether the copy's frame holds the source's text romanized: an 8-bit text as the tag step
// reads such texts, a Unicode one (with the switch) as Unicode.
bool RomanizedText(const Frame& source, const Frame& copy, const TagSettings& settings) {
    const std::optional<FrameText> before = TextOf(source);
    const std::optional<FrameText> after = TextOf(copy);
    if (!before || !after || before->description != after->description) return false;
    if (before->latin1) {
        const EightBitText expected = RomanizeEightBit(before->text.to8Bit(false), settings.style);
        return after->latin1 && after->text.to8Bit(false) == expected.converted;
    }
    return settings.unicode_tags && after->text == Romanized(before->text, settings.style);
}

bool SamePicture(const Frame& source, const Frame& copy) {
    const auto* a = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&source);
    const auto* b = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&copy);
    return a != nullptr && b != nullptr && a->type() == b->type() &&
           a->mimeType() == b->mimeType() && a->description() == b->description() &&
           a->picture() == b->picture();
}

// A player's view of the MPEG stream: its first frame's format, and how many bytes of frames
// lie between the tags (TagLib counts an ID3v1 tag into the duration of a file without a
// Xing header). Where TagLib finds no frame in the source, none is asked of the copy either.
bool SameStream(MpegFile& source, MpegFile& copy) {
    const auto* a = source.audioProperties();
    const auto* b = copy.audioProperties();
    if (source.firstFrameOffset() < 0) return copy.firstFrameOffset() < 0 || a == nullptr;
    if (a == nullptr || b == nullptr) return a == b;
    const auto stream = [](MpegFile& file) {
        return file.length() - file.firstFrameOffset() - (file.hasID3v1Tag() ? 128 : 0);
    };
    return a->sampleRate() == b->sampleRate() && a->channels() == b->channels() &&
           a->bitrate() == b->bitrate() && a->version() == b->version() &&
           a->layer() == b->layer() && stream(source) == stream(copy);
}

// What this program's own parser finds in the ID3v2 tag that a file starts with; nothing
// when it takes the tag for none to change.
struct OwnReading {
    std::size_t frames = 0;
    bool plain_sizes = false;
};
std::optional<OwnReading> OwnReadingOf(int fd) {
    const std::optional<std::uint64_t> size = FileSizeOf(fd);
    if (!size) return std::nullopt;
    SourceBytes bytes(fd, *size);
    const std::size_t length = Id3v2TagLength(bytes.At(0, kId3v2HeaderSize));
    const std::string tag(bytes.At(0, length));
    Id3v2Parser parser;
    const RawTag* parsed = tag.size() == length ? parser.Parse(tag, true) : nullptr;
    if (parsed == nullptr) return std::nullopt;
    return OwnReading{parsed->frames.size(), parsed->plain_sizes};
}

// TagLib's frames of the copy against its frames of the source: in order, each as stored or
// its text romanized. A 2.4 tag with plain frame sizes, as iTunes wrote them, TagLib may
// misread, while the copy has them sync-safe: of such a tag the copy must give TagLib every
// frame this program found.
std::string CompareId3v2(MpegFile& source_file, MpegFile& copy_file, int source_fd,
                         const TagSettings& settings) {
    // A copy of a file without one has a new tag, built from its ID3v1 tag.
    if (!source_file.hasID3v2Tag()) return "";
    if (!copy_file.hasID3v2Tag()) return "the ID3v2 tag";
    const bool version_24 = source_file.ID3v2Tag()->header()->majorVersion() == 4;
    if (const auto own = version_24 ? OwnReadingOf(source_fd) : std::nullopt;
        own && own->plain_sizes) {
        const bool whole = copy_file.ID3v2Tag()->frameList().size() == own->frames;
        return whole ? "" : "the number of ID3v2 frames";
    }
    TagLib::ID3v2::Tag* source = source_file.ID3v2Tag();
    TagLib::ID3v2::Tag* copy = copy_file.ID3v2Tag();
    const TagLib::ID3v2::FrameList& frames = source->frameList();
    const TagLib::ID3v2::FrameList& copied = copy->frameList();
    if (frames.size() != copied.size()) return "the number of ID3v2 frames";
    for (auto i = frames.begin(), j = copied.begin(); i != frames.end(); ++i, ++j) {
        const Frame& a = **i;
        const Frame& b = **j;
        if (a.frameID() != b.frameID()) return "the ID3v2 frames";
        if (SamePicture(a, b) || RomanizedText(a, b, settings)) continue;
        if (dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&a) != nullptr ||
            a.render() != b.render()) {
            const TagLib::ByteVector id = a.frameID();
            return "the ID3v2 frame " + std::string(id.data(), id.size());
        }
    }
    return "";
}

}  // namespace

std::optional<TagEdit> Mp3TagStep::EditTags(const SourceFile& source,
                                            const TagSettings& settings) const {
    Mp3Tags tags;
    if (!tags.Read(source)) return std::nullopt;
    if (tags.too_large()) return KeptWhole(kTagsTooLarge);
    std::vector<std::string> lines;
    tags.Convert(settings.style, settings.unicode_tags, lines);
    TagEdit edit = Changed(tags.Layout(), std::move(lines));
    edit.kept_unicode_korean = tags.kept_unicode_korean();
    return edit;
}

std::optional<std::string> Mp3TagStep::ReadBack(int source_fd, int copy_fd,
                                                const TagSettings& settings) const {
    return ReadBoth<MpegFile>(source_fd, copy_fd, [&](MpegFile& source, MpegFile& copy) {
        if (!SameStream(source, copy)) return std::string("the audio");
        if (source.hasID3v1Tag() && !copy.hasID3v1Tag()) return std::string("the ID3v1 tag");
        return CompareId3v2(source, copy, source_fd, settings);
    });
}

}  // namespace tavelin
