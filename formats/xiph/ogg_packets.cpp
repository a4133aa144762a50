/*
 * Reads Ogg pages and joins their data into packets, so that a copy can be compared with its
 * source. OggFormat::ReadBack asks StartsMultiplexed first; a file that is not goes to
 * ReadOggHead, which reads the header pages and the last page, and where that does not settle it,
 * or streams are multiplexed, ReadOggStreams walks the file from start to end. PageFrom gives
 * nothing both for bytes that are no page and for a failed read, so its callers look at
 * bytes.error() before they trust that answer.
 */
#include "formats/xiph/ogg_packets.h"

#include <cerrno>
#include <map>

#include "formats/byte_order.h"
#include "formats/read_back.h"
#include "formats/source_bytes.h"
#include "formats/xiph/ogg_tags.h"

namespace tavelin {
namespace {

constexpr std::size_t kHeaderPackets = 3;
constexpr std::size_t kFixedHeader = 27;
constexpr unsigned char kBeginsStream = 0x02;

// A whole page at pos: its flags, serial, lacing and data, and whether its checksum is right.
struct ReadPage {
    unsigned char flags = 0;
    std::uint32_t serial = 0;
    std::string lacing;
    std::string data;
    bool right = false;
    std::uint64_t size = 0;
};

// The page's data added to the packet that runs on into it; each packet the page ends goes to
// done, and the packet is empty again.
template <typename Done>
void AddPackets(const ReadPage& page, std::string& packet, Done&& done) {
    std::size_t at = 0;
    for (const char value : page.lacing) {
        const auto length = static_cast<unsigned char>(value);
        packet.append(page.data, at, length);
        at += length;
        // A value of 255 means the packet runs on, even past the page: 600 bytes are laced 255,
        // 255, 90, and 510 bytes 255, 255, 0.
        if (length == 255) continue;
        done(std::move(packet));
        // The callback may move the text out or only read it; clearing leaves it empty either way.
        packet.clear();
    }
}

std::optional<ReadPage> PageFrom(SourceBytes& bytes, std::uint64_t pos) {
    // Copied, because the reads below end the view.
    std::string page(bytes.At(pos, kFixedHeader));
    if (page.size() < kFixedHeader || !page.starts_with("OggS")) return std::nullopt;
    ReadPage read;
    read.lacing = bytes.At(pos + kFixedHeader, static_cast<unsigned char>(page[26]));
    std::size_t length = 0;
    for (const char value : read.lacing) length += static_cast<unsigned char>(value);
    read.data = bytes.At(pos + kFixedHeader + read.lacing.size(), length);
    // Near the file's end fewer bytes come back than asked for, so a page cut short shows in the
    // lengths.
    if (read.lacing.size() != static_cast<unsigned char>(page[26]) || read.data.size() != length) {
        return std::nullopt;
    }
    read.flags = static_cast<unsigned char>(page[5]);
    read.serial = static_cast<std::uint32_t>(LittleEndian(page, 14, 4));
    page += read.lacing;
    page += read.data;
    read.right = OggCrc(page) == LittleEndian(page, 22, 4);
    read.size = page.size();
    return read;
}

// FNV-1a over the packets one after the other, each closed by its length.
std::uint64_t Digest(std::uint64_t digest, std::string_view packet) {
    constexpr std::uint64_t kPrime = 0x100000001B3u;
    if (digest == 0) digest = 0xCBF29CE484222325u;
    for (const char byte : packet) digest = (digest ^ static_cast<unsigned char>(byte)) * kPrime;
    // The length tells packets "ab", "c" from "a", "bc", whose bytes run together the same.
    for (int shift = 0; shift < 64; shift += 8)
        digest = (digest ^ ((packet.size() >> shift) & 0xFF)) * kPrime;
    return digest;
}

}  // namespace

std::optional<std::vector<OggStreamPackets>> ReadOggStreams(SourceBytes& bytes) {
    const std::uint64_t size = bytes.size();
    std::vector<OggStreamPackets> streams;
    // Holds indexes rather than pointers, as streams may move its elements when it grows.
    std::map<std::uint32_t, std::size_t> current;  // the stream of a serial in the link in hand
    std::map<std::uint32_t, std::string> open;     // a packet not yet whole, by serial
    for (std::uint64_t pos = 0; pos < size;) {
        const std::optional<ReadPage> page = PageFrom(bytes, pos);
        if (bytes.error() != 0) return std::nullopt;
        if (!page) {
            ++pos;  // as a reader resynchronises
            continue;
        }
        pos += page->size;
        if (!page->right) continue;
        if ((page->flags & kBeginsStream) || !current.contains(page->serial)) {
            current[page->serial] = streams.size();
            streams.emplace_back();
            // A packet that an earlier link of this serial left unfinished must not run into the
            // new stream.
            open[page->serial].clear();
        }
        OggStreamPackets& stream = streams[current[page->serial]];
        AddPackets(*page, open[page->serial], [&stream](std::string&& packet) {
            // Opus has two header packets, so its first audio packet is kept here as well.
            if (stream.headers.size() < kHeaderPackets) {
                stream.headers.push_back(std::move(packet));
            } else {
                ++stream.later;
                stream.digest = Digest(stream.digest, packet);
            }
        });
    }
    return streams;
}

std::optional<OggHead> ReadOggHead(SourceBytes& bytes) {
    OggHead head;
    std::string packet;
    std::optional<std::uint32_t> serial;
    for (std::uint64_t pos = 0; head.headers.size() < kHeaderPackets;) {
        const std::optional<ReadPage> page = PageFrom(bytes, pos);
        if (bytes.error() != 0) return std::nullopt;
        // The first page passes the serial test through value_or and then sets the serial.
        // Returning here leaves whole false, which makes OggFormat::ReadBack compare the streams
        // page by page.
        if (!page || !page->right || page->serial != serial.value_or(page->serial)) return head;
        serial = page->serial;
        pos += page->size;
        // Every packet the page ends is added, so headers can hold more than three.
        AddPackets(*page, packet,
                   [&head](std::string&& done) { head.headers.push_back(std::move(done)); });
        head.end = pos;
    }
    // The last page lies in the file's last bytes that a page can take.
    constexpr std::uint64_t kLargestPage = kFixedHeader + 255 + 255 * 255;
    const std::uint64_t size = bytes.size();
    const std::uint64_t from = size > kLargestPage ? size - kLargestPage : 0;
    const std::string tail(bytes.At(from, static_cast<std::size_t>(size - from)));
    if (bytes.error() != 0) return std::nullopt;
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos && at > 0;
         at = tail.rfind("OggS", at - 1)) {
        const std::optional<ReadPage> page = PageFrom(bytes, from + at);
        if (bytes.error() != 0) return std::nullopt;
        // Audio may hold "OggS" by chance: only a right page that ends exactly at the file's end
        // is taken as the last.
        if (!page || !page->right || from + at + page->size != size) continue;
        head.last_granule = LittleEndian(tail, at + 6, 8);
        head.whole = true;
        break;
    }
    return head;
}

std::optional<bool> StartsMultiplexed(SourceBytes& bytes) {
    const std::optional<ReadPage> first = PageFrom(bytes, 0);
    // Multiplexed streams all begin before any other page comes, so a second page that begins a
    // stream is enough to tell.
    const std::optional<ReadPage> second = first ? PageFrom(bytes, first->size) : std::nullopt;
    if (bytes.error() != 0) return std::nullopt;
    return second && (second->flags & kBeginsStream) != 0;
}

}  // namespace tavelin
