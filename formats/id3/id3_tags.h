// Romanizes the ID3v1 and ID3v2 tag texts of an MP3 file, in memory: the copy is then
// written once, with the new tags around the source's audio.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "os/files.h"
#include "formats/id3/id3v1_tag_builder.h"
#include "formats/id3/id3v2_frames.h"
#include "formats/tag_step.h"
#include "copy/copy.h"
#include "romanize/romanizer.h"

namespace tavelin {

inline constexpr std::size_t kId3v1Size = 128;

// One MP3 file's tags at a time, in buffers kept from file to file, so that a run over many
// files does not grow and shrink the heap for each.
class Mp3Tags {
  public:
    // Reads the ID3v2 tag the file starts with and the ID3v1 tag in its last 128 bytes. False
    // when the file cannot be read (errno set). An ID3v2 tag larger than kTagDataLimit is not
    // read (see too_large()).
    bool Read(const SourceFile& file);
    bool too_large() const { return too_large_; }

    // Pass 1 links id3lib to the ID3v1 tag; pass 2 goes through the ID3v2 tag's frames. Every
    // frame with an 8-bit text gives one line "mp3 ID3V1 tag <id> : <text> --> <romanized>"
    // (ID3V2 in pass 2); an 8-bit text is Korean or Western (IsWesternText), and a Western one
    // keeps its bytes. The ID3v2 tag keeps its version and every frame in its order, each not
    // converted as it was stored; tags that are not safe to change (another version,
    // compressed or encrypted frames, sizes that do not fit) stay byte for byte. The ID3v1 tag
    // keeps the source's fields, romanized, where the ID3v2 tag gives nothing in their place.
    // unicode_tags: also UTF-16 and UTF-8 texts, ID3v2.4 tags, and ID3v1 fields in UTF-8.
    // kept_frames: ID3v2 frames that stay as stored (they still give the ID3v1 tag its fields).
    void Convert(const TagSettings& settings, std::vector<std::string>& lines);

    // What the copy holds: the new ID3v2 tag, the source's bytes between its tags, the new
    // ID3v1 tag (where the source had one, or its audio ends with a whole frame).
    CopyLayout Layout() const;

    // Without unicode_tags: the copy keeps UTF-16 or UTF-8 texts that hold Hangul or Hanja.
    bool kept_unicode_korean() const { return kept_unicode_korean_; }

  private:
    void ConvertId3v1(const Romanizer& romanizer, bool unicode_tags, std::vector<std::string>& lines);

    // Views into this object's own buffers, valid until the next Read.
    // The ID3v2 tag the file starts with, whole; empty when none fits.
    std::string_view source_id3v2_;
    bool starts_with_id3v2_ = false;  // "ID3" at the start: no new tag goes in front of it
    std::string_view source_id3v1_;   // the last 128 bytes when they hold an ID3v1 tag
    std::string id3v2_buffer_;
    std::string id3v1_buffer_;
    std::uint64_t file_size_ = 0;
    bool too_large_ = false;
    bool adds_id3v1_ = false;

    Id3v2Parser parser_;
    std::string built_id3v2_;     // the tag id3lib builds from an ID3v1 tag alone
    std::string rendered_id3v2_;  // the converted ID3v2 tag
    std::string_view new_id3v2_;  // one of the three
    std::string rendered_id3v1_;
    Id3v1TagBuilder fields_;
    bool kept_unicode_korean_ = false;
};

}  // namespace tavelin
