#include "formats/xiph/vorbis_comment.h"

#include "formats/name_fields.h"

#include <algorithm>
#include <cstdint>

#include "text/cp949.h"
#include "text/utf8.h"
#include "formats/byte_order.h"
#include "formats/tag_text.h"

namespace tavelin {
namespace {

// Fields that hold base64 pictures rather than text.
constexpr std::string_view kPictureFields[] = {"METADATA_BLOCK_PICTURE", "COVERART"};

// A length or count of a comment block; nothing past its end.
std::optional<std::uint32_t> LittleEndian32(std::string_view bytes, std::size_t pos) {
    if (pos + 4 > bytes.size()) return std::nullopt;
    return static_cast<std::uint32_t>(LittleEndian(bytes, pos, 4));
}

bool IsPictureField(std::string_view name) {
    return std::ranges::any_of(kPictureFields, [name](std::string_view field) {
        return EqualsIgnoringAsciiCase(name, field);
    });
}

}  // namespace

std::optional<std::string> RomanizeVorbisComment(std::string_view block, std::string_view format,
                                                 const Romanizer& romanizer, std::vector<std::string>& lines,
                                                 CommentEnd end) {
    const auto vendor_length = LittleEndian32(block, 0);
    if (!vendor_length || *vendor_length > block.size() - 4) return std::nullopt;
    std::size_t pos = 4 + *vendor_length;
    const auto count = LittleEndian32(block, pos);
    if (!count) return std::nullopt;
    pos += 4;
    std::string out(block.substr(0, pos));
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = LittleEndian32(block, pos);
        if (!length || *length > block.size() - pos - 4) return std::nullopt;
        const std::string_view comment = block.substr(pos + 4, *length);
        pos += 4 + *length;
        const std::size_t equals = comment.find('=');
        if (equals == std::string_view::npos || IsPictureField(comment.substr(0, equals))) {
            AppendLittleEndian(out, comment.size(), 4);
            out += comment;
            continue;
        }
        const std::string_view name = comment.substr(0, equals);
        std::string shown;
        const std::string value =
            FieldRomanizer(romanizer, name).Utf8(comment.substr(equals + 1), &shown);
        lines.push_back(TagLine(format, name, shown, Utf8ToCp949(value, kCarried)));
        AppendLittleEndian(out, name.size() + 1 + value.size(), 4);
        out += name;
        out += '=';
        out += value;
    }
    std::string_view after = block.substr(pos);
    bool padding = end != CommentEnd::kKept;
    if (end == CommentEnd::kFramingThenPadding) {
        // Without its framing bit, whatever follows is not known to be padding.
        padding = !after.empty() && (after.front() & 1) != 0;
        if (padding) {
            out += after.front();
            after.remove_prefix(1);
        }
    }
    padding = padding && after.find_first_not_of('\0') == std::string_view::npos;
    if (padding && out.size() <= block.size()) {
        out.append(block.size() - out.size(), '\0');
    } else {
        out += after;
    }
    return out;
}

namespace {

// A comment block's fields as they stand, or nothing for a block cut short.
struct CommentFields {
    std::string_view vendor;
    std::vector<std::string_view> fields;  // "FIELD=value"
};
std::optional<CommentFields> FieldsOf(std::string_view block) {
    const auto vendor_length = LittleEndian32(block, 0);
    if (!vendor_length || *vendor_length > block.size() - 4) return std::nullopt;
    CommentFields read{block.substr(4, *vendor_length), {}};
    std::size_t pos = 4 + *vendor_length;
    const auto count = LittleEndian32(block, pos);
    if (!count) return std::nullopt;
    pos += 4;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = LittleEndian32(block, pos);
        if (!length || *length > block.size() - pos - 4) return std::nullopt;
        read.fields.push_back(block.substr(pos + 4, *length));
        pos += 4 + *length;
    }
    return read;
}

}  // namespace

std::string CompareVorbisComments(std::string_view source, std::string_view copy,
                                  const Romanizer& romanizer) {
    const std::optional<CommentFields> before = FieldsOf(source);
    const std::optional<CommentFields> after = FieldsOf(copy);
    if (!before || !after) return before || after ? "a comment block" : "";
    if (before->vendor != after->vendor) return "the vendor string";
    if (before->fields.size() != after->fields.size()) return "the number of fields";
    for (std::size_t i = 0; i < before->fields.size(); ++i) {
        const std::string_view field = before->fields[i];
        const std::size_t equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        const std::string_view copied = after->fields[i];
        const bool same =
            equals == std::string_view::npos || IsPictureField(name)
                ? copied == field
                : copied.substr(0, equals + 1) == field.substr(0, equals + 1) &&
                      copied.substr(equals + 1) ==
                          FieldRomanizer(romanizer, name).Utf8(field.substr(equals + 1));
        if (!same) return "the field " + std::string(name);
    }
    return "";
}

}  // namespace tavelin
