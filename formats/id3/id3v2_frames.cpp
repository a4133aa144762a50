#include "formats/id3/id3v2_frames.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "formats/byte_order.h"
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
constexpr std::size_t kFlagsAt = 5;  // in the tag header
constexpr std::size_t kSizeAt = 6;
// Frame flags, first byte: the frame must not be changed. The standard asks to clear it when
// it is changed all the same.
constexpr unsigned char kReadOnly23 = 0x20;
constexpr unsigned char kReadOnly24 = 0x10;
// Second flag byte of a 2.3 frame.
constexpr unsigned char kCompressedOrEncrypted = 0x80 | 0x40;
constexpr unsigned char kGrouped = 0x20;
// A 2.3 extended header: its size (6, or 10 with a CRC) counts the bytes after the field.
constexpr std::size_t kExtendedSizeField = 4;
constexpr std::size_t kExtendedWithoutCrc = 6;
constexpr std::size_t kExtendedWithCrc = 10;
constexpr unsigned char kCrcPresent = 0x80;  // first flag byte of the extended header
constexpr std::size_t kCrcAt23 = kExtendedSizeField + kExtendedWithoutCrc;
// Second flag byte of a 2.4 frame.
constexpr unsigned char kGrouped24 = 0x40;
constexpr unsigned char kCompressedOrEncrypted24 = 0x08 | 0x04;
constexpr unsigned char kUnsynchronised24 = 0x02;
constexpr unsigned char kDataLength24 = 0x01;
constexpr std::size_t kDataLengthSize = 4;
// The 2.4 extended header: size, a count of flag bytes (1), the flags, then for each flag
// set, from the highest, a length byte and its data.
constexpr std::size_t kExtendedFlags24At = 5;
constexpr unsigned char kExtendedFlags24[] = {0x40, 0x20, 0x10};  // update, CRC, restrictions
constexpr unsigned char kCrcPresent24 = 0x20;
constexpr std::size_t kCrcSize24 = 5;  // 35 bits, sync-safe

// Big-endian groups of seven bits, the highest bit of each byte clear.
void AppendSyncSafe(std::string& out, std::uint64_t value, std::size_t count) {
    for (std::size_t i = count; i-- > 0;) out += static_cast<char>((value >> (7 * i)) & 0x7F);
}

std::optional<std::uint32_t> SyncSafeValue(std::string_view bytes, std::size_t pos) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[pos + i]);
        if (byte & 0x80) return std::nullopt;
        value = value << 7 | byte;
    }
    return value;
}

// FF 00 back to FF, into out; removed gets the place in out of each zero taken out.
void Resynchronise(std::string_view bytes, std::string& out, std::vector<std::size_t>* removed) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (bytes[i] == '\xFF' && i + 1 < bytes.size() && bytes[i + 1] == '\0') {
            ++i;
            if (removed != nullptr) removed->push_back(out.size());
        }
    }
}

// A zero byte after each FF that a reader could take for the start of an MPEG sync or for an
// inserted zero, and after a final FF.
void AppendUnsynchronised(std::string_view bytes, std::string& out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (bytes[i] != '\xFF') continue;
        if (i + 1 == bytes.size() || bytes[i + 1] == '\0' ||
            static_cast<unsigned char>(bytes[i + 1]) >= 0xE0) {
            out += '\0';
        }
    }
}

bool IsIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// 2.3 tags from one music player hold three-letter ids padded with a zero byte or a space.
bool IsFrameId(std::string_view id) {
    if (id.empty() || id[0] < 'A' || id[0] > 'Z') return false;
    const bool padded = id.size() == 4 && (id[3] == '\0' || id[3] == ' ');
    return std::all_of(id.begin(), id.end() - (padded ? 1 : 0), IsIdCharacter);
}

