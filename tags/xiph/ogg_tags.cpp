#include "tags/xiph/ogg_tags.h"

#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>

#include <algorithm>
#include <array>
#include <utility>
#include <variant>
#include <vector>

#include "tags/byte_order.h"
#include "tags/read_back.h"
#include "tags/source_bytes.h"
#include "tags/xiph/vorbis_comment.h"
#include "tags/xiph/xiph_check.h"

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
constexpr unsigned char kFirstOfStream = 0x02;
constexpr unsigned char kEndOfStream = 0x04;
constexpr unsigned kLacingMax = 255;
// The segment count is a single byte, so a page has at most 255 lacing values and its header at
// most 27 + 255 = 282 bytes.
constexpr std::size_t kLargestPageHeader = kPageHeaderSize + kLacingMax;
constexpr std::size_t kScanBlock = 1 << 16;

// The two codecs whose comments are romanized: the first packet says which.
struct Codec {
    std::string_view identification;  // how the first packet begins
    std::string_view comment;         // how the comment packet begins
    std::size_t header_packets;
    std::string_view log_name;
    // What follows the comments: padding there keeps the header pages' length and the audio
    // in its place.
    CommentEnd comment_end;
};
constexpr Codec kCodecs[] = {
    {"\x01vorbis", "\x03vorbis", 3, "ogg", CommentEnd::kFramingThenPadding},
    {"OpusHead", "OpusTags", 2, "opus", CommentEnd::kPadding},
};

// A value of 255 means that the packet goes on in the next segment, and any smaller one ends it. A
// packet of 510 bytes has the values 255, 255 and 0, one of 100 bytes just 100.
bool EndsPacket(char lacing_value) { return static_cast<unsigned char>(lacing_value) < kLacingMax; }

// Table k gives what a byte followed by k zero bytes leaves in the checksum.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

const CrcTables& OggCrcTables() {
    static const CrcTables tables = [] {
        CrcTables t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[0][n] = c;
        }
        for (std::size_t k = 1; k < t.size(); ++k) {
            for (std::uint32_t n = 0; n < 256; ++n)
                t[k][n] = (t[k - 1][n] << 8) ^ t[0][t[k - 1][n] >> 24];
        }
        return t;
    }();
    return tables;
}

// Eight bytes a step, each through the table of the bytes that follow it in the step.
std::uint32_t OggCrcUpdate(std::uint32_t crc, std::string_view bytes) {
    const CrcTables& t = OggCrcTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        crc ^=
            std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        crc = t[7][crc >> 24] ^ t[6][(crc >> 16) & 0xFF] ^ t[5][(crc >> 8) & 0xFF] ^
              t[4][crc & 0xFF] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; left > 0; ++p, --left) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p];
    return crc;
}

// A page's header with its lacing values (a copy of its own), and where the page lies.
struct Page {
    std::uint64_t at = 0;
    std::string header;
    // The sum of the lacing values, so at most 255 * 255 = 65025 bytes.
    std::size_t data_size = 0;

    unsigned char type() const { return static_cast<unsigned char>(header[kTypeAt]); }
    std::uint32_t serial() const {
        return static_cast<std::uint32_t>(LittleEndian(header, kSerialAt, 4));
    }
    std::uint32_t sequence() const {
        return static_cast<std::uint32_t>(LittleEndian(header, kSequenceAt, 4));
    }
    std::string_view lacing() const { return std::string_view(header).substr(kPageHeaderSize); }
    std::uint64_t data_at() const { return at + header.size(); }
    std::uint64_t end() const { return data_at() + data_size; }
};

