#include "formats/id3/mp3_format.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unknownframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/urllinkframe.h>

#include "formats/cover_image.h"
#include "formats/id3/device_id3v23.h"
#include "formats/id3/eight_bit_text.h"
#include "formats/id3/id3_tags.h"
#include "formats/id3/id3v2_frames.h"
#include "formats/id3/id3v2_text_fields.h"
#include "formats/name_fields.h"
#include "formats/read_back.h"
#include "formats/source_bytes.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

using TagLib::ID3v2::Frame;

// TagLib's MPEG file as the second reader sees it.
class MpegFile : public TagLib::MPEG::File {
  public:
    MpegFile(TagLib::IOStream* stream, bool properties)
        : TagLib::MPEG::File(stream, TagLib::ID3v2::FrameFactory::instance(), properties) {}
};

// A frame's texts as one list: a description first where it has one, then each value; 8-bit
// texts as their bytes. Readers drop or misplace empty texts (TagLib takes the first text of
// a TXXX frame without a description for its description), so empty ones are left out.
struct FrameTexts {
    std::vector<TagLib::String> texts;
    bool latin1 = true;
};

void AddTexts(const TagLib::String& text, FrameTexts& out) {
    for (const TagLib::String& value : text.split(TagLib::String(std::string(1, '\0')))) {
        if (!value.isEmpty()) out.texts.push_back(value);
    }
}

// The texts of a frame's bytes as this program reads them: data is the frame's content (after
// a group byte and the like). Nothing for a frame without a text.
std::optional<FrameTexts> OwnTextsOf(std::string_view id, std::string_view data, int version) {
    const std::optional<TextField> field = FindTextField(id, data, version);
    if (!field) return std::nullopt;
    const auto encoding = field->encoding;
    const bool latin1 = encoding == TextEncoding::kLatin1;
    if (!latin1 && encoding != TextEncoding::kUtf16 && encoding != TextEncoding::kUtf16BigEndian &&
        encoding != TextEncoding::kUtf8) {
        return std::nullopt;
    }
    const auto decoded = [&](std::string_view bytes) {
        if (latin1) return TagLib::String(std::string(bytes), TagLib::String::Latin1);
        const std::u16string text = DecodeFieldText(bytes, encoding).text;
        return TagLib::String(Utf16ToUtf8(text), TagLib::String::UTF8);
    };
    FrameTexts texts{{}, latin1};
    if (const auto description = DescriptionOf(id, data)) {
        AddTexts(decoded(data.substr(description->first, description->second - description->first)),
                 texts);
    }
    std::string_view text = data.substr(field->begin);
    if (latin1 && text.ends_with('\0')) text.remove_suffix(1);
    AddTexts(decoded(text), texts);
    return texts;
}

// The same as TagLib reads them, which may read more into a frame (a genre's number as a text
// of its own) or less (UTF-16 without a byte-order mark as nothing).
std::optional<FrameTexts> TagLibTextsOf(const Frame& frame) {
    FrameTexts texts;
    if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(&frame)) {
        texts.latin1 = text->textEncoding() == TagLib::String::Latin1;
        for (const TagLib::String& value : text->fieldList()) AddTexts(value, texts);
        return texts;
    }
    const auto described = [&](const auto* frame_with_description) {
        texts.latin1 = frame_with_description->textEncoding() == TagLib::String::Latin1;
        AddTexts(frame_with_description->description(), texts);
        AddTexts(frame_with_description->text(), texts);
        return texts;
    };
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(&frame)) {
        return described(comment);
    }
    if (const auto* lyrics =
            dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame*>(&frame)) {
        return described(lyrics);
    }
    // Frames TagLib holds as bytes (LINK, USER, ...).
    if (const auto* unknown = dynamic_cast<const TagLib::ID3v2::UnknownFrame*>(&frame)) {
        const TagLib::ByteVector& data = unknown->data();
        const TagLib::ByteVector frame_id = frame.frameID();
        const std::string_view id(frame_id.data(), frame_id.size());
        return OwnTextsOf(id, BytesOf(data), id.size() == 3 ? 2 : 4);
    }
    return std::nullopt;
}

