/*
 * Romanizes the comments of a FLAC file and, where a cover side is set, makes its pictures small.
 * EditFlac works in two passes: the first walks the metadata blocks, notes where each lies and
 * collects new contents by block index; the second lays out the copy from those notes, mixing new
 * blocks with ranges of the source. Nothing is laid out until the walk has reached the last block,
 * so damage found on the way gives up the whole edit. ReadBack opens source and copy through
 * TagLib and compares the pictures, then the comments.
 */
#include "formats/xiph/flac_tags.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>

#include <vector>

#include "copy/copy.h"
#include "formats/byte_order.h"
#include "formats/id3/id3v2_frames.h"
#include "formats/read_back.h"
#include "formats/source_bytes.h"
#include "formats/xiph/flac_picture.h"
#include "formats/xiph/vorbis_comment.h"
#include "formats/xiph/xiph_check.h"

namespace tavelin {
namespace {

constexpr std::string_view kMarker = "fLaC";
constexpr std::size_t kBlockHeaderSize = 4;
constexpr unsigned char kLastBlock = 0x80;
constexpr unsigned char kPadding = 1;
constexpr unsigned char kVorbisComment = 4;
constexpr unsigned char kPicture = 6;
constexpr unsigned char kInvalidType = 127;
// A block's length field has 24 bits, so 16777215 bytes is the most it can state.
constexpr std::size_t kLargestBlock = (1u << 24) - 1;

struct Block {
    unsigned char type;
    std::uint64_t at;  // its header's place in the file
    std::size_t length;
};

// The top bit marks the last block and the other seven hold the type: a comment block that comes
// last starts with 0x84.
std::string BlockHeader(unsigned char type, bool last, std::size_t length) {
    std::string header(1, static_cast<char>(type | (last ? kLastBlock : 0)));
    AppendBigEndian(header, length, 3);
    return header;
}

// TagLib's FLAC file wants a frame factory for the ID3 tags a few FLAC files carry.
class FlacFile : public TagLib::FLAC::File {
  public:
    FlacFile(TagLib::IOStream* stream, bool properties)
        : TagLib::FLAC::File(stream, TagLib::ID3v2::FrameFactory::instance(), properties) {}
};

// The walk through the metadata blocks; the comment block romanized on the way.
TagEdit EditFlac(SourceBytes& bytes, const TagSettings& settings) {
    // A few programs put an ID3v2 tag in front; it stays as it is.
    const std::uint64_t start = Id3v2TagLength(bytes.At(0, kId3v2HeaderSize));
    if (bytes.At(start, kMarker.size()) != kMarker) return Damaged("no FLAC stream marker");
    std::vector<Block> blocks;
    std::uint64_t pos = start + kMarker.size();
    std::optional<std::string> comment;
    std::vector<std::string> lines;
    std::size_t comment_block = 0;
    // Blocks written anew (the comments, pictures made small for a device), by their places.
    std::vector<std::pair<std::size_t, std::string>> rewritten;
    bool pictures_made_small = false;
    for (bool last = false; !last;) {
        const std::string_view header = bytes.At(pos, kBlockHeaderSize);
        if (header.size() < kBlockHeaderSize) return Damaged("the metadata is cut short");
        // A view from At ends with the next read, so flags and length are taken out before the
        // block's content is asked for.
        const auto flags = static_cast<unsigned char>(header[0]);
        last = flags & kLastBlock;
        const auto type = static_cast<unsigned char>(flags & ~kLastBlock);
        const auto length = static_cast<std::size_t>(BigEndian(header, 1, 3));
        if (type == kInvalidType) return Damaged("a metadata block of no type");
        // Checked for blocks whose content is not read too, so that no range laid out later passes
        // the file's end.
        if (bytes.size() - pos - kBlockHeaderSize < length) {
            return Damaged("the metadata is cut short");
        }
        // The first comment block is the one readers take; any other stays as it is.
        if (type == kVorbisComment && !comment) {
            const std::string_view block = bytes.At(pos + kBlockHeaderSize, length);
            if (block.size() < length) return Damaged("the metadata is cut short");
            comment = RomanizeVorbisComment(block, "flac", settings.romanizer, lines,
                                            CommentEnd::kKept, settings.cover_side);
            if (!comment) return Damaged("its Vorbis comments are damaged");
            comment_block = blocks.size();
        } else if (type == kPicture && settings.cover_side > 0) {
            const std::string_view block = bytes.At(pos + kBlockHeaderSize, length);
            if (block.size() < length) return Damaged("the metadata is cut short");
            std::string what;
            std::optional<std::string> picture =
                DevicePictureBlock(block, settings.cover_side, what);
            if (!what.empty()) lines.push_back("flac picture: " + what);
            // A picture too large for its block stays as it was, while comments too large keep the
            // whole file.
            if (picture && picture->size() <= kLargestBlock) {
                rewritten.emplace_back(blocks.size(), std::move(*picture));
                pictures_made_small = true;
            }
        }
        // Until this line blocks.size() is the index of the block in hand, which is what rewritten
        // and comment_block store.
        blocks.push_back({type, pos, length});
        pos += kBlockHeaderSize + length;
    }
    if (comment) {
        if (comment->size() > kLargestBlock) {
            return KeptWhole("the comments would not fit their block");
        }
        // Comments that were found are written anew even where their text came out the same.
        rewritten.emplace_back(comment_block, std::move(*comment));
    }
    if (rewritten.empty()) return Unchanged();

    // The first padding block takes up the change where it can, keeping the audio in place.
    long change = 0;
    // Signed, as contents may shrink: comments going from 500 to 620 bytes and a picture from 9000
    // to 4000 give -4880.
    for (const auto& [place, content] : rewritten) {
        change += static_cast<long>(content.size()) - static_cast<long>(blocks[place].length);
    }
    const auto rewritten_at = [&](std::size_t place) -> const std::string* {
        for (const auto& [at, content] : rewritten) {
            if (at == place) return &content;
        }
        return nullptr;
    };
    CopyLayout layout;
    layout.AddSource(0, start + kMarker.size());
    bool padding_taken = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        const bool last = i + 1 == blocks.size();
        // With a change of 120, padding of 1000 bytes becomes 880; with -50 it grows to 1050. A
        // change equal to its length leaves an empty block, and padding that is too small is
        // passed over for the next.
        const long padding_left = static_cast<long>(block.length) - change;
        if (const std::string* content = rewritten_at(i)) {
            layout.Add(BlockHeader(block.type, last, content->size()));
            layout.Add(*content);
        } else if (block.type == kPadding && !padding_taken && padding_left >= 0 &&
                   padding_left <= static_cast<long>(kLargestBlock) &&
                   !(pictures_made_small && change < 0)) {
            // (The bytes of a picture made small are the device's, not padding's.)
            padding_taken = true;
            const auto length = static_cast<std::size_t>(padding_left);
            layout.Add(BlockHeader(block.type, last, length));
            layout.Add(std::string(length, '\0'));
        } else {
            // Copied with its header, whose last-block bit still holds because the blocks keep
            // their number and order.
            layout.AddSource(block.at, block.at + kBlockHeaderSize + block.length);
        }
    }
    // After the walk pos is where the audio starts; unless padding took up the change, the audio
    // moves by it.
    layout.AddSource(pos, bytes.size());
    return Changed(std::move(layout), std::move(lines));
}

}  // namespace

TagEdit FlacFormat::EditTags(SourceBytes& bytes, const TagSettings& settings) const {
    return EditFlac(bytes, settings);
}

NameTags FlacFormat::TagsForName(SourceBytes& bytes) const {
    return TagLibNameTags<FlacFile>(bytes);
}

bool FlacFormat::ReaderAccepts(SourceBytes& bytes) const { return TagLibAccepts<FlacFile>(bytes); }

Result<Difference> FlacFormat::ReadBack(SourceBytes& source_bytes, SourceBytes& copy_bytes,
                                        const TagSettings& settings) const {
    return ReadBothWithAudio<FlacFile>(
        source_bytes, copy_bytes, [&](FlacFile& source, FlacFile& copy) {
            // The cover side goes to both comparisons because the edit may have made pictures
            // small, in picture blocks or in the comments.
            if (!SamePictures(source.pictureList(), copy.pictureList(), settings.cover_side))
                return std::string("the pictures");
            return CompareXiph(source.xiphComment(), copy.xiphComment(), settings.romanizer,
                               settings.cover_side);
        });
}

}  // namespace tavelin
