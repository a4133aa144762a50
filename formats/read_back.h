// What the second readings of every format share: TagLib reading through a descriptor, and
// the comparisons each format makes with it.
#pragma once

#include <taglib/audioproperties.h>
#include <taglib/tag.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/tstringlist.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/source_bytes.h"
#include "formats/tag_format.h"
#include "romanize/romanizer.h"

namespace tavelin {

// TagLib reading a file through its SourceBytes, which it shares with the format's own readers
// (so that a small file is read once), from any offset, never writing; a failed read is kept,
// so that a copy that could not be read is never taken for one that differs. TagLib reads a
// few bytes at a time (an MP4 atom's header, an Ogg page's): they come from a window read
// ahead, not a system call each. What it reads on from the file's start (Ogg header pages, a
// cover's base64 over many of them) is kept, up to kHeadLimit bytes, for it comes back there
// more than once. Between its looks at the start it looks at the end (ID3v1 and APE tags, the
// last MPEG frame, the last Ogg page): the last kTailWindow bytes come from a window of their
// own, read once.
class ReadOnlyFdStream : public TagLib::IOStream {
  public:
    explicit ReadOnlyFdStream(SourceBytes& bytes);

    // The errno of the first read that failed (EFBIG for one larger than kTagDataLimit), or 0.
    int error() const { return error_; }

    TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position from) override;
    long tell() const override { return position_; }
    long length() override { return length_; }
    void truncate(long) override {}

  private:
    static constexpr long kTailWindow = 1 << 16;
    static constexpr std::size_t kHeadStep = 1 << 16;
    static constexpr std::size_t kHeadLimit = 1 << 20;

    // The bytes [pos, pos + length) from the window they belong to.
    std::string_view Read(long pos, unsigned long length);
    // The same from the file's start as kept in head_, grown to hold them; nothing where
    // they lie too far from it.
    std::optional<std::string_view> ReadFromHead(std::size_t pos, std::size_t length);

    std::string head_;  // the file's first bytes
    SourceBytes& bytes_;
    SourceBytes tail_;
    bool tail_read_ = false;
    long position_ = 0;
    long length_ = 0;
    int error_ = 0;
};

// A TagLib byte vector's bytes, valid while it lives (not of a temporary).
inline std::string_view BytesOf(const TagLib::ByteVector& bytes) {
    return std::string_view(bytes.data(), bytes.size());
}
std::string_view BytesOf(TagLib::ByteVector&&) = delete;

TagLib::String Romanized(const TagLib::String& text, const Romanizer& romanizer);
TagLib::StringList Romanized(const TagLib::StringList& texts, const Romanizer& romanizer);

// What a player needs alike: duration, sample rate and channels. (Not the bitrate: TagLib
// works some out from the file's length, which the tags change.)
bool SameAudio(const TagLib::AudioProperties* source, const TagLib::AudioProperties* copy);

inline Difference AsDifference(Difference difference) { return difference; }
inline Difference AsDifference(std::string what) { return {std::move(what), {}}; }

// Reads source and copy with one kind of TagLib file and compares them: whether each is valid,
// then compare(source, copy), which tells what differs (a Difference, or its text: "" for
// nothing); or why either could not be read. properties: TagLib works out the audio's
// properties too (of an MP3 it scans the audio for them).
template <typename File, typename Compare>
Result<Difference> ReadBoth(SourceBytes& source_bytes, SourceBytes& copy_bytes, Compare compare,
                            bool properties = true) {
    ReadOnlyFdStream source_stream(source_bytes), copy_stream(copy_bytes);
    File source(&source_stream, properties);
    File copy(&copy_stream, properties);
    Difference difference;
    if (source.isValid() != copy.isValid()) {
        difference.what = "whether it is a valid file";
    } else {
        difference = AsDifference(compare(source, copy));
    }
    if (source_stream.error() != 0) return Error{source_stream.error(), Error::Stage::kSource, {}};
    if (copy_stream.error() != 0) return Error{copy_stream.error(), Error::Stage::kCopy, {}};
    return difference;
}

// The same, the audio compared first as SameAudio does.
template <typename File, typename Compare>
Result<Difference> ReadBothWithAudio(SourceBytes& source_bytes, SourceBytes& copy_bytes,
                                     Compare compare) {
    return ReadBoth<File>(source_bytes, copy_bytes, [&](File& source, File& copy) -> Difference {
        if (!SameAudio(source.audioProperties(), copy.audioProperties())) {
            return AsDifference("the audio properties");
        }
        return AsDifference(compare(source, copy));
    });
}

// A TagLib text as CP949: one that holds Latin-1 alone as its bytes (the bytes of an 8-bit tag
// text, which may be CP949), any other by way of UTF-8.
std::string Cp949Of(const TagLib::String& text);

// What TagLib finds for a name in the file as a File of its kind (see TagFormat::TagsForName).
template <typename File>
NameTags TagLibNameTags(SourceBytes& bytes) {
    ReadOnlyFdStream stream(bytes);
    File file(&stream, false);
    if (!file.isValid() || stream.error() != 0) return {};
    NameTags tags;
    // Held here: the list is a view into the map.
    const TagLib::PropertyMap properties = file.properties();
    for (const TagLib::String& artist : properties["ARTIST"]) {
        if (!artist.isEmpty()) tags.artists.push_back(Cp949Of(artist));
    }
    if (file.tag() != nullptr) tags.track = file.tag()->track();
    return tags;
}

// Whether TagLib takes the file as a File of its kind.
template <typename File>
bool TagLibAccepts(SourceBytes& bytes) {
    ReadOnlyFdStream stream(bytes);
    File file(&stream, false);
    return file.isValid() && stream.error() == 0;
}

}  // namespace tavelin
