/*
 * Takes an ID3v2 tag apart into raw frames and puts it together again, so that the data of single
 * frames can change while the bytes around it stay as read. ParseId3v2Tag measures the tag, checks
 * its version and flags, undoes unsynchronisation, takes off the extended header and walks the
 * frames. RenderId3v2Tag goes the other way and works out sizes, CRC and inserted zero bytes anew.
 * Both directions read the flags kept in the tag's header and in its frames, so those must stay as
 * parsed between the two calls.
 */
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
constexpr unsigned char kKnownFlags24 = kKnownFlags23 | kFooter;
// Second flag byte of a 2.3 frame.
constexpr unsigned char kCompressedOrEncrypted = 0x80 | 0x40;
constexpr unsigned char kGrouped = 0x20;
// A 2.3 extended header: its size (6, or 10 with a CRC) counts the bytes after the field.
constexpr std::uint32_t kExtendedSizeField = 4;
constexpr std::uint32_t kExtendedWithoutCrc = 6;
constexpr std::uint32_t kExtendedWithCrc = 10;
constexpr unsigned char kCrcPresent = 0x80;  // first flag byte of the extended header
// Second flag byte of a 2.4 frame.
constexpr unsigned char kGrouped24 = 0x40;
constexpr unsigned char kCompressedOrEncrypted24 = 0x08 | 0x04;
constexpr unsigned char kUnsynchronised24 = 0x02;
constexpr unsigned char kDataLength24 = 0x01;
constexpr std::size_t kDataLengthSize = 4;
constexpr unsigned char kCrcPresent24 = 0x20;  // the 2.4 extended header's flag byte

// Reads no more than it is told to: the caller makes sure that pos + count lies within bytes. 00
// 01 02 gives 258.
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

// Seven bits to a byte, the top bit clear, so no size byte can look like an FF. 257 becomes 00 00
// 02 01. Four bytes hold values below 2^28.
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
        // One zero goes per FF, so FF 00 00 becomes FF 00. A final FF has no next byte to look at.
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
        // FF FB becomes FF 00 FB and FF 00 becomes FF 00 00, while FF 41 stays. Without the zero
        // after FF 00, Resynchronised would drop a byte of the data itself.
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

// The common reflected CRC-32, a byte at a time through a table built on the first call. Empty
// input gives 0.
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
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

struct FrameLayout {
    std::size_t id_size;
    std::size_t size_size;
    std::size_t flags_size;
    std::size_t header_size() const { return id_size + size_size + flags_size; }
};

FrameLayout LayoutOf(int version) {
    // A frame header takes 6 bytes in 2.2, which has no frame flags, and 10 bytes in 2.3 and 2.4.
    return version == 2 ? FrameLayout{3, 3, 0} : FrameLayout{4, 4, 2};
}

// Nothing when a byte has its top bit set, as it is then no sync-safe number. The caller makes
// sure that four bytes are there.
std::optional<std::uint32_t> SyncSafeValue(std::string_view bytes, std::size_t pos) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[pos + i]);
        if (byte & 0x80) return std::nullopt;
        value = value << 7 | byte;
    }
    return value;
}

// 2.2 frames carry no flag bytes and read as 0, so callers can test a flag without asking for the
// version first.
unsigned char FormatFlags(const RawFrame& frame) {
    return frame.flags.size() == 2 ? static_cast<unsigned char>(frame.flags[1]) : 0;
}

// 2.4 frames say for themselves whether they are unsynchronised; the tag's flag says it for
// all of them.
void ReadFrame24(RawFrame& frame, bool tag_unsynchronised) {
    const unsigned char format = FormatFlags(frame);
    frame.opaque = format & kCompressedOrEncrypted24;
    frame.unsynchronised = !frame.opaque && (tag_unsynchronised || (format & kUnsynchronised24));
    // This covers the group byte and the data length too, so ContentStart counts in the
    // resynchronised data.
    if (frame.unsynchronised) frame.data = Resynchronised(frame.data);
}

