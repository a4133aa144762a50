#include "conversion/id3v2_frames.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavelin {
namespace {

constexpr unsigned char kUnsynchronised = 0x80;
constexpr unsigned char kExtendedHeader = 0x40;
constexpr unsigned char kExperimental = 0x20;
constexpr unsigned char kFooter = 0x10;  // 2.4
// Header flags each version may carry; in 2.2, 0x40 means a compressed tag.
constexpr unsigned char kKnownFlags23 = kUnsynchronised | kExtendedHeader | kExperimental;
constexpr unsigned char kKnownFlags22 = kUnsynchronised;
// Second flag byte of a 2.3 frame.
constexpr unsigned char kCompressedOrEncrypted = 0x80 | 0x40;
constexpr unsigned char kGrouped = 0x20;
// A 2.3 extended header: its size (6, or 10 with a CRC) counts the bytes after the field.
constexpr std::uint32_t kExtendedSizeField = 4;
constexpr std::uint32_t kExtendedWithoutCrc = 6;
constexpr std::uint32_t kExtendedWithCrc = 10;
constexpr unsigned char kCrcPresent = 0x80;  // first flag byte of the extended header

std::uint32_t BigEndian(std::string_view bytes, std::size_t pos, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[pos + i]);
    }
    return value;
}

std::string BigEndianBytes(std::uint32_t value, std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        bytes[count - 1 - i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

std::string SyncSafeBytes(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) bytes[3 - i] = static_cast<char>((value >> (7 * i)) & 0x7F);
    return bytes;
}

// FF 00 back to FF.
std::string Resynchronised(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (bytes[i] == '\xFF' && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
    }
    return out;
}

// A zero byte after each FF that a reader could take for the start of an MPEG sync or for an
// inserted zero, and after a final FF.
std::string Unsynchronised(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 64);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (bytes[i] != '\xFF') continue;
        if (i + 1 == bytes.size() || bytes[i + 1] == '\0' ||
            static_cast<unsigned char>(bytes[i + 1]) >= 0xE0) {
            out += '\0';
        }
    }
    return out;
}

bool IsIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// 2.3 tags from one music player hold three-letter ids padded with a zero byte or a space.
bool IsFrameId(std::string_view id) {
    if (id.empty() || id[0] < 'A' || id[0] > 'Z') return false;
    const bool padded = id.size() == 4 && (id[3] == '\0' || id[3] == ' ');
    return std::all_of(id.begin(), id.end() - (padded ? 1 : 0), IsIdCharacter);
}

std::uint32_t Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

struct FrameLayout {
    std::size_t id_size;
    std::size_t size_size;
    std::size_t flags_size;
    std::size_t header_size() const { return id_size + size_size + flags_size; }
};

FrameLayout LayoutOf(int version) {
    return version == 2 ? FrameLayout{3, 3, 0} : FrameLayout{4, 4, 2};
}

bool ParseFrames(std::string_view body, int version, RawTag& tag) {
    const FrameLayout layout = LayoutOf(version);
    std::size_t pos = 0;
    while (pos + layout.header_size() <= body.size() && body[pos] != '\0') {
        RawFrame frame;
        frame.id = body.substr(pos, layout.id_size);
        if (!IsFrameId(frame.id)) return false;
        const std::uint32_t size = BigEndian(body, pos + layout.id_size, layout.size_size);
        frame.flags.assign(body.data() + pos + layout.id_size + layout.size_size, layout.flags_size);
        if (size > body.size() - pos - layout.header_size()) return false;
        if (version == 3 && (static_cast<unsigned char>(frame.flags[1]) & kCompressedOrEncrypted)) {
            return false;
        }
        frame.data = body.substr(pos + layout.header_size(), size);
        tag.frames.push_back(std::move(frame));
        pos += layout.header_size() + size;
    }
    tag.after_frames = body.substr(pos);
    return true;
}

}  // namespace

bool RawFrame::Grouped() const {
    return flags.size() == 2 && (static_cast<unsigned char>(flags[1]) & kGrouped);
}

bool RawTag::Unsynchronised() const {
    return static_cast<unsigned char>(header[5]) & kUnsynchronised;
}

std::size_t Id3v2TagLength(std::string_view bytes) {
    if (bytes.size() < kId3v2HeaderSize || !bytes.starts_with("ID3")) return 0;
    std::size_t size = 0;
    for (std::size_t i = 6; i < kId3v2HeaderSize; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte & 0x80) return 0;
        size = size << 7 | byte;
    }
    const bool footer = bytes[3] == 4 && (static_cast<unsigned char>(bytes[5]) & kFooter);
    return kId3v2HeaderSize + size + (footer ? kId3v2HeaderSize : 0);
}

std::optional<RawTag> ParseId3v2Tag(std::string_view bytes) {
    const std::size_t length = Id3v2TagLength(bytes);
    if (length == 0 || length > bytes.size()) return std::nullopt;
    RawTag tag;
    tag.header = bytes.substr(0, kId3v2HeaderSize);
    const int version = tag.version();
    if (version != 2 && version != 3) return std::nullopt;
    const auto flags = static_cast<unsigned char>(tag.header[5]);
    if (flags & ~(version == 3 ? kKnownFlags23 : kKnownFlags22)) return std::nullopt;

    const std::string_view raw = bytes.substr(kId3v2HeaderSize, length - kId3v2HeaderSize);
    const std::string body = tag.Unsynchronised() ? Resynchronised(raw) : std::string(raw);
    std::string_view frames(body);
    if (flags & kExtendedHeader) {
        if (frames.size() < kExtendedSizeField) return std::nullopt;
        const std::uint32_t size = BigEndian(frames, 0, kExtendedSizeField);
        if ((size != kExtendedWithoutCrc && size != kExtendedWithCrc) ||
            kExtendedSizeField + size > frames.size()) {
            return std::nullopt;
        }
        tag.extended_header = frames.substr(0, kExtendedSizeField + size);
        frames.remove_prefix(kExtendedSizeField + size);
    }
    if (!ParseFrames(frames, version, tag)) return std::nullopt;
    return tag;
}

std::string RenderId3v2Tag(const RawTag& tag) {
    const FrameLayout layout = LayoutOf(tag.version());
    std::string frames;
    for (const RawFrame& frame : tag.frames) {
        frames += frame.id;
        frames += BigEndianBytes(static_cast<std::uint32_t>(frame.data.size()), layout.size_size);
        frames += frame.flags;
        frames += frame.data;
    }
    std::string extended = tag.extended_header;
    if (extended.size() == kExtendedSizeField + kExtendedWithCrc &&
        (static_cast<unsigned char>(extended[4]) & kCrcPresent)) {
        extended.replace(kExtendedSizeField + kExtendedWithoutCrc, 4,
                         BigEndianBytes(Crc32(frames), 4));
    }
    std::string body = extended + frames + tag.after_frames;
    if (tag.Unsynchronised()) body = Unsynchronised(body);
    return tag.header.substr(0, 6) + SyncSafeBytes(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace tavelin
