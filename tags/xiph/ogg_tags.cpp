#include "tags/xiph/ogg_tags.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "tags/byte_order.h"
#include "tags/xiph/vorbis_comment.h"

namespace tavelin {
namespace {

constexpr std::string_view kCapture = "OggS";
constexpr std::size_t kPageHeaderSize = 27;
constexpr std::size_t kTypeAt = 5;
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kSequenceAt = 18;
constexpr std::size_t kCrcAt = 22;
constexpr std::size_t kSegmentsAt = 26;
constexpr unsigned char kContinued = 0x01;
constexpr unsigned char kEndOfStream = 0x04;
constexpr unsigned kLacingMax = 255;

// The two codecs whose comments are romanized: the first packet says which.
struct Codec {
    std::string_view identification;  // how the first packet begins
    std::string_view comment;         // how the comment packet begins
    std::size_t header_packets;
    std::string_view log_name;
};
constexpr Codec kCodecs[] = {
    {"\x01vorbis", "\x03vorbis", 3, "ogg"},
    {"OpusHead", "OpusTags", 2, "opus"},
};

struct Page {
    std::size_t at;
    std::size_t size;  // header, lacing values and data
    std::string_view lacing;
    std::string_view data;
    unsigned char type;
    std::uint32_t serial;
    std::uint32_t sequence;
};

// Lays packets out over exactly `pages` pages, numbered from `sequence`; nothing when they do
// not fit so many (each page holds 1 to 255 lacing values).
std::optional<std::string> Paginate(const std::vector<std::string>& packets, std::size_t pages,
                                    std::uint32_t serial, std::uint32_t sequence,
                                    unsigned char last_page_type) {
    std::vector<unsigned char> lacing;
    std::vector<bool> ends_packet;
    for (const std::string& packet : packets) {
        for (std::size_t left = packet.size();; left -= kLacingMax) {
            const std::size_t value = std::min<std::size_t>(left, kLacingMax);
            lacing.push_back(static_cast<unsigned char>(value));
            ends_packet.push_back(value < kLacingMax);
            if (value < kLacingMax) break;
        }
    }
    if (lacing.size() < pages || lacing.size() > pages * kLacingMax) return std::nullopt;
    std::string data;
    for (const std::string& packet : packets) data += packet;

    std::string out;
    std::size_t segment = 0;
    std::size_t data_at = 0;
    bool continued = false;
    for (std::size_t page = 0; page < pages; ++page) {
        const std::size_t count = lacing.size() / pages + (page < lacing.size() % pages ? 1 : 0);
        std::string bytes(kCapture);
        bytes.append(kPageHeaderSize - kCapture.size(), '\0');
        bool packet_ends = false;
        std::size_t length = 0;
        for (std::size_t i = segment; i < segment + count; ++i) {
            bytes += static_cast<char>(lacing[i]);
            length += lacing[i];
            packet_ends = packet_ends || ends_packet[i];
        }
        const bool last = page + 1 == pages;
        bytes[kTypeAt] = static_cast<char>((continued ? kContinued : 0) |
                                           (last ? last_page_type & kEndOfStream : 0));
        // Header packets have granule position 0; a page on which none ends has none (-1).
        PutLittleEndian(bytes, kGranuleAt, packet_ends ? 0 : ~std::uint64_t{0}, 8);
        PutLittleEndian(bytes, kSerialAt, serial, 4);
        PutLittleEndian(bytes, kSequenceAt, sequence + page, 4);
        bytes[kSegmentsAt] = static_cast<char>(count);
        bytes += data.substr(data_at, length);
        PutLittleEndian(bytes, kCrcAt, OggCrc(bytes), 4);
        out += bytes;
        continued = !ends_packet[segment + count - 1];
        segment += count;
        data_at += length;
    }
    return out;
}

}  // namespace

std::uint32_t OggCrc(std::string_view page) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const auto byte = i >= kCrcAt && i < kCrcAt + 4 ? 0u : static_cast<unsigned char>(page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

std::optional<TagEdit> EditOggTags(const SourceFile& source, std::string& buffer, unsigned style,
                                   ConversionLog& log) {
    HeadBytes head(source, buffer);
    if (!head.bytes()) return std::nullopt;
    const std::optional<std::string_view>& bytes = head.bytes();  // read on by head.Have()
    // The page at pos, read as far as it goes; nothing when it is none or is cut short.
    const auto page_at = [&](std::size_t pos) -> std::optional<Page> {
        if (!head.Have(pos + kPageHeaderSize)) return std::nullopt;
        if (bytes->substr(pos, kCapture.size()) != kCapture || (*bytes)[pos + 4] != 0) {
            return std::nullopt;
        }
        const std::size_t segments = static_cast<unsigned char>((*bytes)[pos + kSegmentsAt]);
        if (!head.Have(pos + kPageHeaderSize + segments)) return std::nullopt;
        const std::string_view lacing = bytes->substr(pos + kPageHeaderSize, segments);
        std::size_t length = 0;
        for (const char value : lacing) length += static_cast<unsigned char>(value);
        const std::size_t header = kPageHeaderSize + segments;
        if (!head.Have(pos + header + length)) return std::nullopt;
        return Page{pos,
                    header + length,
                    lacing,
                    bytes->substr(pos + header, length),
                    static_cast<unsigned char>((*bytes)[pos + kTypeAt]),
                    static_cast<std::uint32_t>(LittleEndian(*bytes, pos + kSerialAt, 4)),
                    static_cast<std::uint32_t>(LittleEndian(*bytes, pos + kSequenceAt, 4))};
    };

    const std::optional<Page> first = page_at(0);
    if (!first) return Damaged("no Ogg page at its start");
    const Codec* codec = nullptr;
    for (const Codec& known : kCodecs) {
        if (first->data.starts_with(known.identification)) codec = &known;
    }
    if (codec == nullptr) return KeptWhole("an Ogg stream of a kind other than Vorbis or Opus");
    const auto packet_ends = [](char value) {
        return static_cast<unsigned char>(value) < kLacingMax;
    };
    if (std::count_if(first->lacing.begin(), first->lacing.end(), packet_ends) != 1 ||
        !packet_ends(first->lacing.back())) {
        return KeptWhole("its first page holds more than the first header");
    }

    // The header packets after the first, and the pages they fill.
    const std::size_t wanted = codec->header_packets - 1;
    std::vector<std::string> packets;
    std::string packet;
    std::size_t pages = 0;
    std::size_t pos = first->size;
    unsigned char last_type = 0;
    std::uint32_t sequence = 0;  // of the first of these pages
    while (packets.size() < wanted) {
        const std::optional<Page> page = page_at(pos);
        if (!page) return Damaged("its header pages are cut short");
        if (page->serial != first->serial) return KeptWhole("other streams among its headers");
        if (pages == 0) sequence = page->sequence;
        std::size_t data_at = 0;
        for (const char value : page->lacing) {
            if (packets.size() == wanted)
                return KeptWhole("its headers share a page with the audio");
            const auto length = static_cast<unsigned char>(value);
            packet.append(page->data.substr(data_at, length));
            data_at += length;
            if (packet_ends(value)) packets.push_back(std::exchange(packet, {}));
        }
        pos += page->size;
        last_type = page->type;
        ++pages;
    }
    if (!packets.front().starts_with(codec->comment)) return Damaged("no comment header");

    const std::size_t comment_at = codec->comment.size();
    std::optional<std::string> comment = RomanizeVorbisComment(
        std::string_view(packets.front()).substr(comment_at), codec->log_name, style, log);
    if (!comment) return Damaged("its comment header is damaged");
    packets.front().replace(comment_at, std::string::npos, *comment);

    std::optional<std::string> header_pages =
        Paginate(packets, pages, first->serial, sequence, last_type);
    if (!header_pages) return KeptWhole("the romanized comments do not fit the header pages");
    TagEdit edit;
    edit.kind = TagEdit::Kind::kChanged;
    edit.head.assign(bytes->substr(0, first->size));
    edit.head += *header_pages;
    edit.from = pos;
    edit.to = source.size();
    return edit;
}

}  // namespace tavelin
