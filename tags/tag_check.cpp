/*
 * Checks through TagLib that a copy holds its source's tags with the texts romanized and the rest
 * of what is compared unchanged. ReadsBackRomanized picks the TagLib class for the format, and
 * ReadBoth opens source and copy with it and compares validity, then audio, then tags. The tag
 * comparisons romanize the source's values in memory and expect the copy's to equal them. Each
 * returns the first difference it meets as a short phrase, or an empty string for a match, and
 * that phrase becomes *why.
 */
#include "tags/tag_check.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "tags/xiph/vorbis_comment.h"
#include "platform/files.h"

namespace tavelin {
namespace {

// TagLib reading through a descriptor, from any offset, never writing.
class ReadOnlyFdStream : public TagLib::IOStream {
  public:
    // A descriptor that cannot seek gets length 0, so readBlock then asks for no bytes at all.
    explicit ReadOnlyFdStream(int fd) : fd_(fd) {
        const off_t end = lseek(fd_, 0, SEEK_END);
        length_ = end < 0 ? 0 : end;
    }

    TagLib::FileName name() const override { return ""; }
    // A length read from a damaged file allocates no more than the file holds.
    TagLib::ByteVector readBlock(unsigned long length) override {
        // At position 990 of 1000, a request for 64 becomes 10; past the end it becomes 0 and not
        // a negative number turned into a huge unsigned one.
        length = std::min<unsigned long>(length, std::max(0L, length_ - position_));
        TagLib::ByteVector bytes(static_cast<unsigned int>(length), '\0');
        const std::size_t done =
            ReadAt(fd_, static_cast<std::uint64_t>(position_), bytes.data(), length).value_or(0);
        position_ += static_cast<long>(done);
        bytes.resize(static_cast<unsigned int>(done));
        return bytes;
    }
    // IOStream declares the writing calls pure virtual, so they need bodies; empty ones leave the
    // file untouched whatever TagLib calls.
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return fd_ >= 0; }
    void seek(long offset, Position from) override {
        const long base = from == Beginning ? 0 : from == Current ? position_ : length_;
        // A seek to before the start stops at 0, since position_ is later cast to an unsigned
        // offset.
        position_ = std::max(0L, base + offset);
    }
    long tell() const override { return position_; }
    long length() override { return length_; }
    void truncate(long) override {}

  private:
    int fd_;
    long position_ = 0;
    long length_ = 0;
};

TagLib::String Romanized(const TagLib::String& text, unsigned style) {
    // The text goes out as UTF-8 and must be named UTF-8 on the way back: TagLib takes a
    // std::string for Latin-1 by default and would garble any non-ASCII character left.
    return TagLib::String(RomanizeUtf8(text.to8Bit(true), style), TagLib::String::UTF8);
}

TagLib::StringList Romanized(const TagLib::StringList& texts, unsigned style) {
    TagLib::StringList romanized;
    // One result for each value, in the same order, so that comparing two lists compares value
    // with value.
    for (const TagLib::String& text : texts) romanized.append(Romanized(text, style));
    return romanized;
}

bool SameProperties(const TagLib::AudioProperties* a, const TagLib::AudioProperties* b) {
    // Two files without audio properties match; one with and one without do not.
    if (a == nullptr || b == nullptr) return a == b;
    return a->lengthInMilliseconds() == b->lengthInMilliseconds() && a->bitrate() == b->bitrate() &&
           a->sampleRate() == b->sampleRate() && a->channels() == b->channels();
}

bool SamePictures(TagLib::List<TagLib::FLAC::Picture*> a, TagLib::List<TagLib::FLAC::Picture*> b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        // A rendered picture holds its type, MIME type, description and dimensions as well as the
        // image, so a change in any of them shows. Order counts too: the same pictures swapped are
        // a difference.
        if ((*i)->render() != (*j)->render()) return false;
    }
    return true;
}

// The fields of a comment block with their values, and its pictures.
std::string CompareXiph(TagLib::Ogg::XiphComment* source, TagLib::Ogg::XiphComment* copy,
                        unsigned style) {
    if (source == nullptr || copy == nullptr) return source == copy ? "" : "a comment block";
    if (source->vendorID() != copy->vendorID()) return "the vendor string";
    const TagLib::Ogg::FieldListMap& fields = source->fieldListMap();
    // With equal counts, finding each source field in the copy also proves that the copy has no
    // extra one, so the loop need only go one way.
    if (fields.size() != copy->fieldListMap().size()) return "the number of fields";
    for (const auto& [name, values] : fields) {
        // Only the source's side is romanized, so a value that romanizing changes but the copy
        // still holds in its old form is reported.
        if (!copy->contains(name) || copy->fieldListMap()[name] != Romanized(values, style)) {
            return "the field " + name.to8Bit(true);
        }
    }
    if (!SamePictures(source->pictureList(), copy->pictureList())) return "the pictures";
    return "";
}

// The properties' values, the source's romanized; items they cannot show are compared apart.
bool SameProperties(const TagLib::PropertyMap& source, const TagLib::PropertyMap& copy,
                    unsigned style) {
    if (source.size() != copy.size()) return false;
    for (const auto& [name, values] : source) {
        if (!copy.contains(name) || copy[name] != Romanized(values, style)) return false;
    }
    return true;
}

