/*
 * Rewrites a Vorbis comment block with its text fields romanized, and checks a finished copy
 * against its source by the same rules. Both parse with FieldsOf, whose views point into the
 * caller's block, so that block must outlive them. The rewrite keeps the vendor string and the
 * number, order and names of the fields, changes values alone, then settles the bytes after the
 * list; the check romanizes the source's fields again and expects the same result. Picture fields
 * bypass the romanizer, and a positive cover_side lets a METADATA_BLOCK_PICTURE hold a smaller
 * picture.
 */
#include "formats/xiph/vorbis_comment.h"

#include <taglib/tbytevector.h>

#include <algorithm>
#include <cstdint>

#include "formats/byte_order.h"
#include "formats/cover_image.h"
#include "formats/name_fields.h"
#include "formats/tag_text.h"
#include "formats/xiph/flac_picture.h"
#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// Fields that hold base64 pictures rather than text.
constexpr std::string_view kPictureFields[] = {"METADATA_BLOCK_PICTURE", "COVERART"};

// A length or count of a comment block; nothing past its end.
std::optional<std::uint32_t> LittleEndian32(std::string_view bytes, std::size_t pos) {
    if (pos + 4 > bytes.size()) return std::nullopt;
    return static_cast<std::uint32_t>(LittleEndian(bytes, pos, 4));
}

// Vorbis field names ignore ASCII case, so "coverart" counts as well.
bool IsPictureField(std::string_view name) {
    return std::ranges::any_of(kPictureFields, [name](std::string_view field) {
        return EqualsIgnoringAsciiCase(name, field);
    });
}

// A comment block's fields as they stand, or nothing for a block cut short.
struct CommentFields {
    std::string_view vendor;
    std::vector<std::string_view> fields;  // "FIELD=value"
    std::size_t end = 0;                   // where the list ends in the block
};
std::optional<CommentFields> FieldsOf(std::string_view block) {
    const auto vendor_length = LittleEndian32(block, 0);
    // The subtraction can't wrap: a length was read, so the block has at least 4 bytes.
    if (!vendor_length || *vendor_length > block.size() - 4) return std::nullopt;
    CommentFields read{block.substr(4, *vendor_length), {}};
    // With the vendor "abc", the count stands at 4 + 3 = 7 and the first field's length at 11.
    std::size_t pos = 4 + *vendor_length;
    const auto count = LittleEndian32(block, pos);
    if (!count) return std::nullopt;
    pos += 4;
    // The count is not used to reserve memory; one too large for the block ends at the first
    // length that can't be read.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = LittleEndian32(block, pos);
        if (!length || *length > block.size() - pos - 4) return std::nullopt;
        read.fields.push_back(block.substr(pos + 4, *length));
        pos += 4 + *length;
    }
    read.end = pos;
    return read;
}

// A METADATA_BLOCK_PICTURE field's picture block, decoded from its base64; nothing for any
// other field.
std::optional<std::string> PictureBlockOf(std::string_view field, std::size_t equals) {
    // COVERART gives nothing here, so such a field is never made smaller. The caller has already
    // found the '=' at equals.
    if (!EqualsIgnoringAsciiCase(field.substr(0, equals), kPictureFields[0])) return std::nullopt;
    const std::string_view text = field.substr(equals + 1);
    const TagLib::ByteVector block = TagLib::ByteVector::fromBase64(
        TagLib::ByteVector(text.data(), static_cast<unsigned>(text.size())));
    // Text that decodes to no bytes counts as no picture, which leaves the field as it stands.
    if (block.isEmpty()) return std::nullopt;
    return std::string(block.data(), block.size());
}

// Whether a copy's picture field holds the source's picture made small for a device: its block
// of the source's type and description, a baseline JPEG of its proportions.
bool SmallPictureOf(std::string_view source, std::string_view copy, std::size_t equals, int side) {
    // Name and '=' must match to the letter, which also makes equals a valid position in the copy.
    if (copy.substr(0, equals + 1) != source.substr(0, equals + 1)) return false;
    const std::optional<std::string> before = PictureBlockOf(source, equals);
    const std::optional<std::string> after = PictureBlockOf(copy, equals);
    if (!before || !after) return false;
    const std::optional<PictureBlock> a = ParsePictureBlock(*before);
    const std::optional<PictureBlock> b = ParsePictureBlock(*after);
    return a && b && a->type == b->type && a->description == b->description &&
           b->mime == "image/jpeg" && IsSmallCoverOf(a->data, b->data, side);
}

