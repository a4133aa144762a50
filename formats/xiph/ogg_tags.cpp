#include "formats/xiph/ogg_tags.h"

#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "copy/copy.h"
#include "formats/byte_order.h"
#include "formats/read_back.h"
#include "formats/source_bytes.h"
#include "formats/xiph/ogg_crc.h"
#include "formats/xiph/ogg_packets.h"
#include "formats/xiph/vorbis_comment.h"
#include "formats/xiph/xiph_check.h"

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

bool EndsPacket(char lacing_value) { return static_cast<unsigned char>(lacing_value) < kLacingMax; }

// A page's header with its lacing values (a copy of its own), and where the page lies.
struct Page {
    std::uint64_t at = 0;
    std::string header;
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
        pos += block.size() - (kCapture.size() - 1);
    }
    return bytes.size();
}

// Whether the streams of these serial numbers run from pos to the file's end: the file's last
// page ends one of them. A chained stream's later links each have serial numbers of their own.
bool LastLinkFrom(SourceBytes& bytes, std::uint64_t pos,
                  const std::map<std::uint32_t, std::uint32_t>& serials) {
    const std::uint64_t tail_at =
        std::max(pos, bytes.size() > kScanBlock ? bytes.size() - kScanBlock : 0);
    // The tail's view ends with the next read: each look starts from its offset again.
    for (std::size_t before = kScanBlock;;) {
        const std::string_view tail = bytes.At(tail_at, kScanBlock);
        const std::size_t found = tail.rfind(kCapture, before - 1);
        if (found == std::string_view::npos) return false;
        const std::optional<Page> page = PageAt(bytes, tail_at + found);
        if (page && page->end() == bytes.size()) {
            return serials.contains(page->serial()) && (page->type() & kEndOfStream) != 0;
        }
        if (found == 0) return false;
        before = found;
    }
}

// The page's checksum over its header and packets, the checksum field read as zero.
std::uint32_t ChecksumOf(SourceBytes& bytes, const Page& page, std::string_view header) {
    std::string zeroed(header);
    PutLittleEndian(zeroed, kCrcAt, 0, 4);
    return OggCrcUpdate(OggCrcUpdate(0, zeroed), bytes.At(page.data_at(), page.data_size));
}

bool ChecksumRight(SourceBytes& bytes, const Page& page) {
    return ChecksumOf(bytes, page, page.header) == LittleEndian(page.header, kCrcAt, 4);
}

// The page's header with a new sequence number and its checksum; nothing for a page whose
// checksum is wrong, which readers drop and which so stays as it is.
std::optional<std::string> Renumbered(SourceBytes& bytes, const Page& page, std::uint32_t shift) {
    if (!ChecksumRight(bytes, page)) return std::nullopt;
    std::string header = page.header;
    PutLittleEndian(header, kSequenceAt, page.sequence() + shift, 4);
    PutLittleEndian(header, kCrcAt, ChecksumOf(bytes, page, header), 4);
    return header;
}