class Crc32 {
  public:
    void Update(std::string_view bytes) {
        static const auto table = [] {
            std::array<std::uint32_t, 256> t{};
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        for (const char byte : bytes)
            crc_ = table[(crc_ ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc_ >> 8);
    }
    std::uint32_t value() const { return crc_ ^ 0xFFFFFFFFu; }

  private:
    std::uint32_t crc_ = 0xFFFFFFFFu;
};

struct FrameLayout {
    std::size_t id_size;
    std::size_t size_size;
    std::size_t flags_size;
    std::size_t header_size() const { return id_size + size_size + flags_size; }
};

FrameLayout LayoutOf(int version) {
    return version == 2 ? FrameLayout{3, 3, 0} : FrameLayout{4, 4, 2};
}

unsigned char FormatFlags(std::string_view flags) {
    return flags.size() == 2 ? static_cast<unsigned char>(flags[1]) : 0;
}

// The size of the frame whose header starts at pos; nothing when it cannot be one.
std::optional<std::uint32_t> FrameSize(std::string_view body, std::size_t pos, int version,
                                       bool plain_sizes) {
    const FrameLayout layout = LayoutOf(version);
    if (version == 4 && !plain_sizes) return SyncSafeValue(body, pos + layout.id_size);
    return static_cast<std::uint32_t>(BigEndian(body, pos + layout.id_size, layout.size_size));
}

// Whether the frames' sizes, read this way, lead from frame to frame to the end or to the
// padding.
bool SizesLand(std::string_view body, int version, bool plain_sizes) {
    const FrameLayout layout = LayoutOf(version);
    std::size_t pos = 0;
    while (pos + layout.header_size() <= body.size() && body[pos] != '\0') {
        if (!IsFrameId(body.substr(pos, layout.id_size))) return false;
        const auto size = FrameSize(body, pos, version, plain_sizes);
        if (!size || *size > body.size() - pos - layout.header_size()) return false;
        pos += layout.header_size() + *size;
    }
    return true;
}

// Where the CRC lies in a 2.4 extended header, 0 when it has none; nothing when the header
// is not as the standard lays it out.
std::optional<std::size_t> CrcAt24(std::string_view extended) {
    if (extended.size() < kExtendedFlags24At + 1 || extended[4] != 1) return std::nullopt;
    const auto flags = static_cast<unsigned char>(extended[kExtendedFlags24At]);
    std::size_t pos = kExtendedFlags24At + 1;
    std::size_t crc_at = 0;
    unsigned char known = 0;
    for (const unsigned char flag : kExtendedFlags24) {
        known |= flag;
        if (!(flags & flag)) continue;
        if (pos >= extended.size()) return std::nullopt;
        const auto length = static_cast<unsigned char>(extended[pos]);
        if (flag == kCrcPresent24) {
            if (length != kCrcSize24) return std::nullopt;
            crc_at = pos + 1;
        }
        pos += 1 + length;
    }
    if (pos != extended.size() || (flags & ~known)) return std::nullopt;
    return crc_at;
}

std::size_t CrcAt(const RawTag& tag) {
    if (tag.version() == 3) {
        return tag.extended_header.size() == kExtendedSizeField + kExtendedWithCrc &&
                       (static_cast<unsigned char>(tag.extended_header[4]) & kCrcPresent)
                   ? kCrcAt23
                   : 0;
    }
    return tag.version() == 4 ? CrcAt24(tag.extended_header).value_or(0) : 0;
}

// Appends the frame with its new data, before any unsynchronisation of the whole tag.
void AppendChangedFrame(const RawFrame& frame, std::string& out) {
    const FrameLayout layout = LayoutOf(frame.version);
    std::string_view data = frame.current_data();
    std::string with_length;
    const unsigned char format = FormatFlags(frame.flags);
    if (frame.version == 4 && (format & kDataLength24)) {
        const std::size_t at = (format & kGrouped24) ? 1 : 0;
        with_length = data;
        std::string length;
        AppendSyncSafe(length, data.size() - frame.ContentStart(), kDataLengthSize);
        with_length.replace(at, kDataLengthSize, length);
        data = with_length;
    }
    std::string unsynchronised;
    if (frame.version == 4 && frame.unsynchronised) {
        AppendUnsynchronised(data, unsynchronised);
        data = unsynchronised;
    }
    out += frame.id;
    const auto size = static_cast<std::uint32_t>(data.size());
    if (frame.version == 4) {
        AppendSyncSafe(out, size, layout.size_size);
    } else {
        AppendBigEndian(out, size, layout.size_size);
    }
    if (!frame.flags.empty()) {
        const unsigned char read_only = frame.version == 4 ? kReadOnly24 : kReadOnly23;
        out += static_cast<char>(static_cast<unsigned char>(frame.flags[0]) & ~read_only);
        out += frame.flags[1];
    }
    out += data;
}

// A 2.4 frame as stored, with its size written anew in sync-safe form.
void AppendWithSyncSafeSize(const RawFrame& frame, std::string& out) {
    const FrameLayout layout = LayoutOf(frame.version);
    const std::string_view data = frame.stored.substr(layout.header_size());
    out += frame.id;
    AppendSyncSafe(out, data.size(), layout.size_size);
    out += frame.flags;
    out += data;
}

}  // namespace

std::size_t RawFrame::ContentStart() const {
    const unsigned char format = FormatFlags(flags);
    if (version == 4)
        return ((format & kGrouped24) ? 1 : 0) + ((format & kDataLength24) ? kDataLengthSize : 0);
    return (format & kGrouped) ? 1 : 0;
}

void RawFrame::Replace(std::string new_data) {
    new_data_ = std::move(new_data);
    changed_ = true;
}

bool RawTag::Unsynchronised() const {
    return static_cast<unsigned char>(header[kFlagsAt]) & kUnsynchronised;
}

bool RawTag::Changed() const { return std::ranges::any_of(frames, &RawFrame::changed); }

std::size_t Id3v2TagLength(std::string_view bytes) {
    if (bytes.size() < kId3v2HeaderSize || !bytes.starts_with("ID3")) return 0;
    const auto size = SyncSafeValue(bytes, kSizeAt);
    if (!size) return 0;
    const bool footer = bytes[3] == 4 && (static_cast<unsigned char>(bytes[kFlagsAt]) & kFooter);
    return kId3v2HeaderSize + *size + (footer ? kId3v2HeaderSize : 0);
}

RawTag* Id3v2Parser::Parse(std::string_view bytes, bool with_version_24) {
    const std::size_t length = Id3v2TagLength(bytes);
    if (length == 0 || length > bytes.size()) return nullptr;
    RawTag& tag = tag_;
    tag = RawTag{};
    tag.header = bytes.substr(0, kId3v2HeaderSize);
    const int version = tag.version();
    if (version != 2 && version != 3 && !(version == 4 && with_version_24)) return nullptr;
    const auto flags = static_cast<unsigned char>(tag.header[kFlagsAt]);
    const unsigned char known = version == 4   ? kKnownFlags24
                                : version == 3 ? kKnownFlags23
                                               : kKnownFlags22;
    if (flags & ~known) return nullptr;

    const std::size_t footer = (version == 4 && (flags & kFooter)) ? kId3v2HeaderSize : 0;
    const std::string_view raw = bytes.substr(kId3v2HeaderSize, length - kId3v2HeaderSize - footer);
    // In 2.4 unsynchronisation belongs to each frame, not to the tag; their resynchronised
    // data goes to body_ too, which is never longer than the tag, so views into it hold.
    const bool whole_tag_unsynchronised = tag.Unsynchronised() && version != 4;
    body_.clear();
    body_.reserve(raw.size());
    removed_.clear();
    std::string_view body = raw;
    if (whole_tag_unsynchronised) {
        Resynchronise(raw, body_, &removed_);
        body = body_;
    }
    // The place in raw of a place in body: after each zero taken out before it.
    const auto stored_at = [&](std::size_t pos) {
        return pos +
               static_cast<std::size_t>(std::upper_bound(removed_.begin(), removed_.end(), pos) -
                                        removed_.begin());
    };

    std::size_t pos = 0;
    if (flags & kExtendedHeader) {
        std::size_t extended_size = 0;
        if (version == 4) {
            if (body.size() < kExtendedFlags24At + 1) return nullptr;
            const auto size = SyncSafeValue(body, 0);
            if (!size || *size < kExtendedFlags24At + 1 || *size > body.size()) return nullptr;
            extended_size = *size;
            tag.drops_extended_header = !CrcAt24(body.substr(0, extended_size)).has_value();
        } else {
            if (body.size() < kExtendedSizeField) return nullptr;
            const auto size = static_cast<std::uint32_t>(BigEndian(body, 0, kExtendedSizeField));
            if ((size != kExtendedWithoutCrc && size != kExtendedWithCrc) ||
                kExtendedSizeField + size > body.size()) {
                return nullptr;
            }
            extended_size = kExtendedSizeField + size;
        }
        if (!tag.drops_extended_header) tag.extended_header = body.substr(0, extended_size);
        tag.stored_extended_header = raw.substr(0, stored_at(extended_size));
        pos = extended_size;
    }

    const std::string_view frames = body.substr(pos);
    if (version == 4 && !SizesLand(frames, version, false)) {
        if (!SizesLand(frames, version, true)) return nullptr;
        tag.plain_sizes = true;
    }
    const FrameLayout layout = LayoutOf(version);
    while (pos + layout.header_size() <= body.size() && body[pos] != '\0') {
        RawFrame frame;
        frame.version = version;
        frame.id = body.substr(pos, layout.id_size);
        if (!IsFrameId(frame.id)) return nullptr;
        const auto size = FrameSize(body, pos, version, tag.plain_sizes);
        if (!size || *size > body.size() - pos - layout.header_size()) return nullptr;
        frame.flags = body.substr(pos + layout.id_size + layout.size_size, layout.flags_size);
        const unsigned char format = FormatFlags(frame.flags);
        if (version == 3 && (format & kCompressedOrEncrypted)) return nullptr;
        const std::size_t end = pos + layout.header_size() + *size;
        frame.whole = body.substr(pos, end - pos);
        frame.stored = raw.substr(stored_at(pos), stored_at(end) - stored_at(pos));
        frame.data = frame.whole.substr(layout.header_size());
        if (version == 4) {
            frame.opaque = format & kCompressedOrEncrypted24;
            frame.unsynchronised =
                !frame.opaque && (tag.Unsynchronised() || (format & kUnsynchronised24));
            if (frame.unsynchronised) {
                const std::size_t at = body_.size();
                Resynchronise(frame.data, body_, nullptr);
                frame.data = std::string_view(body_).substr(at);
            }
        }
        // A frame too short for what its flags announce before the content stays as it is.
        if (frame.data.size() < frame.ContentStart()) {
            frame.data = frame.whole.substr(layout.header_size());
            frame.opaque = true;
            frame.unsynchronised = false;
        }
        tag.frames.push_back(std::move(frame));
        pos = end;
    }
    tag.after_frames = raw.substr(stored_at(pos));
    return &tag;
}

std::string RenderId3v2Tag(const RawTag& tag) {
    std::string out;
    const int version = tag.version();
    auto flags = static_cast<unsigned char>(tag.header[kFlagsAt]);
    if (tag.drops_extended_header) flags &= static_cast<unsigned char>(~kExtendedHeader);
    out += tag.header.substr(0, kFlagsAt);
    out += static_cast<char>(flags);
    out.append(4, '\0');  // the size, once known
    const std::size_t body_start = out.size();

    const bool whole_tag_unsynchronised = tag.Unsynchronised() && version != 4;
    const std::size_t extended_at = out.size();
    out += whole_tag_unsynchronised ? tag.stored_extended_header : tag.extended_header;
    const std::size_t frames_at = out.size();
    const std::size_t crc_at = CrcAt(tag);
    Crc32 frames_crc;  // 2.3: over the frames before unsynchronisation
    const bool crc23 = crc_at != 0 && version == 3;
    std::string changed;
    for (const RawFrame& frame : tag.frames) {
        if (!frame.changed() && !(version == 4 && tag.plain_sizes)) {
            out += frame.stored;
            if (crc23) frames_crc.Update(frame.whole);
        } else if (!frame.changed()) {
            AppendWithSyncSafeSize(frame, out);
        } else {
            changed.clear();
            AppendChangedFrame(frame, changed);
            if (crc23) frames_crc.Update(changed);
            if (whole_tag_unsynchronised) {
                AppendUnsynchronised(changed, out);
            } else {
                out += changed;
            }
        }
    }
    const bool padding = tag.extended_header.empty() && !(flags & kFooter) &&
                         tag.after_frames.find_first_not_of('\0') == std::string_view::npos;
    if (padding && out.size() <= tag.keep_length) {
        out.append(tag.keep_length - (out.size()), '\0');
    } else {
        out += tag.after_frames;
    }

    if (crc_at != 0) {
        std::string crc;
        if (version == 4) {
            Crc32 written;  // 2.4: over frames and padding as written
            written.Update(std::string_view(out).substr(frames_at));
            AppendSyncSafe(crc, written.value(), kCrcSize24);
        } else {
            AppendBigEndian(crc, frames_crc.value(), 4);
        }
        std::string extended(tag.extended_header);
        extended.replace(crc_at, crc.size(), crc);
        if (whole_tag_unsynchronised) {
            std::string unsynchronised;
            AppendUnsynchronised(extended, unsynchronised);
            extended = std::move(unsynchronised);
        }
        out.replace(extended_at, frames_at - extended_at, extended);
    }

    std::string size;
    AppendSyncSafe(size, out.size() - body_start, 4);
    out.replace(kSizeAt, size.size(), size);
    if (version == 4 && (flags & kFooter)) {
        out += "3DI";
        out += out.substr(3, kSizeAt - 3);
        out += size;
    }
    return out;
}

}  // namespace tavelin
