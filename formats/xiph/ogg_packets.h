// The second reading of multiplexed Ogg files, whose streams TagLib reads as one: every stream's
// packets as the pages give them, read apart from the tag step's own page walk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/source_bytes.h"

namespace tavelin {

// One logical stream: its first packets whole (the headers), and of the rest (its audio) how
// many and a checksum over them, so that no file's audio is held in memory.
struct OggStreamPackets {
    std::vector<std::string> headers;  // its first three packets, or as many as it has
    std::uint64_t later = 0;           // packets after them
    std::uint64_t digest = 0;          // a hash over those, in order
};

// The streams of a file, in the order their first pages come (a chained file's later links
// after the first), pages whose checksum is wrong left out as readers leave them. Nothing
// when the file could not be read (bytes.error() says why).
std::optional<std::vector<OggStreamPackets>> ReadOggStreams(SourceBytes& bytes);

// A file's first stream as its first pages hold it, for a second reading that leaves its audio
// pages unread.
struct OggHead {
    bool whole = false;                // its header packets came whole, from right pages
    std::vector<std::string> headers;  // its first three packets
    std::uint64_t end = 0;             // where the page that completes them ends
    std::uint64_t last_granule = 0;    // of the file's last page
};
// Nothing when the file could not be read (bytes.error() says why).
std::optional<OggHead> ReadOggHead(SourceBytes& bytes);

// Whether a file starts with more than one stream. Nothing when it could not be read.
std::optional<bool> StartsMultiplexed(SourceBytes& bytes);

}  // namespace tavelin