// How many pages packets of these lacing values take: as many as they had where they fit,
// else as few as hold them.
std::size_t PagesFor(std::size_t lacing_values, std::size_t pages_before) {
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
        const std::size_t count = lacing.size() / pages + (page < lacing.size() % pages ? 1 : 0);
        const std::string_view values = std::string_view(lacing).substr(segment, count);
        std::size_t length = 0;
        for (const char value : values) length += static_cast<unsigned char>(value);
        const bool packet_ends = std::ranges::any_of(values, EndsPacket);
        std::string bytes(kCapture);
        bytes.append(kPageHeaderSize - kCapture.size(), '\0');
        const bool last = page + 1 == pages;
        bytes[kTypeAt] = static_cast<char>((continued ? kContinued : 0) |
                                           (last ? last_page_type & kEndOfStream : 0));
        // Header packets have granule position 0; a page on which none ends has none (-1).
        PutLittleEndian(bytes, kGranuleAt, packet_ends ? 0 : ~std::uint64_t{0}, 8);
        PutLittleEndian(bytes, kSerialAt, serial, 4);
        PutLittleEndian(bytes, kSequenceAt, sequence + page, 4);
        bytes[kSegmentsAt] = static_cast<char>(count);
        bytes += values;
        bytes += std::string_view(data).substr(data_at, length);
        PutLittleEndian(bytes, kCrcAt, OggCrc(bytes), 4);
        out += bytes;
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
// had; for each page its new bytes, or nothing where none of its bytes changed (a cover's
// base64 beyond the texts), so that it comes as a range of the source, neither rebuilt nor
// checksummed again. data holds the new packets one after the other; [changed_from,
// changed_to) of it differs from the source's.
std::vector<std::optional<std::string>> PagesAsTheyWere(const std::vector<Page>& pages,
                                                        std::string_view data,
                                                        std::size_t changed_from,
                                                        std::size_t changed_to) {
    std::vector<std::optional<std::string>> replaced;
    std::size_t data_at = 0;
    for (const Page& page : pages) {
        const std::size_t data_end = data_at + page.data_size;
        if (data_end <= changed_from || data_at >= changed_to) {
            replaced.emplace_back();
        } else {
            std::string bytes = page.header;
            bytes += data.substr(data_at, page.data_size);
            PutLittleEndian(bytes, kCrcAt, OggCrc(bytes), 4);
            replaced.emplace_back(std::move(bytes));
        }
        data_at = data_end;
    }
    return replaced;
}

// Why a file whose header pages do not hold together is copied as it is: readers drop such a
// page, and a page written anew with a right checksum would make them read what they did not.
constexpr const char* kDamagedPage = "a header page's checksum or number is wrong";

// A stream of a link whose comments are romanized, as its header pages are read.
struct HeaderStream {
    const Codec* codec = nullptr;
    std::uint32_t serial = 0;
    std::vector<std::string> packets;  // its header packets after the first
    std::string packet;                // one not yet whole
    std::vector<Page> pages;           // its header pages after the first
    std::vector<std::size_t> slots;    // where they lie among the link's pages after the first
    std::uint32_t shift = 0;           // what the numbers of its later pages move by

    bool whole() const { return packets.size() == codec->header_packets - 1; }
};

// A link's pages from its streams' first pages to its last header page, added to the copy's
// layout: each stream's new header pages in place of its old ones, the pages of its other
// streams among them as they are.
struct LinkEdit {
    std::uint64_t headers_end = 0;
    std::map<std::uint32_t, std::uint32_t> shifts;  // of every stream of the link, by serial
};

// The stream whose first page this is, or nothing for a codec whose comments stay as they are.
std::variant<std::optional<HeaderStream>, TagEdit> StreamOf(SourceBytes& bytes, const Page& first) {
    const std::string_view start =
        bytes.At(first.data_at(), std::min<std::size_t>(first.data_size, 8));
    const Codec* codec = nullptr;
    for (const Codec& known : kCodecs) {
        if (start.starts_with(known.identification)) codec = &known;
    }
    if (codec == nullptr) return std::nullopt;
    const std::string_view first_lacing = first.lacing();
    if (first_lacing.empty() || std::ranges::count_if(first_lacing, EndsPacket) != 1 ||
        !EndsPacket(first_lacing.back())) {
        return KeptWhole("its first page holds more than the first header");
    }
    HeaderStream stream;
    stream.codec = codec;
    stream.serial = first.serial();
    return stream;
}

// Takes a header page's packets into its stream; why the file stays as it is, where it must.
std::optional<TagEdit> TakeHeaderPage(SourceBytes& bytes, const Page& page, HeaderStream& stream) {
    if (!stream.pages.empty() && page.sequence() != stream.pages.back().sequence() + 1) {
        return KeptWhole(kDamagedPage);
    }
    const std::string_view data = bytes.At(page.data_at(), page.data_size);
    if (data.size() != page.data_size) return Damaged("its header pages could not be read");
    std::size_t data_at = 0;
    for (const char value : page.lacing()) {
        if (stream.whole()) return KeptWhole("its headers share a page with the audio");
        const auto length = static_cast<unsigned char>(value);
        stream.packet.append(data.substr(data_at, length));
        data_at += length;
        if (EndsPacket(value)) stream.packets.push_back(std::exchange(stream.packet, {}));
    }
    stream.pages.push_back(page);
    return std::nullopt;
}

// For each of a stream's header pages: its new bytes, nothing to keep it as it was, or "" where
// its packets went to the pages before it.
using HeaderPages = std::vector<std::optional<std::string>>;

// The stream's comments romanized, and its header pages for them.
std::variant<HeaderPages, TagEdit> RomanizedHeaders(HeaderStream& stream,
                                                    const TagSettings& settings,
                                                    std::vector<std::string>& lines) {
    const Codec& codec = *stream.codec;
    std::vector<std::string>& packets = stream.packets;
    if (!packets.front().starts_with(codec.comment)) return Damaged("no comment header");
    const std::size_t comment_at = codec.comment.size();
    const std::optional<std::string> comment =
        RomanizeVorbisComment(std::string_view(packets.front()).substr(comment_at), codec.log_name,
                              settings.romanizer, lines, codec.comment_end, settings.cover_side);
    if (!comment) return Damaged("its comment header is damaged");
    const bool same_length = packets.front().size() - comment_at == comment->size();
    const auto [changed_from, changed_to] =
        same_length ? ChangedRange(std::string_view(packets.front()).substr(comment_at), *comment)
                    : std::pair<std::size_t, std::size_t>{};
    packets.front().replace(comment_at, std::string::npos, *comment);
    if (same_length) {
        // The comment packet starts the data of these pages; the packets after it are as they were.
        std::string data;
        for (const std::string& header : packets) data += header;
        return PagesAsTheyWere(stream.pages, data, comment_at + changed_from,
                               comment_at + changed_to);
    }
    std::size_t lacing_values = 0;
    for (const std::string& header : packets) lacing_values += header.size() / kLacingMax + 1;
    const std::size_t new_pages = PagesFor(lacing_values, stream.pages.size());
    HeaderPages replaced(stream.pages.size(), std::string());
    replaced.front() = Paginate(packets, new_pages, stream.serial, stream.pages.front().sequence(),
                                stream.pages.back().type());
    stream.shift = static_cast<std::uint32_t>(new_pages - stream.pages.size());
    return replaced;
}

// A page of a stream whose later pages move by shift, renumbered where they do.
void AddPage(SourceBytes& bytes, const Page& page, std::uint32_t shift, CopyLayout& layout) {
    const std::optional<std::string> header =
        shift != 0 ? Renumbered(bytes, page, shift) : std::nullopt;
    if (header) {
        layout.Add(*header);
        layout.AddSource(page.data_at(), page.end());
    } else {
        layout.AddSource(page.at, page.end());
    }
}

// The link from pos: its streams' first pages (several where streams are multiplexed), then
// their header pages, among which other streams' pages may lie.
std::variant<LinkEdit, TagEdit> EditLink(SourceBytes& bytes, std::uint64_t pos,
                                         const TagSettings& settings,
                                         std::vector<std::string>& lines, CopyLayout& layout) {
    std::vector<HeaderStream> streams;
    LinkEdit edit;
    const std::uint64_t firsts_at = pos;
    for (bool first = true;; first = false) {
        const std::optional<Page> page = PageAt(bytes, pos);
        if (!page || (!first && !(page->type() & kFirstOfStream))) break;
        if (edit.shifts.contains(page->serial())) return KeptWhole(kDamagedPage);
        auto stream = StreamOf(bytes, *page);
        if (TagEdit* whole = std::get_if<TagEdit>(&stream)) return std::move(*whole);
        // Another codec's pages stay as they are, whatever they hold.
        if (auto& known = std::get<std::optional<HeaderStream>>(stream)) {
            if (!ChecksumRight(bytes, *page)) return KeptWhole(kDamagedPage);
            streams.push_back(std::move(*known));
        }
        edit.shifts[page->serial()] = 0;
        pos = page->end();
    }
    if (streams.empty()) return KeptWhole("an Ogg stream of a kind other than Vorbis or Opus");

    // The header pages, and the pages of the link's other streams among them.
    std::vector<Page> pages;
    std::size_t held = 0;
    const auto collecting = [&] {
        return std::ranges::any_of(streams, [](const HeaderStream& s) { return !s.whole(); });
    };
    while (collecting()) {
        const std::optional<Page> page = PageAt(bytes, pos);
        if (!page || (page->type() & kFirstOfStream))
            return Damaged("its header pages are cut short");
        const auto stream = std::ranges::find(streams, page->serial(), &HeaderStream::serial);
        if (stream != streams.end() && !stream->whole()) {
            if (!ChecksumRight(bytes, *page)) return KeptWhole(kDamagedPage);
            held += page->data_size;
            if (held > kTagDataLimit) return KeptWhole(kTagsTooLarge);
            if (auto refused = TakeHeaderPage(bytes, *page, *stream)) return std::move(*refused);
            stream->slots.push_back(pages.size());
        } else if (!edit.shifts.contains(page->serial())) {
            return KeptWhole("a page of another stream among its headers");
        }
        pages.push_back(*page);
        pos = page->end();
    }

    std::vector<std::optional<std::string>> replaced(pages.size());
    std::vector<bool> header_page(pages.size(), false);
    for (HeaderStream& stream : streams) {
        auto headers = RomanizedHeaders(stream, settings, lines);
        if (TagEdit* whole = std::get_if<TagEdit>(&headers)) return std::move(*whole);
        const HeaderPages& stream_pages = std::get<HeaderPages>(headers);
        for (std::size_t i = 0; i < stream.slots.size(); ++i) {
            replaced[stream.slots[i]] = stream_pages[i];
            header_page[stream.slots[i]] = true;
        }
        edit.shifts[stream.serial] = stream.shift;
    }
    layout.AddSource(firsts_at, pages.empty() ? pos : pages.front().at);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (replaced[i]) {
            layout.Add(*replaced[i]);
        } else {
            // Audio of a stream whose headers are whole moves with them.
            AddPage(bytes, pages[i], header_page[i] ? 0 : edit.shifts[pages[i].serial()], layout);
        }
    }
    edit.headers_end = pos;
    return edit;
}