bool ParseFrames(std::string_view body, int version, bool tag_unsynchronised, RawTag& tag) {
    const FrameLayout layout = LayoutOf(version);
    std::size_t pos = 0;
    // A zero byte where an id would start is padding. It ends the walk, as does a rest too short
    // for a frame header.
    while (pos + layout.header_size() <= body.size() && body[pos] != '\0') {
        RawFrame frame;
        frame.version = version;
        frame.id = body.substr(pos, layout.id_size);
        if (!IsFrameId(frame.id)) return false;
        std::uint32_t size = BigEndian(body, pos + layout.id_size, layout.size_size);
        if (version == 4) {
            const auto sync_safe = SyncSafeValue(body, pos + layout.id_size);
            if (!sync_safe) return false;
            size = *sync_safe;
        }
        frame.flags.assign(body.data() + pos + layout.id_size + layout.size_size,
                           layout.flags_size);
        // Written as a subtraction, which cannot wrap: the loop condition has made sure that the
        // header fits.
        if (size > body.size() - pos - layout.header_size()) return false;
        // In 2.3 such a frame gives up the whole tag; in 2.4 ReadFrame24 marks the single frame
        // opaque.
        if (version == 3 && (FormatFlags(frame) & kCompressedOrEncrypted)) return false;
        frame.data = body.substr(pos + layout.header_size(), size);
        if (version == 4) ReadFrame24(frame, tag_unsynchronised);
        // A frame too short for what its flags announce before the content stays as it is.
        if (frame.data.size() < frame.ContentStart()) {
            // Taken from the body again, since ReadFrame24 may have removed zeros. With both a
            // group byte and a data length the content starts at 5, so a frame of 3 bytes ends up
            // here.
            frame.data = body.substr(pos + layout.header_size(), size);
            frame.opaque = true;
            frame.unsynchronised = false;
        }
        tag.frames.push_back(std::move(frame));
        // Steps by the size in the body, not by frame.data.size(), which is smaller once zeros
        // have been removed.
        pos += layout.header_size() + size;
    }
    tag.after_frames = body.substr(pos);
    return true;
}

// A 2.4 extended header counts itself in its size; one with a CRC is not changed.
bool ReadExtendedHeader24(std::string_view& frames, RawTag& tag) {
    // The flag byte read below is the sixth.
    if (frames.size() < 6) return false;
    const auto size = SyncSafeValue(frames, 0);
    if (!size || *size < 6 || *size > frames.size()) return false;
    if (static_cast<unsigned char>(frames[5]) & kCrcPresent24) return false;
    tag.extended_header = frames.substr(0, *size);
    // The view is the caller's own, so its frames now start after the extended header.
    frames.remove_prefix(*size);
    return true;
}

std::string RenderFrame(const RawFrame& frame, const FrameLayout& layout) {
    std::string data = frame.data;
    if (frame.version == 4 && !frame.opaque) {
        if (FormatFlags(frame) & kDataLength24) {
            // With a group byte the length sits at 1 to 4 and the content starts at 5, so 25 bytes
            // of data give a length of 20. This has to come before the zeros go in: they would
            // shift these positions and be counted.
            const std::size_t at = (FormatFlags(frame) & kGrouped24) ? 1 : 0;
            data.replace(
                at, kDataLengthSize,
                SyncSafeBytes(static_cast<std::uint32_t>(data.size() - frame.ContentStart())));
        }
        if (frame.unsynchronised) data = Unsynchronised(data);
    }
    // Measured after unsynchronising, so a 2.4 frame size counts the inserted zeros. A 2.3 size
    // does not, as there the whole tag is unsynchronised later.
    const auto size = static_cast<std::uint32_t>(data.size());
    return frame.id +
           (frame.version == 4 ? SyncSafeBytes(size) : BigEndianBytes(size, layout.size_size)) +
           frame.flags + data;
}

}  // namespace

// The group byte and, in 2.4, the four bytes of data length stand before the content.
std::size_t RawFrame::ContentStart() const {
    const unsigned char format = FormatFlags(*this);
    if (version == 4)
        return ((format & kGrouped24) ? 1 : 0) + ((format & kDataLength24) ? kDataLengthSize : 0);
    return (format & kGrouped) ? 1 : 0;
}

bool RawTag::Unsynchronised() const {
    return static_cast<unsigned char>(header[5]) & kUnsynchronised;
}

