/*
 * Rebuilds a comment block with its values romanized. One pass from front to back checks each
 * length against the bytes left and collects the result in a second string, so a failed check
 * gives nothing rather than a partial block. Values pass through CP949 for the romanizing and
 * return to UTF-8.
 */
#include "tags/xiph/vorbis_comment.h"

#include <algorithm>
#include <cstdint>

#include "tags/byte_order.h"
#include "engine/romanizer.h"
#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

constexpr const char* kTagLine = "%s tag %s : %s --> %s";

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

std::string RomanizeUtf8(std::string_view utf8, unsigned style, std::string* shown) {
    std::string text = Utf8ToCp949(utf8, kCarried);
    const std::string romanized = RomanizeText(text, style);
    // Moved out only now, since the romanizing above still reads it.
    if (shown != nullptr) *shown = std::move(text);
    return Cp949ToUtf8(romanized);
}

std::optional<std::string> RomanizeVorbisComment(std::string_view block, std::string_view format,
                                                 unsigned style, ConversionLog& log) {
    const auto vendor_length = LittleEndian32(block, 0);
    // The read succeeded, so the block has at least 4 bytes and the subtraction cannot wrap.
    if (!vendor_length || *vendor_length > block.size() - 4) return std::nullopt;
    std::size_t pos = 4 + *vendor_length;
    const auto count = LittleEndian32(block, pos);
    if (!count) return std::nullopt;
    pos += 4;
    // The count stays true because the loop writes one comment for each it reads.
    std::string out(block.substr(0, pos));
    const std::string format_text(format);
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = LittleEndian32(block, pos);
        if (!length || *length > block.size() - pos - 4) return std::nullopt;
        const std::string_view comment = block.substr(pos + 4, *length);
        pos += 4 + *length;
        const std::size_t equals = comment.find('=');
        // Without '=' there is no value to romanize, so the entry is copied whole.
        if (equals == std::string_view::npos || IsPictureField(comment.substr(0, equals))) {
            AppendLittleEndian(out, comment.size(), 4);
            out += comment;
            continue;
        }
        const std::string_view name = comment.substr(0, equals);
        std::string shown;
        const std::string value = RomanizeUtf8(comment.substr(equals + 1), style, &shown);
        log.LogLine(kTagLine, format_text.c_str(), std::string(name).c_str(), shown.c_str(),
                    Utf8ToCp949(value, kCarried).c_str());
        // Counts UTF-8 bytes, not characters: TITLE with a six-byte value gives 5 + 1 + 6 = 12.
        AppendLittleEndian(out, name.size() + 1 + value.size(), 4);
        out += name;
        out += '=';
        out += value;
    }
    // When the list ends the block, pos equals its size and this adds nothing.
    out += block.substr(pos);
    return out;
}

}  // namespace tavelin
