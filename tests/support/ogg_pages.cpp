/*
 * Splits bytes into Ogg pages, joins the pages of one stream into packets, and recomputes a page's
 * checksum after its bytes were changed. ReadOggPages supplies the lacing values and data from
 * which OggPackets finds where packets end. Reading and repairing share the same CRC routine.
 */
#include "tests/support/ogg_pages.h"

#include <utility>

namespace tavelin::test {
namespace {

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// CRC-32, polynomial 0x04C11DB7, most significant bit first, as the Ogg format has it.
std::uint32_t Crc(const std::string& page) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // The checksum is computed with its own field, bytes 22 to 25, taken as zero.
        const auto byte = i >= 22 && i < 26 ? 0u : static_cast<unsigned char>(page[i]);
        crc ^= byte << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

}  // namespace

std::vector<OggPage> ReadOggPages(const std::string& bytes) {
    std::vector<OggPage> pages;
    for (std::size_t pos = 0; pos + 27 <= bytes.size() && bytes.compare(pos, 4, "OggS") == 0;) {
        const std::size_t segments = static_cast<unsigned char>(bytes[pos + 26]);
        if (pos + 27 + segments > bytes.size()) break;
        OggPage page;
        page.lacing = bytes.substr(pos + 27, segments);
        std::size_t length = 0;
        for (const char value : page.lacing) length += static_cast<unsigned char>(value);
        // Header, lacing table and data: lacing values 255 and 10 give 27 + 2 + 265 = 294 bytes.
        const std::size_t size = 27 + segments + length;
        if (pos + size > bytes.size()) break;
        page.flags = static_cast<unsigned char>(bytes[pos + 5]);
        page.serial = Le32(bytes, pos + 14);
        page.sequence = Le32(bytes, pos + 18);
        page.checksum_right = Crc(bytes.substr(pos, size)) == Le32(bytes, pos + 22);
        page.data = bytes.substr(pos + 27 + segments, length);
        pages.push_back(std::move(page));
        pos += size;
    }
    return pages;
}

std::vector<std::string> OggPackets(const std::vector<OggPage>& pages, std::uint32_t serial) {
    std::vector<std::string> packets;
    std::string packet;
    bool open = false;
    for (const OggPage& page : pages) {
        if (page.serial != serial) continue;
        std::size_t at = 0;
        for (const char value : page.lacing) {
            const auto length = static_cast<unsigned char>(value);
            packet.append(page.data, at, length);
            at += length;
            // A value of 255 means the packet goes on, perhaps in the stream's next page, so
            // packet and open outlive the page loop. A packet of exactly 255 bytes has the values
            // 255 and 0.
            open = length == 255;
            if (!open) packets.push_back(std::exchange(packet, {}));
        }
    }
    if (open) packets.push_back(packet);
    return packets;
}

std::string WithChecksumRight(std::string bytes, std::size_t at) {
    // The page's bounds are found by searching for OggS, not from its lacing, so at must lie past
    // the page's first byte and the data must not contain those four letters.
    const std::size_t page_at = bytes.rfind("OggS", at);
    const std::size_t page_end = bytes.find("OggS", at);
    const std::uint32_t crc = Crc(bytes.substr(page_at, page_end - page_at));
    for (std::size_t i = 0; i < 4; ++i) bytes[page_at + 22 + i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

}  // namespace tavelin::test