// The length with header and footer, or 0 where no tag starts. Size bytes 00 00 02 01 give 267, or
// 277 with a 2.4 footer. The first ten bytes are enough, so the result may exceed what was passed
// in.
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

std::optional<RawTag> ParseId3v2Tag(std::string_view bytes, bool with_version_24) {
    const std::size_t length = Id3v2TagLength(bytes);
    if (length == 0 || length > bytes.size()) return std::nullopt;
    RawTag tag;
    tag.header = bytes.substr(0, kId3v2HeaderSize);
    const int version = tag.version();
    if (version != 2 && version != 3 && !(version == 4 && with_version_24)) return std::nullopt;
    const auto flags = static_cast<unsigned char>(tag.header[5]);
    const unsigned char known = version == 4   ? kKnownFlags24
                                : version == 3 ? kKnownFlags23
                                               : kKnownFlags22;
    if (flags & ~known) return std::nullopt;

    // The footer is cut off here, or its "3DI" right after the last frame would be read as a bad
    // frame id and the tag refused.
    const std::size_t footer = (version == 4 && (flags & kFooter)) ? kId3v2HeaderSize : 0;
    const std::string_view raw = bytes.substr(kId3v2HeaderSize, length - kId3v2HeaderSize - footer);
    // In 2.4 unsynchronisation belongs to each frame, not to the tag.
    const bool whole_tag_unsynchronised = tag.Unsynchronised() && version != 4;
    // Sizes in 2.2 and 2.3 count bytes without the inserted zeros, so these go before any size is
    // read. The view below points into body, which has to live until the frames are parsed.
    const std::string body = whole_tag_unsynchronised ? Resynchronised(raw) : std::string(raw);
    std::string_view frames(body);
    if ((flags & kExtendedHeader) && version == 4) {
        if (!ReadExtendedHeader24(frames, tag)) return std::nullopt;
    } else if (flags & kExtendedHeader) {
        if (frames.size() < kExtendedSizeField) return std::nullopt;
        const std::uint32_t size = BigEndian(frames, 0, kExtendedSizeField);
        // The size is held to 6 or 10 before it is added, so the sum cannot overflow. The header
        // then takes 10 or 14 bytes in all.
        if ((size != kExtendedWithoutCrc && size != kExtendedWithCrc) ||
            kExtendedSizeField + size > frames.size()) {
            return std::nullopt;
        }
        tag.extended_header = frames.substr(0, kExtendedSizeField + size);
        frames.remove_prefix(kExtendedSizeField + size);
    }
    if (!ParseFrames(frames, version, tag.Unsynchronised(), tag)) return std::nullopt;
    return tag;
}

std::string RenderId3v2Tag(const RawTag& tag) {
    const FrameLayout layout = LayoutOf(tag.version());
    std::string frames;
    // The frames come first because the CRC in front of them is computed from their new bytes.
    for (const RawFrame& frame : tag.frames) frames += RenderFrame(frame, layout);
    std::string extended = tag.extended_header;
    if (tag.version() == 3 && extended.size() == kExtendedSizeField + kExtendedWithCrc &&
        (static_cast<unsigned char>(extended[4]) & kCrcPresent)) {
        // In a 14-byte extended header the CRC fills the last four bytes, from 10. It covers the
        // frames before unsynchronisation and without what follows them.
        extended.replace(kExtendedSizeField + kExtendedWithoutCrc, 4,
                         BigEndianBytes(Crc32(frames), 4));
    }
    std::string body = extended + frames + tag.after_frames;
    // Last of the changes to the body, so that it also covers the extended header, the CRC and the
    // bytes after the frames. In 2.4 RenderFrame has done it frame by frame.
    if (tag.Unsynchronised() && tag.version() != 4) body = Unsynchronised(body);
    // Counts the inserted zeros, but neither the header nor the footer, as Id3v2TagLength expects.
    const std::string size = SyncSafeBytes(static_cast<std::uint32_t>(body.size()));
    const bool footer = tag.version() == 4 && (static_cast<unsigned char>(tag.header[5]) & kFooter);
    return tag.header.substr(0, 6) + size + body +
           (footer ? "3DI" + tag.header.substr(3, 3) + size : "");
}

}  // namespace tavelin
