// An ID3v2.2, 2.3 or 2.4 tag taken apart into its frames and put together again, losing
// nothing: a frame that nobody changed comes back as it was stored, flags and all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

inline constexpr std::size_t kId3v2HeaderSize = 10;

// Views point into the tag's bytes or into the parser's buffers: valid while both live and
// until the parser's next Parse.
struct RawFrame {
    std::string_view id;      // as written: 3 characters in 2.2, 4 in 2.3 and 2.4 ("TT2\0" too)
    std::string_view flags;   // 2 bytes in 2.3 and 2.4, none in 2.2
    std::string_view stored;  // the frame as the tag holds it, header included
    std::string_view whole;   // the same resynchronised, where the whole tag was unsynchronised
    std::string_view data;    // after the header, resynchronised (2.4: the frame's own)
    int version = 3;
    // Compressed or encrypted (2.4), or too short for its flags: kept as written, never changed.
    bool opaque = false;
    bool unsynchronised = false;  // 2.4: written unsynchronised, and so written again

    // Where the content starts in data: after a group byte and a 2.4 data length indicator,
    // which the writer keeps up to date.
    std::size_t ContentStart() const;

    // Gives the frame new data (everything after its header, as data holds it); it is then
    // rendered anew, with its read-only flag cleared.
    void Replace(std::string new_data);
    bool changed() const { return changed_; }
    std::string_view current_data() const { return changed_ ? std::string_view(new_data_) : data; }

  private:
    std::string new_data_;
    bool changed_ = false;
};

struct RawTag {
    std::string_view header;                  // the 10 header bytes; the size is written anew
    std::string_view extended_header;         // as read (resynchronised in 2.3); dropped when empty
    std::string_view stored_extended_header;  // as stored
    bool drops_extended_header = false;       // a 2.4 one that could not be kept up to date
    std::vector<RawFrame> frames;
    std::string_view after_frames;  // padding, as stored
    bool plain_sizes = false;       // 2.4 frame sizes written as plain numbers, as iTunes did
    // The source's tag length: a rendered tag whose frames fit in it takes this length (see
    // RenderId3v2Tag). 0: never.
    std::size_t keep_length = 0;

    int version() const { return header[3]; }
    bool Unsynchronised() const;
    bool Changed() const;  // some frame was given new data
};

// The length of the ID3v2 tag that bytes start with, header (and 2.4 footer) included; 0
// when they start with none or its size is not sync-safe.
std::size_t Id3v2TagLength(std::string_view bytes);

// Takes a tag apart into buffers of its own, which the views of what it gives point into: not
// to be copied.
class Id3v2Parser {
  public:
    Id3v2Parser() = default;
    Id3v2Parser(const Id3v2Parser&) = delete;
    Id3v2Parser& operator=(const Id3v2Parser&) = delete;

    // Nothing when the tag is not one to change: another version (2.4 only when
    // with_version_24), header flags this writer does not know, an extended header or frame
    // sizes that do not fit, a frame id that is not one, compressed or encrypted frames in 2.3.
    RawTag* Parse(std::string_view tag, bool with_version_24 = false);

  private:
    std::string body_;                  // the tag resynchronised, or 2.4 frames resynchronised
    std::vector<std::size_t> removed_;  // where resynchronising took out a zero, in body_
    RawTag tag_;
};

// The tag in its own version and header flags (a dropped extended header's flag cleared),
// unsynchronised again where it was (the tag in 2.2 and 2.3, each frame in 2.4), 2.4 frame
// sizes sync-safe; a CRC in an extended header is computed anew, and a 2.4 footer follows
// the frames again. Where the frames fit in keep_length and the padding is all zeros (with no
// extended header, which counts the padding, nor a footer, which allows none), the padding
// makes the tag that long, as taggers use padding: the audio of a copy then lies where it lay
// in the source, which the kernel copies as fast as a plain copy.
std::string RenderId3v2Tag(const RawTag& tag);

}  // namespace tavelin
