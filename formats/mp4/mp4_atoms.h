// The atoms (boxes) an MP4 file is made of, as the tag step and its second reading find them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/source_bytes.h"

namespace tavelin {

inline constexpr std::size_t kAtomHeaderSize = 8;
inline constexpr std::size_t kLargeAtomHeaderSize = 16;

struct Atom {
    std::uint64_t at = 0;  // where its header starts, in what it was read from
    std::size_t header = kAtomHeaderSize;
    std::uint64_t size = 0;
    std::string type;
    bool to_end = false;  // its size field is 0: it runs to the end of what holds it

    std::uint64_t end() const { return at + size; }
    std::uint64_t body() const { return at + header; }
};

// The atom whose header bytes are given, placed at pos in something that ends at end; nothing
// when they hold none (too short, or an atom running past end).
std::optional<Atom> AtomAt(std::string_view header_bytes, std::uint64_t pos, std::uint64_t end);

// The atoms that tile bytes[begin, end). A rest too short for an atom is allowed when it is
// zero bytes, as QuickTime ends a list of user data with a 32-bit zero; rest_at tells where
// it starts. Nothing when they do not tile it so.
struct AtomList {
    std::vector<Atom> atoms;
    std::size_t rest_at = 0;
};
std::optional<AtomList> Children(std::string_view bytes, std::size_t begin, std::size_t end);

const Atom* Find(const std::vector<Atom>& atoms, std::string_view type);

// The top-level atoms of a file and where they end; a rest too short for an atom (a few
// bytes some programs leave after the last one) is left out. Nothing when an atom runs past
// the end of the file, or a read failed (see bytes.error()).
struct TopLevel {
    std::vector<Atom> atoms;
    std::uint64_t end = 0;
};
std::optional<TopLevel> TopLevelAtoms(SourceBytes& bytes);

// Where the entries of a chunk offset table lie in the movie atom: count of width bytes.
struct ChunkOffsets {
    std::size_t entries_at;
    std::size_t width;
    std::uint64_t count;
};

// The chunk offset tables (stco, 32 bits, and co64, 64 bits) of every track of a movie atom
// held in moov, whose own atom is `root` (at 0); nothing when the table of a track cannot be
// found or is damaged.
std::optional<std::vector<ChunkOffsets>> ChunkOffsetTables(std::string_view moov,
                                                           const Atom& root);

// The offsets a table holds, in order.
std::vector<std::uint64_t> OffsetsOf(std::string_view moov, const ChunkOffsets& table);

}  // namespace tavelin