// Each text romanized as the tag step romanizes the frame's text: 8-bit texts as one text,
// Korean or Western as a whole.
std::vector<TagLib::String> RomanizedTexts(const FrameTexts& frame, const Romanizer& romanizer) {
    std::vector<TagLib::String> romanized;
    if (!frame.latin1) {
        for (std::size_t i = 0; i < frame.texts.size(); ++i)
            romanized.push_back(Romanized(frame.texts[i], romanizer.ForValue(i)));
        return romanized;
    }
    std::string joined;
    for (const TagLib::String& text : frame.texts) {
        if (!joined.empty()) joined += '\0';
        joined += text.to8Bit(false);
    }
    FrameTexts converted;
    AddTexts(TagLib::String(RomanizeEightBit(joined, romanizer).converted, TagLib::String::Latin1),
             converted);
    return converted.texts;
}

// Whether a reader finds in the copy's frame the source's texts, each as it was (a
// description) or romanized, and in an encoding the switches allow changing.
bool SameTextsRomanized(const FrameTexts& source, const FrameTexts& copy, bool unicode_tags,
                        const Romanizer& romanizer) {
    if (!source.latin1 && !unicode_tags) return false;
    if (source.latin1 && !copy.latin1) return false;
    const std::vector<TagLib::String> romanized = RomanizedTexts(source, romanizer);
    if (romanized.size() != source.texts.size() || copy.texts.size() != source.texts.size()) {
        return false;
    }
    for (std::size_t i = 0; i < copy.texts.size(); ++i) {
        if (copy.texts[i] != romanized[i] && copy.texts[i] != source.texts[i]) return false;
    }
    return true;
}

// The copy's frame against the source's, both as TagLib reads them and, where TagLib misreads
// the source, against the source's bytes as this program reads them (own).
bool RomanizedText(const Frame& source, const Frame& copy, const std::optional<FrameTexts>& own,
                   const TagSettings& settings) {
    const std::optional<FrameTexts> after = TagLibTextsOf(copy);
    if (!after) return false;
    const std::optional<FrameTexts> before = TagLibTextsOf(source);
    const TagLib::ByteVector id = source.frameID();
    const Romanizer romanizer = FieldRomanizer(settings.romanizer, BytesOf(id));
    return (before && SameTextsRomanized(*before, *after, settings.unicode_tags, romanizer)) ||
           (own && SameTextsRomanized(*own, *after, settings.unicode_tags, romanizer));
}

bool SamePicture(const Frame& source, const Frame& copy) {
    const auto* a = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&source);
    const auto* b = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&copy);
    return a != nullptr && b != nullptr && a->type() == b->type() &&
           a->mimeType() == b->mimeType() && a->description() == b->description() &&
           a->picture() == b->picture();
}

// A player's view of the MPEG stream: its first frame, as its header's bytes tell its format
// (version, layer, bit rate, sample rate, channels), and how many bytes of frames lie between
// the tags. Found without TagLib's audio properties, which scan the whole stream. Where TagLib
// finds no frame in the source, it must find none in the copy either.
bool SameStream(MpegFile& source, MpegFile& copy) {
    const long source_first = source.firstFrameOffset();
    const long copy_first = copy.firstFrameOffset();
    if (source_first < 0 || copy_first < 0) return source_first < 0 && copy_first < 0;
    const auto header = [](MpegFile& file, long at) {
        file.seek(at);
        return file.readBlock(4);
    };
    const auto stream = [](MpegFile& file, long first) {
        return file.length() - first - (file.hasID3v1Tag() ? 128 : 0);
    };
    return header(source, source_first) == header(copy, copy_first) &&
           stream(source, source_first) == stream(copy, copy_first);
}

