// The tag step of one family of formats, the same interface for every one: the copy of a
// source with its tag texts romanized, worked out in memory, and a second reading of the
// finished copy before it gets its name. The run and the preview call every format through it.
//
// A new format goes into a folder of its own beside id3/, xiph/ and mp4/, with a class
// deriving from TagFormat, and into the table of tag_formats.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/source_bytes.h"
#include "formats/tag_edit.h"
#include "os/files.h"
#include "os/result.h"
#include "romanize/romanizer.h"

namespace tavelin {

struct TagSettings {
    Romanizer romanizer;
    bool unicode_tags = false;  // MP3: also UTF-16 and UTF-8 texts, and ID3v2.4 tags
    // MP3: ID3v2 frames (by their places in the tag, from 0) kept as they were stored.
    std::vector<std::size_t> kept_frames;
    // MP3: the tag as a device that reads ID3v2.3 in ISO-8859-1 takes it (see DeviceProfile).
    bool id3v23_latin1 = false;
    int cover_side = 0;  // and its covers so (see DeviceProfile)
    bool id3v1_only = false;  // MP3: no ID3v2 tag in the copy
};

// The file's artists, each value, CP949 as the program takes tag texts (8-bit ones as their
// bytes); its track number, 0 for none.
struct NameTags {
    std::vector<std::string> artists;
    unsigned track = 0;
};

// What a second reading finds a copy to differ in from its source, romanized.
struct Difference {
    std::string what;  // "" when in nothing
    // MP3: when only some ID3v2 frames differ, their places in the tag (see kept_frames);
    // empty when the difference is of the copy as a whole.
    std::vector<std::size_t> frames;
};

class TagFormat {
  public:
    virtual ~TagFormat() = default;

    // How lines on a file as a whole name its format ("m4a tags kept as they were: ...").
    virtual std::string_view name() const = 0;

    // What the copy of the source read through bytes is with its tag texts romanized, or why
    // it stays as it is (never kDamaged). The same bytes serve the second reading, so that a
    // small file is read once. A file that the step cannot take apart but that another reader takes
    // as one of its format is copied as it is ("playable beats perfect"); only one that no reader
    // takes is damaged: kErrorDamagedTags, its reason "<name> tags not read (<why>)". A read
    // that failed fails at stage kSource.
    Result<TagEdit> Edit(SourceBytes& bytes, const TagSettings& settings) const;

    // What a copy's name may take from the file's tags, as a player finds them (TagLib's
    // reading: of MP3, the ID3v2 tag's or the ID3v1 tag's); nothing where it has no tags or
    // cannot be read.
    virtual NameTags TagsForName(SourceBytes& bytes) const = 0;

    // Reads the finished copy, and the source, with a reader other than the format's own:
    // what the copy differs in from the source with its texts romanized, or why either could
    // not be read.
    virtual Result<Difference> ReadBack(SourceBytes& source, SourceBytes& copy,
                                        const TagSettings& settings) const = 0;

  protected:
    // What the copy is, from the source's bytes (kDamaged when it cannot be taken apart);
    // what it makes of them after a failed read counts for nothing.
    virtual TagEdit EditTags(SourceBytes& bytes, const TagSettings& settings) const = 0;
    // Whether another reader takes the file as one of this format.
    virtual bool ReaderAccepts(SourceBytes& bytes) const = 0;
};

// The step for a file of this name, told by its extension (any case); nullptr for names of no
// tag format.
const TagFormat* TagFormatFor(std::string_view file_name);

// The extensions of the tag formats (".mp3", ...), lower case, in the order of tag_formats.txt.
std::vector<std::string_view> TagFormatExtensions();

}  // namespace tavelin