TagEdit EditOgg(SourceBytes& bytes, const TagSettings& settings) {
    if (!PageAt(bytes, 0)) return Damaged("no Ogg page at its start");
    CopyLayout layout;
    std::vector<std::string> lines;
    std::map<std::uint32_t, std::uint32_t> shifts;  // of the link in hand
    for (std::uint64_t pos = 0; pos < bytes.size();) {
        const std::optional<Page> page = PageAt(bytes, pos);
        if (!page) {
            // Bytes that are no page stay as they are; a reader looks for the next page.
            const std::uint64_t next = NextCapture(bytes, pos + 1);
            layout.AddSource(pos, next);
            pos = next;
            continue;
        }
        // A link begins with its streams' first pages; a chained stream has several links.
        if (pos == 0 || (page->type() & kFirstOfStream)) {
            auto link = EditLink(bytes, pos, settings, lines, layout);
            if (TagEdit* whole = std::get_if<TagEdit>(&link)) return std::move(*whole);
            LinkEdit& edit = std::get<LinkEdit>(link);
            shifts = std::move(edit.shifts);
            pos = edit.headers_end;
            // Where nothing after the headers changes, no page needs reading.
            const bool moves =
                std::ranges::any_of(shifts, [](const auto& s) { return s.second != 0; });
            if (!moves && LastLinkFrom(bytes, pos, shifts)) {
                layout.AddSource(pos, bytes.size());
                break;
            }
            continue;
        }
        const auto shift = shifts.find(page->serial());
        AddPage(bytes, *page, shift == shifts.end() ? 0 : shift->second, layout);
        pos = page->end();
    }
    return Changed(std::move(layout), std::move(lines));
}