// The ID3v2 tag a file starts with, as this program's own parser finds it.
class OwnReading {
  public:
    // The source's tag.
    Status Read(SourceBytes& bytes) {
        const std::size_t length = Id3v2TagLength(bytes.At(0, kId3v2HeaderSize));
        bytes_.assign(bytes.At(0, length));
        if (bytes.error() != 0) return Error{bytes.error(), Error::Stage::kSource, {}};
        tag_ = bytes_.size() == length ? parser_.Parse(bytes_, true) : nullptr;
        return {};
    }
    // Nothing when the parser takes the tag for none to change.
    const RawTag* tag() const { return tag_; }

    // The texts of frame i; nothing for a frame without a text, or no such frame.
    std::optional<FrameTexts> TextsOf(std::size_t i) const {
        if (tag_ == nullptr || i >= tag_->frames.size() || tag_->frames[i].opaque)
            return std::nullopt;
        const RawFrame& frame = tag_->frames[i];
        return OwnTextsOf(frame.id, frame.data.substr(frame.ContentStart()), frame.version);
    }

  private:
    std::string bytes_;
    Id3v2Parser parser_;
    const RawTag* tag_ = nullptr;
};

// TagLib's frames of the copy against its frames of the source: in order, each as stored or
// its text romanized. A 2.4 tag with plain frame sizes, as iTunes wrote them, TagLib may
// misread, while the copy has them sync-safe: of such a tag the copy must give TagLib every
// frame this program found. Where this program's parser finds the frames TagLib finds, the
// frames that differ are told by their places, so that they alone can be kept as stored.
Result<Difference> CompareId3v2(MpegFile& source_file, MpegFile& copy_file,
                                SourceBytes& source_bytes, const TagSettings& settings) {
    // A copy of a file without one has a new tag, built from its ID3v1 tag.
    if (!source_file.hasID3v2Tag()) return Difference{};
    if (!copy_file.hasID3v2Tag()) return Difference{"the ID3v2 tag", {}};
    OwnReading own;
    if (const Status read = own.Read(source_bytes); !read) return read.error();
    const bool version_24 = source_file.ID3v2Tag()->header()->majorVersion() == 4;
    if (own.tag() != nullptr && version_24 && own.tag()->plain_sizes) {
        const bool whole = copy_file.ID3v2Tag()->frameList().size() == own.tag()->frames.size();
        return Difference{whole ? "" : "the number of ID3v2 frames", {}};
    }
    const TagLib::ID3v2::FrameList& frames = source_file.ID3v2Tag()->frameList();
    const TagLib::ID3v2::FrameList& copied = copy_file.ID3v2Tag()->frameList();
    if (frames.size() != copied.size()) return Difference{"the number of ID3v2 frames", {}};
    const bool same_frames = own.tag() != nullptr && own.tag()->frames.size() == frames.size();
    Difference difference;
    std::vector<std::string> ids;  // of the frames that differ
    std::size_t place = 0;
    for (auto i = frames.begin(), j = copied.begin(); i != frames.end(); ++i, ++j, ++place) {
        const Frame& a = **i;
        const Frame& b = **j;
        if (a.frameID() != b.frameID()) return Difference{"the ID3v2 frames", {}};
        const bool picture =
            dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&a) != nullptr;
        // A text romanized first: the frame rendered anew (which costs more) only where it is
        // none.
        if (picture
                ? SamePicture(a, b)
                : RomanizedText(a, b, same_frames ? own.TextsOf(place) : std::nullopt, settings) ||
                      a.render() == b.render()) {
            continue;
        }
        const TagLib::ByteVector id = a.frameID();
        ids.emplace_back(id.data(), id.size());
        if (!same_frames) return Difference{"the ID3v2 frame " + ids.front(), {}};
        difference.frames.push_back(place);
    }
    if (ids.empty()) return difference;
    difference.what = ids.size() == 1 ? "the ID3v2 frame " : "the ID3v2 frames ";
    for (std::size_t i = 0; i < ids.size(); ++i) difference.what += (i > 0 ? ", " : "") + ids[i];
    return difference;
}