// The page at pos, whole within the file; nothing when none starts there.
std::optional<Page> PageAt(SourceBytes& bytes, std::uint64_t pos) {
    // Asks for the largest header a page can have, as the real size is known only from byte 26.
    // Near the end of the file fewer bytes are enough, provided that this page's own header is
    // whole.
    const std::string_view head = bytes.At(pos, kLargestPageHeader);
    if (head.size() < kPageHeaderSize || !head.starts_with(kCapture) || head[4] != 0) {
        return std::nullopt;
    }
    const std::size_t header_size =
        kPageHeaderSize + static_cast<unsigned char>(head[kSegmentsAt]);
    if (head.size() < header_size) return std::nullopt;
    Page page;
    page.at = pos;
    page.header.assign(head.substr(0, header_size));
    for (const char value : page.lacing()) page.data_size += static_cast<unsigned char>(value);
    // The header was read whole, so data_at() is no further than the file's end and the
    // subtraction cannot wrap.
    if (bytes.size() - page.data_at() < page.data_size) return std::nullopt;
    return page;
}

// Where the next page might start at or after pos, as a reader resynchronises; the file's end
// when nothing looks like one.
std::uint64_t NextCapture(SourceBytes& bytes, std::uint64_t pos) {
    while (pos < bytes.size()) {
        const std::string_view block = bytes.At(pos, kScanBlock);
        const std::size_t found = block.find(kCapture);
        if (found != std::string_view::npos) return pos + found;
        if (block.size() < kCapture.size()) break;
        // Goes back three bytes so that an "OggS" split between two blocks is still found. At
        // least four bytes were read here, so pos moves on by one or more.
        pos += block.size() - (kCapture.size() - 1);
    }
    return bytes.size();
}

// Whether the stream of this serial number runs from pos to the file's end: the file's last
// page ends that stream. A chained stream's later links each have a serial number of their own.
bool LastLinkFrom(SourceBytes& bytes, std::uint64_t pos, std::uint32_t serial) {
    const std::uint64_t tail_at =
        std::max(pos, bytes.size() > kScanBlock ? bytes.size() - kScanBlock : 0);
    // The tail's view ends with the next read: each look starts from its offset again.
    for (std::size_t before = kScanBlock;;) {
        const std::string_view tail = bytes.At(tail_at, kScanBlock);
        const std::size_t found = tail.rfind(kCapture, before - 1);
        if (found == std::string_view::npos) return false;
        const std::optional<Page> page = PageAt(bytes, tail_at + found);
        if (page && page->end() == bytes.size()) {
            return page->serial() == serial && (page->type() & kEndOfStream) != 0;
        }
        if (found == 0) return false;
        before = found;
    }
}

// The page's header with a new sequence number, and its checksum over header and packets.
std::string Renumbered(SourceBytes& bytes, const Page& page, std::uint32_t shift) {
    std::string header = page.header;
    // The sum wraps at 32 bits, which is how a shift can lower numbers: with 0xFFFFFFFF, page 4
    // becomes page 3.
    PutLittleEndian(header, kSequenceAt, page.sequence() + shift, 4);
    // The checksum is defined over the page with its own field zero, so the old value must go
    // before the new one is worked out.
    PutLittleEndian(header, kCrcAt, 0, 4);
    const std::uint32_t crc = OggCrcUpdate(OggCrcUpdate(0, header), bytes.At(page.data_at(), page.data_size));
    PutLittleEndian(header, kCrcAt, crc, 4);
    return header;
}

// How many pages packets of these lacing values take: as many as they had where they fit,
// else as few as hold them.
std::size_t PagesFor(std::size_t lacing_values, std::size_t pages_before) {
    // An unchanged count spares the later pages new numbers. 600 values from 2 pages exceed 2 *
    // 255 = 510 and get (600 + 254) / 255 = 3 pages; one value from 2 pages gets 1, since Paginate
    // needs a value for every page.
    if (lacing_values >= pages_before && lacing_values <= pages_before * kLacingMax) {
        return pages_before;
    }
    return std::max<std::size_t>(1, (lacing_values + kLacingMax - 1) / kLacingMax);
}

