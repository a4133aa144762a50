#include "conversion/id3v2_inspection.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tavelin {
namespace {

constexpr std::size_t kHeaderSize = 10;
constexpr unsigned char kUnsynchronised = 0x80;
constexpr unsigned char kExtendedHeader = 0x40;
constexpr unsigned char kCompressedOrEncrypted = 0x80 | 0x40;  // second flag byte, 2.3

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

std::uint32_t BigEndian(std::string_view bytes, std::size_t pos, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[pos + i]);
    return value;
}

bool IsFrameIdCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The tag with its unsynchronisation undone (FF 00 -> FF), as id3lib reads it.
std::string Resynchronised(std::string_view tag) {
    std::string out;
    out.reserve(tag.size());
    for (std::size_t i = 0; i < tag.size(); ++i) {
        out += tag[i];
        if (tag[i] == '\xFF' && i + 1 < tag.size() && tag[i + 1] == '\0') ++i;
    }
    return out;
}

bool FramesAreSafe(std::string_view frames, int version) {
    const std::size_t id_size = version == 2 ? 3 : 4;
    const std::size_t header_size = version == 2 ? 6 : 10;
    for (std::size_t pos = 0; pos + header_size <= frames.size();) {
        if (frames[pos] == '\0') return true;  // padding
        for (std::size_t i = 0; i < id_size; ++i) {
            if (!IsFrameIdCharacter(frames[pos + i])) return false;
        }
        const std::uint32_t size = BigEndian(frames, pos + id_size, version == 2 ? 3 : 4);
        if (size > frames.size() - pos - header_size) return false;
        if (version == 3 && (static_cast<unsigned char>(frames[pos + 9]) & kCompressedOrEncrypted)) {
            return false;
        }
        pos += header_size + size;
    }
    return true;
}

}  // namespace

Id3v2Inspection InspectId3v2(const std::string& system_path) {
    Id3v2Inspection result;
    File file(std::fopen(system_path.c_str(), "rb"), std::fclose);
    std::string header(kHeaderSize, '\0');
    if (!file || std::fread(header.data(), 1, kHeaderSize, file.get()) != kHeaderSize ||
        header.compare(0, 3, "ID3") != 0) {
        return result;
    }
    result.version = static_cast<unsigned char>(header[3]);
    result.safe_for_id3lib = false;
    if (result.version != 2 && result.version != 3) return result;

    std::uint32_t size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto byte = static_cast<unsigned char>(header[i]);
        if (byte & 0x80) return result;  // not a sync-safe size
        size = size << 7 | byte;
    }
    std::string tag(size, '\0');
    if (std::fread(tag.data(), 1, size, file.get()) != size) return result;  // past the end

    const auto flags = static_cast<unsigned char>(header[5]);
    if (flags & kUnsynchronised) tag = Resynchronised(tag);
    std::string_view frames(tag);
    if (result.version == 3 && (flags & kExtendedHeader)) {
        if (frames.size() < 4) return result;
        const std::uint32_t extended = BigEndian(frames, 0, 4) + 4;
        if (extended > frames.size()) return result;
        frames.remove_prefix(extended);
    }
    result.safe_for_id3lib = FramesAreSafe(frames, result.version);
    return result;
}

}  // namespace tavelin