// Whether the copy's picture is the source's made small for a device: of its type and
// description, a baseline JPEG of the source's proportions within side × side.
bool SmallCover(const Frame& source, const Frame& copy, int side) {
    const auto* a = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&source);
    const auto* b = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(&copy);
    if (a == nullptr || b == nullptr || a->type() != b->type() ||
        a->description() != b->description() || b->mimeType() != "image/jpeg") {
        return false;
    }
    const TagLib::ByteVector before = a->picture();
    const TagLib::ByteVector after = b->picture();
    return IsSmallCoverOf(BytesOf(before), BytesOf(after), side);
}

// The 2.4 frames a device's 2.3 tag leaves out (see RenderDeviceId3v23).
bool LeftOutOf23(const Frame& frame, const std::string& id) {
    if (Id3v24FrameWithout23(id)) return true;
    constexpr unsigned kFrameHeaderSize = 10;  // of 2.3 and 2.4
    const TagLib::ByteVector content = frame.render().mid(kFrameHeaderSize);
    return Id3v24FrameIn23Lacks(id, BytesOf(content));
}

// The same for a copy whose tag was made ID3v2.3 for a device (see RenderDeviceId3v23), as
// TagLib reads it back as 2.4: each of the source's frames found in the copy, in their order
// among the frames of their id, its texts romanized (in any encoding), but for the frames 2.3
// has no place for; TMCL's values after TIPL's in one TIPL; a date as far as 2.3 holds it.
Difference CompareDeviceId3v2(MpegFile& source_file, MpegFile& copy_file,
                              const TagSettings& settings) {
    if (!source_file.hasID3v2Tag()) return {};
    if (!copy_file.hasID3v2Tag()) return {"the ID3v2 tag", {}};
    const bool version_24 = source_file.ID3v2Tag()->header()->majorVersion() == 4;
    const TagLib::ID3v2::FrameList& copied = copy_file.ID3v2Tag()->frameList();
    std::vector<bool> matched(copied.size(), false);
    const auto id_of = [](const Frame& frame) {
        const TagLib::ByteVector id = frame.frameID();
        return std::string(id.data(), id.size());
    };
    // The first copy frame of this id not matched yet.
    const auto next_copied = [&](const std::string& id) -> const Frame* {
        std::size_t place = 0;
        for (auto j = copied.begin(); j != copied.end(); ++j, ++place) {
            if (!matched[place] && id_of(**j) == id) {
                matched[place] = true;
                return *j;
            }
        }
        return nullptr;
    };
    FrameTexts people;  // TIPL's and TMCL's texts, merged
    bool has_people = false;
    std::string date;  // a 2.4 TDRC's, where it has a day and a time
    for (const Frame* frame : source_file.ID3v2Tag()->frameList()) {
        const std::string id = id_of(*frame);
        if (version_24 && LeftOutOf23(*frame, id)) continue;
        if (version_24 && (id == "TIPL" || id == "TMCL")) {
            if (const std::optional<FrameTexts> texts = TagLibTextsOf(*frame)) {
                people.latin1 = people.latin1 && texts->latin1;
                people.texts.insert(people.texts.end(), texts->texts.begin(), texts->texts.end());
                has_people = true;
            }
            continue;
        }
        const Frame* copy = next_copied(id);
        if (copy == nullptr) return {"the ID3v2 frame " + id, {}};
        const Romanizer romanizer = FieldRomanizer(settings.romanizer, id);
        const std::optional<FrameTexts> before = TagLibTextsOf(*frame);
        const std::optional<FrameTexts> after = TagLibTextsOf(*copy);
        bool same = false;
        if (dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame) != nullptr) {
            same = SamePicture(*frame, *copy) ||
                   (settings.cover_side > 0 && SmallCover(*frame, *copy, settings.cover_side));
        } else if (const auto* url = dynamic_cast<const TagLib::ID3v2::UserUrlLinkFrame*>(frame)) {
            const auto* copied_url = dynamic_cast<const TagLib::ID3v2::UserUrlLinkFrame*>(copy);
            same = copied_url != nullptr && url->description() == copied_url->description() &&
                   url->url() == copied_url->url();
        } else if (version_24 && (id == "TDRC" || id == "TDOR") && before && after &&
                   !before->texts.empty() && after->texts.size() == 1) {
            // 2.3 holds no seconds, nor time zones: the date as far as it goes.
            const std::string written = before->texts[0].to8Bit(true);
            const std::string kept = after->texts[0].to8Bit(true);
            same = !kept.empty() && written.starts_with(kept);
            if (id == "TDRC" && written.size() >= 16) date = written;
        } else if (before && after) {
            same = SameTextsRomanized(*before, *after, true, romanizer);
        } else {
            same = frame->render() == copy->render();
        }
        if (!same) return {"the ID3v2 frame " + id, {}};
    }
    if (has_people) {
        const Frame* copy = next_copied("TIPL");
        const std::optional<FrameTexts> after =
            copy != nullptr ? TagLibTextsOf(*copy) : std::nullopt;
        if (!after ||
            !SameTextsRomanized(people, *after, true, FieldRomanizer(settings.romanizer, "TIPL"))) {
            return {"the ID3v2 frame TIPL", {}};
        }
    }
    // A 2.4 date's day and time, which TagLib keeps apart as the frames of 2.3 they are.
    if (!date.empty()) {
        for (const auto& [id, at] : {std::pair{"TDAT", 0}, std::pair{"TIME", 1}}) {
            const std::string expected = at == 0 ? date.substr(8, 2) + date.substr(5, 2)
                                                 : date.substr(11, 2) + date.substr(14, 2);
            const Frame* copy = next_copied(id);
            if (copy == nullptr) continue;
            const TagLib::ByteVector data = copy->render().mid(10);
            if (data.size() < 1 || std::string(data.data() + 1, data.size() - 1) != expected) {
                return {"the ID3v2 frame " + std::string(id), {}};
            }
        }
    }
    if (std::ranges::find(matched, false) != matched.end()) {
        return {"the number of ID3v2 frames", {}};
    }
    return {};
}

}  // namespace