bool IsOpus(SourceBytes& bytes) {
    ReadOnlyFdStream stream(bytes);
    stream.seek(28, TagLib::IOStream::Beginning);  // the first packet of the first page
    return stream.readBlock(8) == TagLib::ByteVector("OpusHead");
}

}  // namespace

std::uint32_t OggCrc(std::string_view page) {
    const std::uint32_t before = OggCrcUpdate(0, page.substr(0, kCrcAt));
    return OggCrcUpdate(OggCrcUpdate(before, std::string_view("\0\0\0\0", 4)),
                        page.substr(std::min(page.size(), kCrcAt + 4)));
}

TagEdit OggFormat::EditTags(SourceBytes& bytes, const TagSettings& settings) const {
    return EditOgg(bytes, settings);
}

NameTags OggFormat::TagsForName(SourceBytes& bytes) const {
    return IsOpus(bytes) ? TagLibNameTags<TagLib::Ogg::Opus::File>(bytes)
                         : TagLibNameTags<TagLib::Ogg::Vorbis::File>(bytes);
}

bool OggFormat::ReaderAccepts(SourceBytes& bytes) const {
    return IsOpus(bytes) ? TagLibAccepts<TagLib::Ogg::Opus::File>(bytes)
                         : TagLibAccepts<TagLib::Ogg::Vorbis::File>(bytes);
}