// Lays packets out over `pages` pages, numbered from `sequence`, each holding 1 to 255 of
// their lacing values.
std::string Paginate(const std::vector<std::string>& packets, std::size_t pages,
                     std::uint32_t serial, std::uint32_t sequence, unsigned char last_page_type) {
    std::string lacing;
    std::string data;
    for (const std::string& packet : packets) {
        // Runs at least once and stops after a value below 255, so a packet whose size is a
        // multiple of 255 gets its closing 0, and an empty packet a single 0.
        for (std::size_t left = packet.size();; left -= kLacingMax) {
            const std::size_t value = std::min<std::size_t>(left, kLacingMax);
            lacing += static_cast<char>(value);
            if (value < kLacingMax) break;
        }
        data += packet;
    }
    std::string out;
    std::size_t segment = 0;
    std::size_t data_at = 0;
    bool continued = false;
    for (std::size_t page = 0; page < pages; ++page) {
        // Spreads the values evenly, with the remainder on the first pages: 7 values on 3 pages
        // give 3, 2 and 2. The caller must pass a page count from PagesFor, or a page could be
        // empty, which values.back() below does not allow, or have more than 255 values.
        const std::size_t count = lacing.size() / pages + (page < lacing.size() % pages ? 1 : 0);
        const std::string_view values = std::string_view(lacing).substr(segment, count);
        std::size_t length = 0;
        for (const char value : values) length += static_cast<unsigned char>(value);
        const bool packet_ends = std::ranges::any_of(values, EndsPacket);
        std::string bytes(kCapture);
        bytes.append(kPageHeaderSize - kCapture.size(), '\0');
        const bool last = page + 1 == pages;
        // No first-of-stream flag is needed, as these pages follow the link's first page, which is
        // copied. Of the flags of the source's last header page only end-of-stream is carried
        // over, and it goes on the last new page.
        bytes[kTypeAt] = static_cast<char>((continued ? kContinued : 0) |
                                           (last ? last_page_type & kEndOfStream : 0));
        // Header packets have granule position 0; a page on which none ends has none (-1).
        PutLittleEndian(bytes, kGranuleAt, packet_ends ? 0 : ~std::uint64_t{0}, 8);
        PutLittleEndian(bytes, kSerialAt, serial, 4);
        PutLittleEndian(bytes, kSequenceAt, sequence + page, 4);
        bytes[kSegmentsAt] = static_cast<char>(count);
        bytes += values;
        bytes += std::string_view(data).substr(data_at, length);
        // Comes after all other fields and the data, because the checksum covers the whole page.
        PutLittleEndian(bytes, kCrcAt, OggCrc(bytes), 4);
        out += bytes;
        // A page whose last value is 255 breaks off within a packet, and the next page has to say
        // that it continues one.
        continued = !EndsPacket(values.back());
        segment += count;
        data_at += length;
    }
    return out;
}

// Where two texts of one length differ: from the first byte that differs to after the last;
// an empty range where they are the same.
std::pair<std::size_t, std::size_t> ChangedRange(std::string_view before, std::string_view after) {
    const auto first = std::ranges::mismatch(before, after).in1 - before.begin();
    if (first == static_cast<std::ptrdiff_t>(before.size())) return {0, 0};
    const auto last = std::mismatch(before.rbegin(), before.rend(), after.rbegin()).first;
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(before.rend() - last)};
}

// Header pages for packets that kept their lengths: the source's pages, each with the lacing it
// had. A page none of whose bytes changed (a cover's base64 beyond the texts) comes as a range
// of the source, neither rebuilt nor checksummed again. data holds the new packets one after
// the other; [changed_from, changed_to) of it differs from the source's.
void AddPagesAsTheyWere(const std::vector<Page>& pages, std::string_view data,
                        std::size_t changed_from, std::size_t changed_to, CopyLayout& layout) {
    std::size_t data_at = 0;
    for (const Page& page : pages) {
        const std::size_t data_end = data_at + page.data_size;
        if (data_end <= changed_from || data_at >= changed_to) {
            layout.AddSource(page.at, page.end());
        } else {
            std::string bytes = page.header;
            bytes += data.substr(data_at, page.data_size);
            PutLittleEndian(bytes, kCrcAt, OggCrc(bytes), 4);
            layout.Add(bytes);
        }
        data_at = data_end;
    }
}

