/*
 * Rebuilds the metadata at the front of a FLAC file in memory and leaves the audio to be copied
 * from the source. A first pass walks the block headers and notes where each block lies, reading
 * on as needed. The first comment block is then romanized, and a second pass writes all blocks in
 * their old order, changing only that one and at most one padding block.
 */
#include "tags/xiph/flac_tags.h"

#include <vector>

#include "tags/byte_order.h"
#include "tags/id3/id3v2_frames.h"
#include "tags/xiph/vorbis_comment.h"

namespace tavelin {
namespace {

constexpr std::string_view kMarker = "fLaC";
constexpr std::size_t kBlockHeaderSize = 4;
constexpr unsigned char kLastBlock = 0x80;
constexpr unsigned char kPadding = 1;
constexpr unsigned char kVorbisComment = 4;
constexpr unsigned char kInvalidType = 127;
// A block header gives its length in 24 bits, so 16777215 bytes at most.
constexpr std::size_t kLargestBlock = (1u << 24) - 1;

struct Block {
    unsigned char type;
    std::size_t at;  // its header's place in the file
    std::size_t length;
};

// length leaves out the four header bytes and must not exceed kLargestBlock, since only three
// bytes are written.
void AppendBlockHeader(std::string& out, unsigned char type, bool last, std::size_t length) {
    out += static_cast<char>(type | (last ? kLastBlock : 0));
    AppendBigEndian(out, length, 3);
}

}  // namespace

std::optional<TagEdit> EditFlacTags(const SourceFile& source, std::string& buffer, unsigned style,
                                    ConversionLog& log) {
    HeadBytes head(source, buffer);
    if (!head.bytes()) return std::nullopt;
    const std::optional<std::string_view>& bytes = head.bytes();  // read on by head.Have()

    // A few programs put an ID3v2 tag in front; it stays as it is.
    std::size_t start = Id3v2TagLength(*bytes);
    // Have comes first: substr throws when start lies past the bytes held, as it can after a long
    // ID3v2 tag.
    if (!head.Have(start + kMarker.size()) || bytes->substr(start, kMarker.size()) != kMarker) {
        return Damaged("no FLAC stream marker");
    }
    std::vector<Block> blocks;
    std::size_t pos = start + kMarker.size();
    for (bool last = false; !last;) {
        if (!head.Have(pos + kBlockHeaderSize)) return Damaged("the metadata is cut short");
        const auto flags = static_cast<unsigned char>((*bytes)[pos]);
        last = flags & kLastBlock;
        // The top bit marks the last block and the other seven are the type: 0x84 is a final
        // comment block, 0x04 one with more to follow.
        const auto type = static_cast<unsigned char>(flags & ~kLastBlock);
        const auto length = static_cast<std::size_t>(BigEndian(*bytes, pos + 1, 3));
        if (type == kInvalidType) return Damaged("a metadata block of no type");
        if (!head.Have(pos + kBlockHeaderSize + length))
            return Damaged("the metadata is cut short");
        // Offsets, not views, because a later Have may replace the bytes.
        blocks.push_back({type, pos, length});
        pos += kBlockHeaderSize + length;
    }
    // Every block has been read by now, so the substr calls below need no further Have.
    const std::size_t metadata_end = pos;

    // The first comment block is the one readers take; any other stays as it is.
    std::optional<std::string> comment;
    std::size_t comment_block = blocks.size();
    for (std::size_t i = 0; i < blocks.size() && !comment; ++i) {
        if (blocks[i].type != kVorbisComment) continue;
        comment = RomanizeVorbisComment(
            bytes->substr(blocks[i].at + kBlockHeaderSize, blocks[i].length), "flac", style, log);
        if (!comment) return Damaged("its Vorbis comments are damaged");
        comment_block = i;
    }
    if (!comment) return Unchanged();
    if (comment->size() > kLargestBlock) return KeptWhole("the comments would not fit their block");

    // The first padding block takes up the change where it can, keeping the audio in place.
    const auto change =
        static_cast<long>(comment->size()) - static_cast<long>(blocks[comment_block].length);
    TagEdit edit;
    edit.kind = TagEdit::Kind::kChanged;
    edit.head.append(bytes->substr(0, start + kMarker.size()));
    bool padding_taken = false;
    // Order and count stay the same, so the last-block flag in a header copied from the source
    // remains right.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        const bool last = i + 1 == blocks.size();
        if (i == comment_block) {
            AppendBlockHeader(edit.head, block.type, last, comment->size());
            edit.head += *comment;
        } else if (block.type == kPadding && !padding_taken &&
                   static_cast<long>(block.length) >= change &&
                   static_cast<long>(block.length) - change <= static_cast<long>(kLargestBlock)) {
            padding_taken = true;
            // With 4096 bytes of padding, comments 100 longer leave 3996 and comments 50 shorter
            // leave 4146. Padding used up exactly stays as a block of length 0, its header still
            // counted in the total.
            const auto length = static_cast<std::size_t>(static_cast<long>(block.length) - change);
            AppendBlockHeader(edit.head, block.type, last, length);
            edit.head.append(length, '\0');
        } else {
            edit.head.append(bytes->substr(block.at, kBlockHeaderSize + block.length));
        }
    }
    // Where no padding block could take the change, the audio moves; seek points still hold, as
    // they count from the first audio frame.
    edit.from = metadata_end;
    edit.to = source.size();
    return edit;
}

}  // namespace tavelin