// The field with its picture made small for a device, base64 again; nothing where it stays.
std::optional<std::string> SmallPictureField(std::string_view field, std::size_t equals,
                                             std::string_view format, int side,
                                             std::vector<std::string>& lines) {
    const std::optional<std::string> block = PictureBlockOf(field, equals);
    if (!block) return std::nullopt;
    std::string what;
    const std::optional<std::string> small = DevicePictureBlock(*block, side, what);
    // The line is added even where the picture then stays as it was.
    if (!what.empty()) lines.push_back(std::string(format) + " picture: " + what);
    if (!small) return std::nullopt;
    const TagLib::ByteVector base64 =
        TagLib::ByteVector(small->data(), static_cast<unsigned>(small->size())).toBase64();
    return std::string(field.substr(0, equals + 1)) + std::string(base64.data(), base64.size());
}

}  // namespace

std::optional<std::string> RomanizeVorbisComment(std::string_view block, std::string_view format,
                                                 const Romanizer& romanizer,
                                                 std::vector<std::string>& lines, CommentEnd end,
                                                 int cover_side) {
    const std::optional<CommentFields> read = FieldsOf(block);
    if (!read) return std::nullopt;
    // The vendor string with its length, and the count of the fields.
    std::string out(block.substr(0, 4 + read->vendor.size() + 4));
    for (const std::string_view comment : read->fields) {
        const std::size_t equals = comment.find('=');
        // A field without '=' has no value to romanize and is carried over whole, so that the
        // count already written stays true.
        if (equals == std::string_view::npos || IsPictureField(comment.substr(0, equals))) {
            std::optional<std::string> small;
            if (cover_side > 0 && equals != std::string_view::npos) {
                small = SmallPictureField(comment, equals, format, cover_side, lines);
            }
            const std::string_view kept = small ? std::string_view(*small) : comment;
            AppendLittleEndian(out, kept.size(), 4);
            out += kept;
            continue;
        }
        const std::string_view name = comment.substr(0, equals);
        std::string shown;
        const std::string value =
            FieldRomanizer(romanizer, name).Utf8(comment.substr(equals + 1), &shown);
        lines.push_back(TagLine(format, name, shown, Utf8ToCp949(value, kCarried)));
        // The length covers name, '=' and the new value: "TITLE=abc" gives 5 + 1 + 3 = 9.
        AppendLittleEndian(out, name.size() + 1 + value.size(), 4);
        out += name;
        out += '=';
        out += value;
    }
    std::string_view after = block.substr(read->end);
    bool padding = end != CommentEnd::kKept;
    if (end == CommentEnd::kFramingThenPadding) {
        // Without its framing bit, whatever follows is not known to be padding.
        padding = !after.empty() && (after.front() & 1) != 0;
        // The framing byte goes out ahead of the padding test, since it is not zero and would fail
        // it.
        if (padding) {
            out += after.front();
            after.remove_prefix(1);
        }
    }
    padding = padding && after.find_first_not_of('\0') == std::string_view::npos;
    // Padding takes up the change in length. In a block of 100 bytes with 20 zeros at its end,
    // fields grown by 5 give 85 bytes and 15 zeros, still 100. Grown by 25 they reach 105, so all
    // 20 zeros follow and the block becomes 125. An empty rest passes the zero test too, so a
    // shortened list is filled up with zeros even where there were none.
    if (padding && out.size() <= block.size()) {
        out.append(block.size() - out.size(), '\0');
    } else {
        out += after;
    }
    return out;
}

// Gives the first difference in words, or an empty string where there is none. Bytes after the
// field list are not compared.
std::string CompareVorbisComments(std::string_view source, std::string_view copy,
                                  const Romanizer& romanizer, int cover_side) {
    const std::optional<CommentFields> before = FieldsOf(source);
    const std::optional<CommentFields> after = FieldsOf(copy);
    // Two blocks that both can't be parsed count as equal, as the rewrite makes no new block from
    // such a source; one alone is a difference.
    if (!before || !after) return before || after ? "a comment block" : "";
    if (before->vendor != after->vendor) return "the vendor string";
    if (before->fields.size() != after->fields.size()) return "the number of fields";
    for (std::size_t i = 0; i < before->fields.size(); ++i) {
        const std::string_view field = before->fields[i];
        const std::size_t equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        const std::string_view copied = after->fields[i];
        // A picture may be unchanged or made small, as either can come out of the rewrite. For
        // text, the name is compared first: only a match proves that the copy reaches past the
        // '=', without which the second substr could throw.
        const bool same =
            equals == std::string_view::npos || IsPictureField(name)
                ? copied == field ||
                      (cover_side > 0 && SmallPictureOf(field, copied, equals, cover_side))
                : copied.substr(0, equals + 1) == field.substr(0, equals + 1) &&
                      copied.substr(equals + 1) ==
                          FieldRomanizer(romanizer, name).Utf8(field.substr(equals + 1));
        if (!same) return "the field " + std::string(name);
    }
    return "";
}

}  // namespace tavelin
