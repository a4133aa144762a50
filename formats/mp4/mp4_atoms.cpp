/*
 * Walks the nested atoms of an MP4 file and finds the chunk offsets in its movie atom. AtomAt
 * checks a single header against the end of what holds it; TopLevelAtoms steps through the file
 * with it, and Children through bytes already in memory. ChunkOffsetTables descends with Children
 * and Find to locate each track's tables, and OffsetsOf then reads their entries.
 */
#include "formats/mp4/mp4_atoms.h"

#include <algorithm>

#include "formats/byte_order.h"

namespace tavelin {
namespace {

constexpr std::size_t kFullAtomFields = 4;  // version and flags

bool AllZero(std::string_view bytes) {
    return std::ranges::all_of(bytes, [](char c) { return c == '\0'; });
}

}  // namespace

std::optional<Atom> AtomAt(std::string_view header_bytes, std::uint64_t pos, std::uint64_t end) {
    if (header_bytes.size() < kAtomHeaderSize || pos > end) return std::nullopt;
    Atom atom;
    atom.at = pos;
    atom.size = BigEndian(header_bytes, 0, 4);
    atom.type.assign(header_bytes.substr(4, 4));
    if (atom.size == 1) {
        if (header_bytes.size() < kLargeAtomHeaderSize) return std::nullopt;
        atom.size = BigEndian(header_bytes, kAtomHeaderSize, 8);
        atom.header = kLargeAtomHeaderSize;
    } else if (atom.size == 0) {
        // The size becomes the real one, and to_end remembers that the stored field is 0, so an
        // edit can leave that field alone.
        atom.size = end - pos;
        atom.to_end = true;
    }
    // Comparing with end - pos avoids overflow in pos + size. Refusing sizes below the header
    // means every accepted atom moves the callers' loops forward.
    if (atom.size < atom.header || atom.size > end - pos) return std::nullopt;
    return atom;
}

std::optional<AtomList> Children(std::string_view bytes, std::size_t begin, std::size_t end) {
    AtomList list;
    std::size_t pos = begin;
    while (pos < end) {
        const std::string_view header =
            bytes.substr(pos, std::min<std::size_t>(kLargeAtomHeaderSize, end - pos));
        // Tested before AtomAt, which refuses anything under 8 bytes; a short rest that is not all
        // zero therefore fails the whole list.
        if (end - pos < kAtomHeaderSize && AllZero(header)) break;
        const auto atom = AtomAt(header, pos, end);
        if (!atom) return std::nullopt;
        pos = static_cast<std::size_t>(atom->end());
        list.atoms.push_back(std::move(*atom));
    }
    list.rest_at = pos;
    return list;
}

// The first match wins; the pointer is good only while the vector lives unchanged.
const Atom* Find(const std::vector<Atom>& atoms, std::string_view type) {
    const auto it = std::ranges::find(atoms, type, &Atom::type);
    return it == atoms.end() ? nullptr : &*it;
}

std::optional<TopLevel> TopLevelAtoms(SourceBytes& bytes) {
    TopLevel top;
    std::uint64_t pos = 0;
    // The subtraction cannot wrap, as AtomAt accepts no atom ending past the file.
    while (bytes.size() - pos >= kAtomHeaderSize) {
        const auto atom = AtomAt(bytes.At(pos, kLargeAtomHeaderSize), pos, bytes.size());
        if (!atom) return std::nullopt;
        pos = atom->end();
        top.atoms.push_back(std::move(*atom));
    }
    top.end = pos;
    return top;
}

std::optional<std::vector<ChunkOffsets>> ChunkOffsetTables(std::string_view moov,
                                                           const Atom& root) {
    std::vector<ChunkOffsets> tables;
    const auto traks = Children(moov, root.body(), root.end());
    if (!traks) return std::nullopt;
    for (const Atom& trak : traks->atoms) {
        if (trak.type != "trak") continue;
        const Atom* atom = &trak;
        // Declared outside the loop because atom points into its vector, still needed after the
        // last step.
        std::optional<AtomList> level;
        for (const char* type : {"mdia", "minf", "stbl"}) {
            level = Children(moov, atom->body(), atom->end());
            if (!level) return std::nullopt;
            atom = Find(level->atoms, type);
            if (atom == nullptr) return std::nullopt;  // the track's media is somewhere unknown
        }
        const auto tables_here = Children(moov, atom->body(), atom->end());
        if (!tables_here) return std::nullopt;
        bool found = false;
        for (const Atom& table : tables_here->atoms) {
            if (table.type != "stco" && table.type != "co64") continue;
            const std::size_t width = table.type == "co64" ? 8 : 4;
            const std::size_t count_at = table.body() + kFullAtomFields;
            if (count_at + 4 > table.end()) return std::nullopt;
            const std::uint64_t count = BigEndian(moov, count_at, 4);
            // Dividing the room avoids overflow in count * width: a 28-byte stco with an 8-byte
            // header has 12 bytes for entries, so a count of 4 is refused.
            if ((table.end() - count_at - 4) / width < count) return std::nullopt;
            tables.push_back({count_at + 4, width, count});
            found = true;
        }
        // One track without a table fails the whole search, since its media could not be followed;
        // a movie without tracks gives an empty list.
        if (!found) return std::nullopt;
    }
    return tables;
}

// Expects a table from ChunkOffsetTables for the same moov, which has checked that the entries
// fit.
std::vector<std::uint64_t> OffsetsOf(std::string_view moov, const ChunkOffsets& table) {
    std::vector<std::uint64_t> offsets;
    offsets.reserve(static_cast<std::size_t>(table.count));
    for (std::uint64_t i = 0; i < table.count; ++i) {
        offsets.push_back(BigEndian(moov, table.entries_at + static_cast<std::size_t>(i) * table.width,
                                    table.width));
    }
    return offsets;
}

}  // namespace tavelin