// An item's texts, pictures and binary data. Its numbers are compared through TagLib's
// properties: an item keeps them in a union that only the accessor of its own kind reads.
bool SameItem(const TagLib::MP4::Item& source, const TagLib::MP4::Item& copy, unsigned style) {
    const TagLib::MP4::CoverArtList covers = source.toCoverArtList();
    const TagLib::MP4::CoverArtList copied = copy.toCoverArtList();
    if (covers.size() != copied.size()) return false;
    for (auto i = covers.begin(), j = copied.begin(); i != covers.end(); ++i, ++j) {
        // Covers are compared in order, byte for byte, along with their image format.
        if (i->format() != j->format() || i->data() != j->data()) return false;
    }
    // Texts must equal the source's romanized; binary data and the atom's data type must be
    // exactly the source's.
    return copy.toStringList() == Romanized(source.toStringList(), style) &&
           source.toByteVectorList() == copy.toByteVectorList() &&
           source.atomDataType() == copy.atomDataType();
}

std::string CompareMp4(TagLib::MP4::Tag* source, TagLib::MP4::Tag* copy, unsigned style) {
    if (source == nullptr || copy == nullptr) return source == copy ? "" : "the items";
    const TagLib::MP4::ItemMap& items = source->itemMap();
    if (items.size() != copy->itemMap().size()) return "the number of items";
    for (const auto& [name, item] : items) {
        if (!copy->contains(name) || !SameItem(item, copy->item(name), style)) {
            return "the item " + name.to8Bit(true);
        }
    }
    // This catches what SameItem cannot see: a track number changed from 3/12 to 4/12 leaves the
    // texts, covers and binary data equal, but alters the properties.
    if (!SameProperties(source->properties(), copy->properties(), style)) return "the properties";
    return "";
}

// Reads both with one kind of TagLib file and compares them.
template <typename File, typename Compare>
bool ReadBoth(int source_fd, int copy_fd, Compare compare, std::string* why) {
    // The streams are declared before the files so that they outlive them: a TagLib file built on
    // a stream keeps the pointer without owning it.
    ReadOnlyFdStream source_stream(source_fd), copy_stream(copy_fd);
    File source(&source_stream, true);
    File copy(&copy_stream, true);
    std::string difference;
    // Two files that are both invalid pass this test and are compared further, where audio
    // properties or tags missing on both sides count as equal.
    if (source.isValid() != copy.isValid()) {
        difference = "whether it is a valid file";
    } else if (!SameProperties(source.audioProperties(), copy.audioProperties())) {
        difference = "the audio properties";
    } else {
        difference = compare(source, copy);
    }
    // Written on a match too, which clears what the caller's string held before; a caller that
    // wants no reason passes null.
    if (why != nullptr) *why = difference;
    return difference.empty();
}

// FLAC's TagLib file wants a frame factory for the ID3 tags a few FLAC files carry.
class FlacFile : public TagLib::FLAC::File {
  public:
    // Takes the same two arguments as the other TagLib files, so that ReadBoth can construct it
    // like them.
    FlacFile(TagLib::IOStream* stream, bool properties)
        : TagLib::FLAC::File(stream, TagLib::ID3v2::FrameFactory::instance(), properties) {}
};

bool IsOpus(int fd) {
    ReadOnlyFdStream stream(fd);
    // An Ogg page header has 27 fixed bytes and then one length byte for each segment; a first
    // page with a single segment has its packet at 27 + 1 = 28.
    stream.seek(28, TagLib::IOStream::Beginning);  // the first packet of the first page
    // A file that ends before byte 36 gives fewer than 8 bytes, which cannot equal the mark, and
    // so counts as not Opus.
    return stream.readBlock(8) == TagLib::ByteVector("OpusHead");
}

}  // namespace

bool ReadsBackRomanized(int source_fd, int copy_fd, TagFormat format, unsigned style,
                        std::string* why) {
    switch (format) {
        case TagFormat::kFlac:
            return ReadBoth<FlacFile>(
                source_fd, copy_fd,
                [style](FlacFile& source, FlacFile& copy) -> std::string {
                    // Pictures in FLAC's own blocks are held by the file and not by its comment
                    // block, so they are compared here; CompareXiph sees only those inside the
                    // comments.
                    if (!SamePictures(source.pictureList(), copy.pictureList())) {
                        return "the pictures";
                    }
                    return CompareXiph(source.xiphComment(), copy.xiphComment(), style);
                },
                why);
        case TagFormat::kOgg: {
            // Generic because the Opus and Vorbis files are unrelated types whose tag() both give
            // a XiphComment.
            const auto compare = [style](auto& source, auto& copy) {
                return CompareXiph(source.tag(), copy.tag(), style);
            };
            // Only the source is probed, and both files are then opened as its kind, so a copy of
            // the other codec shows up as a difference in validity.
            if (IsOpus(source_fd)) {
                return ReadBoth<TagLib::Ogg::Opus::File>(source_fd, copy_fd, compare, why);
            }
            return ReadBoth<TagLib::Ogg::Vorbis::File>(source_fd, copy_fd, compare, why);
        }
        case TagFormat::kMp4:
            return ReadBoth<TagLib::MP4::File>(
                source_fd, copy_fd,
                [style](auto& source, auto& copy) {
                    return CompareMp4(source.tag(), copy.tag(), style);
                },
                why);
        case TagFormat::kMp3:
        case TagFormat::kNone:
            break;
    }
    return true;
}

}  // namespace tavelin