// A link of the stream with its comments romanized: its first page as it was, then header
// pages in place of the source's up to headers_end, added to the copy's layout.
struct LinkEdit {
    std::uint64_t headers_end = 0;
    std::uint32_t serial = 0;
    std::uint32_t shift = 0;  // what the numbers of the link's later pages move by
};

std::variant<LinkEdit, TagEdit> EditLink(SourceBytes& bytes, const Page& first, unsigned style,
                                         std::vector<std::string>& lines, CopyLayout& layout) {
    const std::string_view start = bytes.At(first.data_at(), std::min<std::size_t>(first.data_size, 8));
    const Codec* codec = nullptr;
    for (const Codec& known : kCodecs) {
        if (start.starts_with(known.identification)) codec = &known;
    }
    if (codec == nullptr) return KeptWhole("an Ogg stream of a kind other than Vorbis or Opus");
    const std::string_view first_lacing = first.lacing();
    if (first_lacing.empty() || std::ranges::count_if(first_lacing, EndsPacket) != 1 ||
        !EndsPacket(first_lacing.back())) {
        return KeptWhole("its first page holds more than the first header");
    }

    // The header packets after the first, and the pages they fill.
    const std::size_t wanted = codec->header_packets - 1;
    std::vector<std::string> packets;
    std::string packet;
    std::size_t held = 0;
    std::vector<Page> pages;  // the source's, after the first
    std::uint64_t pos = first.end();
    unsigned char last_type = 0;
    std::uint32_t sequence = 0;  // of the first of these pages
    while (packets.size() < wanted) {
        const std::optional<Page> page = PageAt(bytes, pos);
        if (!page) return Damaged("its header pages are cut short");
        if (page->serial() != first.serial()) return KeptWhole("other streams among its headers");
        if (pages.empty()) sequence = page->sequence();
        held += page->data_size;
        if (held > kTagDataLimit) return KeptWhole(kTagsTooLarge);
        const std::string_view data = bytes.At(page->data_at(), page->data_size);
        if (data.size() != page->data_size) return Damaged("its header pages could not be read");
        std::size_t data_at = 0;
        for (const char value : page->lacing()) {
            if (packets.size() == wanted) return KeptWhole("its headers share a page with the audio");
            const auto length = static_cast<unsigned char>(value);
            packet.append(data.substr(data_at, length));
            data_at += length;
            if (EndsPacket(value)) packets.push_back(std::exchange(packet, {}));
        }
        pos = page->end();
        last_type = page->type();
        pages.push_back(*page);
    }
    if (!packets.front().starts_with(codec->comment)) return Damaged("no comment header");

    const std::size_t comment_at = codec->comment.size();
    const std::optional<std::string> comment =
        RomanizeVorbisComment(std::string_view(packets.front()).substr(comment_at), codec->log_name,
                              style, lines, codec->comment_end);
    if (!comment) return Damaged("its comment header is damaged");

    LinkEdit edit;
    edit.headers_end = pos;
    edit.serial = first.serial();
    layout.AddSource(first.at, first.end());
    const bool same_length = packets.front().size() - comment_at == comment->size();
    const auto [changed_from, changed_to] =
        same_length ? ChangedRange(std::string_view(packets.front()).substr(comment_at), *comment)
                    : std::pair<std::size_t, std::size_t>{};
    packets.front().replace(comment_at, std::string::npos, *comment);
    if (same_length) {
        // The comment packet starts the data of these pages; the packets after it are as they were.
        std::string data;
        for (const std::string& header : packets) data += header;
        AddPagesAsTheyWere(pages, data, comment_at + changed_from, comment_at + changed_to, layout);
        return edit;
    }
    std::size_t lacing_values = 0;
    for (const std::string& header : packets) lacing_values += header.size() / kLacingMax + 1;
    const std::size_t new_pages = PagesFor(lacing_values, pages.size());
    layout.Add(Paginate(packets, new_pages, first.serial(), sequence, last_type));
    edit.shift = static_cast<std::uint32_t>(new_pages - pages.size());
    return edit;
}

