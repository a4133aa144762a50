// Ogg pages read back from raw bytes, independently of the program, to check what a copy
// holds: each page's numbers and whether its checksum is right, and the packets of a stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelin::test {

struct OggPage {
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    unsigned char flags = 0;
    bool checksum_right = false;
    std::string lacing;
    std::string data;
};

// The pages bytes hold, from the start, as far as they are whole pages.
std::vector<OggPage> ReadOggPages(const std::string& bytes);

// The packets of one stream's pages, in order; a packet left open at the end comes last.
std::vector<std::string> OggPackets(const std::vector<OggPage>& pages, std::uint32_t serial);

// The bytes with the checksum of the page that holds byte at made right again, as a tagger
// that wrote other bytes there would leave it (the page is not the file's last).
std::string WithChecksumRight(std::string bytes, std::size_t at);

}  // namespace tavelin::test