NameTags Mp3Format::TagsForName(SourceBytes& bytes) const {
    return TagLibNameTags<MpegFile>(bytes);
}

TagEdit Mp3Format::EditTags(SourceBytes& bytes, const TagSettings& settings) const {
    return EditMp3(bytes, settings);
}

Result<Difference> Mp3Format::ReadBack(SourceBytes& source_bytes, SourceBytes& copy_bytes,
                                       const TagSettings& settings) const {
    Status unread;  // the own parser's reading of the source's tag
    Result<Difference> difference = ReadBoth<MpegFile>(
        source_bytes, copy_bytes,
        [&](MpegFile& source, MpegFile& copy) {
            if (!SameStream(source, copy)) return Difference{"the audio", {}};
            if (source.hasID3v1Tag() && !copy.hasID3v1Tag()) return Difference{"the ID3v1 tag", {}};
            // An old player's copy has no ID3v2 tag where an ID3v1 tag can take its texts.
            if (settings.id3v1_only && !copy.hasID3v2Tag()) {
                return copy.hasID3v1Tag() ? Difference{} : Difference{"the ID3v1 tag", {}};
            }
            if (settings.id3v23_latin1 && !settings.id3v1_only) {
                return CompareDeviceId3v2(source, copy, settings);
            }
            Result<Difference> frames = CompareId3v2(source, copy, source_bytes, settings);
            if (!frames) {
                unread = frames.status();
                return Difference{};
            }
            return std::move(*frames);
        },
        false);
    if (difference && !unread) return unread.error();
    return difference;
}

}  // namespace tavelin