std::optional<TagEdit> EditOgg(SourceBytes& bytes, unsigned style) {
    if (!PageAt(bytes, 0)) return Damaged("no Ogg page at its start");
    CopyLayout layout;
    std::vector<std::string> lines;
    std::uint32_t serial = 0;  // of the link in hand
    std::uint32_t shift = 0;   // what its later pages' numbers move by
    bool first_of_link = true;
    for (std::uint64_t pos = 0; pos < bytes.size();) {
        const std::optional<Page> page = PageAt(bytes, pos);
        if (!page) {
            // Bytes that are no page stay as they are; a reader looks for the next page.
            const std::uint64_t next = NextCapture(bytes, pos + 1);
            layout.AddSource(pos, next);
            pos = next;
            continue;
        }
        // A chained stream: a new link begins with its first page.
        const bool begins = page->type() & kFirstOfStream;
        if (first_of_link || (begins && page->serial() != serial) || (begins && shift == 0)) {
            auto link = EditLink(bytes, *page, style, lines, layout);
            if (TagEdit* whole = std::get_if<TagEdit>(&link)) return std::move(*whole);
            const LinkEdit& edit = std::get<LinkEdit>(link);
            serial = edit.serial;
            shift = edit.shift;
            pos = edit.headers_end;
            first_of_link = false;
            // Where nothing after the headers changes, no page needs reading.
            if (shift == 0 && LastLinkFrom(bytes, pos, serial)) {
                layout.AddSource(pos, bytes.size());
                break;
            }
            continue;
        }
        if (shift != 0 && page->serial() == serial) {
            layout.Add(Renumbered(bytes, *page, shift));
            layout.AddSource(page->data_at(), page->end());
        } else {
            layout.AddSource(page->at, page->end());
        }
        pos = page->end();
    }
    return Changed(std::move(layout), std::move(lines));
}

bool IsOpus(int fd) {
    ReadOnlyFdStream stream(fd);
    // 27 header bytes and one lacing value come before the data, so this fits a first packet
    // shorter than 255 bytes, which needs just one value.
    stream.seek(28, TagLib::IOStream::Beginning);  // the first packet of the first page
    return stream.readBlock(8) == TagLib::ByteVector("OpusHead");
}

}  // namespace

std::uint32_t OggCrc(std::string_view page) {
    // Takes the checksum field as four zero bytes whatever it holds, so a finished page can be
    // checked as well as a new one filled in. The std::min keeps substr from throwing on a page
    // shorter than 26 bytes.
    const std::uint32_t before = OggCrcUpdate(0, page.substr(0, kCrcAt));
    return OggCrcUpdate(OggCrcUpdate(before, std::string_view("\0\0\0\0", 4)),
                        page.substr(std::min(page.size(), kCrcAt + 4)));
}

std::optional<TagEdit> OggTagStep::EditTags(const SourceFile& source,
                                            const TagSettings& settings) const {
    SourceBytes bytes(source);
    std::optional<TagEdit> edit = EditOgg(bytes, settings.style);
    // A failed read may have ended the walk with some verdict on the file; the error takes its
    // place, so the caller gets errno instead.
    if (bytes.error() != 0) {
        errno = bytes.error();
        return std::nullopt;
    }
    return edit;
}

bool OggTagStep::ReaderAccepts(int fd) const {
    return IsOpus(fd) ? TagLibAccepts<TagLib::Ogg::Opus::File>(fd)
                      : TagLibAccepts<TagLib::Ogg::Vorbis::File>(fd);
}

std::optional<Difference> OggTagStep::ReadBack(int source_fd, int copy_fd,
                                               const TagSettings& settings) const {
    const auto compare = [&](auto& source, auto& copy) {
        return CompareXiph(source.tag(), copy.tag(), settings.style);
    };
    if (IsOpus(source_fd)) return ReadBothWithAudio<TagLib::Ogg::Opus::File>(source_fd, copy_fd, compare);
    return ReadBothWithAudio<TagLib::Ogg::Vorbis::File>(source_fd, copy_fd, compare);
}

}  // namespace tavelin