namespace {

// A stream's comment packets, of a codec's: what the copy's differs in, or "".
std::string CompareCommentPackets(const Codec& codec, std::string_view source,
                                  std::string_view copy, const TagSettings& settings) {
    return CompareVorbisComments(source.substr(codec.comment.size()),
                                 copy.substr(codec.comment.size()), settings.romanizer,
                                 settings.cover_side);
}

// Header packets: each the same as the source's but the comments, romanized.
std::string CompareHeaders(const std::vector<std::string>& source,
                           const std::vector<std::string>& copy, const TagSettings& settings) {
    if (source.size() != copy.size()) return "the headers";
    for (std::size_t k = 0; k < source.size(); ++k) {
        if (source[k] == copy[k]) continue;
        const auto codec = std::ranges::find_if(kCodecs, [&](const Codec& c) {
            return source[k].starts_with(c.comment) && copy[k].starts_with(c.comment);
        });
        if (k != 1 || codec == std::end(kCodecs)) return "the headers";
        const std::string what = CompareCommentPackets(*codec, source[k], copy[k], settings);
        if (!what.empty()) return what;
    }
    return "";
}

// Every stream of a file, each link of a chained one, every stream of a multiplexed one
// (which TagLib reads as one): every packet the source's, but for each comment header, whose
// comments are the source's romanized.
Result<Difference> CompareStreams(SourceBytes& source_bytes, SourceBytes& copy_bytes,
                                  const TagSettings& settings) {
    const auto source = ReadOggStreams(source_bytes);
    if (!source) return Error{source_bytes.error(), Error::Stage::kSource, {}};
    const auto copy = ReadOggStreams(copy_bytes);
    if (!copy) return Error{copy_bytes.error(), Error::Stage::kCopy, {}};
    if (source->size() != copy->size()) return Difference{"the number of streams", {}};
    for (std::size_t i = 0; i < source->size(); ++i) {
        const OggStreamPackets& a = (*source)[i];
        const OggStreamPackets& b = (*copy)[i];
        if (a.later != b.later || a.digest != b.digest) return Difference{"the audio", {}};
        const std::string what = CompareHeaders(a.headers, b.headers, settings);
        if (!what.empty()) return Difference{what, {}};
    }
    return Difference{};
}

}  // namespace

Result<Difference> OggFormat::ReadBack(SourceBytes& source_bytes, SourceBytes& copy_bytes,
                                       const TagSettings& settings) const {
    const std::optional<bool> multiplexed = StartsMultiplexed(source_bytes);
    if (!multiplexed) return Error{source_bytes.error(), Error::Stage::kSource, {}};
    if (!*multiplexed) {
        // One stream: its header pages, and its audio pages as their length and the last
        // one's position, where they lie alike in source and copy; else every page.
        const std::optional<OggHead> source = ReadOggHead(source_bytes);
        if (!source) return Error{source_bytes.error(), Error::Stage::kSource, {}};
        const std::optional<OggHead> copy = ReadOggHead(copy_bytes);
        if (!copy) return Error{copy_bytes.error(), Error::Stage::kCopy, {}};
        if (source->whole && copy->whole &&
            source_bytes.size() - source->end == copy_bytes.size() - copy->end) {
            if (source->last_granule != copy->last_granule) return Difference{"the audio", {}};
            return Difference{CompareHeaders(source->headers, copy->headers, settings), {}};
        }
    }
    return CompareStreams(source_bytes, copy_bytes, settings);
}

}  // namespace tavelin
