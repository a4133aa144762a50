#include "tags/mp4/mp4_tags.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tags/byte_order.h"
#include "tags/id3/eight_bit_text.h"
#include "tags/xiph/vorbis_comment.h"
#include "platform/cp949.h"
#include "platform/utf8.h"

namespace tavelin {
namespace {

constexpr const char* kTagLine = "m4a tag %s : %s --> %s";
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kLargeHeaderSize = 16;
constexpr std::size_t kFullAtomFields = 4;  // version and flags
constexpr std::uint32_t kUtf8 = 1;          // the type of a data atom holding UTF-8 text
constexpr std::uint32_t kUtf16 = 2;         // big-endian UTF-16
constexpr std::size_t kDataFields = 8;      // a data atom's type and locale
constexpr std::uint64_t k32Bits = 0xFFFFFFFFu;

struct Atom {
    std::size_t at = 0;
    std::size_t header = kHeaderSize;
    std::uint64_t size = 0;
    std::string_view type;

    std::size_t end() const { return at + static_cast<std::size_t>(size); }
    std::size_t body() const { return at + header; }
};

// The atom whose header starts at pos, read from the header's own bytes; nothing when it is
// none (too short, or running past end).
std::optional<Atom> AtomAt(std::string_view header_bytes, std::size_t pos, std::uint64_t end) {
    if (header_bytes.size() < kHeaderSize) return std::nullopt;
    Atom atom;
    atom.at = pos;
    atom.size = BigEndian(header_bytes, 0, 4);
    atom.type = header_bytes.substr(4, 4);
    if (atom.size == 1) {
        if (header_bytes.size() < kLargeHeaderSize) return std::nullopt;
        atom.size = BigEndian(header_bytes, kHeaderSize, 8);
        atom.header = kLargeHeaderSize;
    } else if (atom.size == 0) {  // to the end of what holds it
        atom.size = end - pos;
    }
    if (atom.size < atom.header || atom.size > end - pos) return std::nullopt;
    return atom;
}

// The atoms in bytes[begin, end); nothing when they do not tile it.
std::optional<std::vector<Atom>> Children(std::string_view bytes, std::size_t begin,
                                          std::size_t end) {
    std::vector<Atom> atoms;
    for (std::size_t pos = begin; pos < end;) {
        const auto atom =
            AtomAt(bytes.substr(pos, std::min<std::size_t>(kLargeHeaderSize, end - pos)), pos, end);
        if (!atom) return std::nullopt;
        atoms.push_back(*atom);
        pos = atom->end();
    }
    return atoms;
}

const Atom* Find(const std::vector<Atom>& atoms, std::string_view type) {
    const auto it = std::ranges::find(atoms, type, &Atom::type);
    return it == atoms.end() ? nullptr : &*it;
}

bool IsFree(const Atom& atom) { return atom.type == "free" || atom.type == "skip"; }

// The name an item is logged under: its four characters, or for a free-form item its mean and
// name ("----:com.apple.iTunes:MOOD").
std::string ItemName(std::string_view moov, const Atom& item, const std::vector<Atom>& children) {
    if (item.type != "----") return Latin1ToCp949(item.type);
    std::string name = "----";
    for (const char* part : {"mean", "name"}) {
        const Atom* atom = Find(children, part);
        if (atom == nullptr || atom->size < atom->header + kFullAtomFields) continue;
        const std::size_t text = atom->body() + kFullAtomFields;
        name += ':';
        name += Utf8ToCp949(moov.substr(text, atom->end() - text), kCarried);
    }
    return name;
}

std::string Utf16BigEndianToUtf8(std::string_view bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(BigEndian(bytes, i, 2));
    }
    return Utf16ToUtf8(text);
}

std::string Utf8ToUtf16BigEndian(std::string_view utf8) {
    std::string bytes;
    for (const char16_t unit : Utf8ToUtf16(utf8)) AppendBigEndian(bytes, unit, 2);
    return bytes;
}

// An item with its text data romanized; every other child as it was.
std::optional<std::string> RomanizedItem(std::string_view moov, const Atom& item, unsigned style,
                                         ConversionLog& log) {
    const auto children = Children(moov, item.body(), item.end());
    if (!children) return std::nullopt;
    std::string body;
    for (const Atom& child : *children) {
        const std::size_t value_at = child.body() + kDataFields;
        if (child.type != "data" || child.size < child.header + kDataFields) {
            body += moov.substr(child.at, static_cast<std::size_t>(child.size));
            continue;
        }
        const auto type = static_cast<std::uint32_t>(BigEndian(moov, child.body(), 4) & 0xFFFFFF);
        if (type != kUtf8 && type != kUtf16) {
            body += moov.substr(child.at, static_cast<std::size_t>(child.size));
            continue;
        }
        const std::string_view stored = moov.substr(value_at, child.end() - value_at);
        const std::string utf8 = type == kUtf8 ? std::string(stored) : Utf16BigEndianToUtf8(stored);
        std::string shown;
        const std::string romanized = RomanizeUtf8(utf8, style, &shown);
        log.LogLine(kTagLine, ItemName(moov, item, *children).c_str(), shown.c_str(),
                    Utf8ToCp949(romanized, kCarried).c_str());
        const std::string value = type == kUtf8 ? romanized : Utf8ToUtf16BigEndian(romanized);
        AppendBigEndian(body, kHeaderSize + kDataFields + value.size(), 4);
        body += "data";
        body += moov.substr(child.body(), kDataFields);
        body += value;
    }
    std::string out;
    AppendBigEndian(out, kHeaderSize + body.size(), 4);
    out += item.type;
    return out + body;
}

// Where the entries of a chunk offset table lie in the movie atom: count of width bytes.
struct ChunkOffsets {
    std::size_t entries_at;
    std::size_t width;
    std::uint64_t count;
};

// The chunk offset tables of every track: stco (32 bits) and co64 (64 bits); nothing when one
// is damaged.
std::optional<std::vector<ChunkOffsets>> ChunkOffsetTables(std::string_view moov,
                                                           const Atom& root) {
    std::vector<ChunkOffsets> tables;
    const auto traks = Children(moov, root.body(), root.end());
    if (!traks) return std::nullopt;
    for (const Atom& trak : *traks) {
        if (trak.type != "trak") continue;
        const Atom* atom = &trak;
        std::optional<std::vector<Atom>> level;
        for (const char* type : {"mdia", "minf", "stbl"}) {
            level = Children(moov, atom->body(), atom->end());
            if (!level) return std::nullopt;
            atom = Find(*level, type);
            if (atom == nullptr) break;
        }
        if (atom == nullptr) continue;
        const auto tables_here = Children(moov, atom->body(), atom->end());
        if (!tables_here) return std::nullopt;
        for (const Atom& table : *tables_here) {
            if (table.type != "stco" && table.type != "co64") continue;
            const std::size_t width = table.type == "co64" ? 8 : 4;
            const std::size_t count_at = table.body() + kFullAtomFields;
            if (count_at + 4 > table.end()) return std::nullopt;
            const std::uint64_t count = BigEndian(moov, count_at, 4);
            if ((table.end() - count_at - 4) / width < count) return std::nullopt;
            tables.push_back({count_at + 4, width, count});
        }
    }
    return tables;
}

// Adds shift to every chunk offset at or after `from`, in a movie atom whose bytes after
// moved_from moved by moved_by; false when one would not fit.
bool ShiftChunkOffsets(std::string& moov, const std::vector<ChunkOffsets>& tables,
                       std::size_t moved_from, long moved_by, std::uint64_t from, long shift) {
    for (const ChunkOffsets& table : tables) {
        const std::size_t at = table.entries_at + (table.entries_at > moved_from ? moved_by : 0);
        for (std::uint64_t i = 0; i < table.count; ++i) {
            const std::size_t entry = at + static_cast<std::size_t>(i) * table.width;
            std::uint64_t offset = BigEndian(moov, entry, table.width);
            if (offset < from) continue;
            offset += static_cast<std::uint64_t>(shift);
            if (table.width == 4 && offset > k32Bits) return false;
            PutBigEndian(moov, entry, offset, table.width);
        }
    }
    return true;
}

std::uint64_t LargestChunkOffset(std::string_view moov, const std::vector<ChunkOffsets>& tables) {
    std::uint64_t largest = 0;
    for (const ChunkOffsets& table : tables) {
        for (std::uint64_t i = 0; i < table.count; ++i) {
            const std::size_t entry = table.entries_at + static_cast<std::size_t>(i) * table.width;
            largest = std::max(largest, BigEndian(moov, entry, table.width));
        }
    }
    return largest;
}

// Writes an atom's size anew where its header holds it.
void SetSize(std::string& bytes, const Atom& atom, std::uint64_t size) {
    if (atom.header == kLargeHeaderSize) {
        PutBigEndian(bytes, atom.at + kHeaderSize, size, 8);
    } else {
        PutBigEndian(bytes, atom.at, size, 4);
    }
}

std::string FreeAtom(std::size_t size) {
    std::string atom;
    AppendBigEndian(atom, size, 4);
    atom += "free";
    atom.append(size - kHeaderSize, '\0');
    return atom;
}

}  // namespace

std::optional<TagEdit> EditMp4Tags(const SourceFile& source, std::string& buffer, unsigned style,
                                   ConversionLog& log) {
    const std::uint64_t size = source.size();
    // The top level: where the movie atom lies, and what comes after it.
    std::vector<Atom> top;
    std::vector<std::string> top_types;  // the views of `top` point here
    std::string header;
    for (std::uint64_t pos = 0; pos < size;) {
        const auto bytes = source.Read(pos, kLargeHeaderSize, header);
        if (!bytes) return std::nullopt;
        const auto atom = AtomAt(*bytes, static_cast<std::size_t>(pos), size);
        if (!atom) return Damaged("an atom runs past the end of the file");
        top_types.emplace_back(atom->type);
        top.push_back(*atom);
        pos = atom->end();
    }
    for (std::size_t i = 0; i < top.size(); ++i) top[i].type = top_types[i];
    const auto moov_it = std::ranges::find(top, std::string_view("moov"), &Atom::type);
    if (moov_it == top.end()) return Damaged("no movie atom");
    const Atom moov_atom = *moov_it;
    const bool fragmented =
        std::ranges::find(top, std::string_view("moof"), &Atom::type) != top.end();

    const auto read = source.Read(moov_atom.at, static_cast<std::size_t>(moov_atom.size), buffer);
    if (!read) return std::nullopt;
    if (read->size() != moov_atom.size) return Damaged("its movie atom is cut short");
    const std::string_view moov = *read;
    Atom root = moov_atom;  // the movie atom within moov
    root.at = 0;

    // moov > udta > meta > ilst: the path to the items, outermost first.
    std::vector<Atom> path{root};
    std::vector<std::vector<Atom>> siblings;  // the children of each atom on the path
    for (const char* type : {"udta", "meta", "ilst"}) {
        const Atom& parent = path.back();
        std::size_t begin = parent.body();
        // meta is a full atom as iTunes writes it; QuickTime's has no version and flags.
        if (parent.type == "meta" && BigEndian(moov, begin, kFullAtomFields) == 0) {
            begin += kFullAtomFields;
        }
        const auto children = Children(moov, begin, parent.end());
        if (!children) return Damaged("the atoms of its tags do not fit together");
        const Atom* child = Find(*children, type);
        if (child == nullptr) return Unchanged();
        siblings.push_back(*children);
        path.push_back(*child);
    }
    const Atom& ilst = path.back();
    const auto items = Children(moov, ilst.body(), ilst.end());
    if (!items) return Damaged("its items do not fit together");

    std::string new_ilst(moov.substr(ilst.at, ilst.header));
    for (const Atom& item : *items) {
        const auto romanized = RomanizedItem(moov, item, style, log);
        if (!romanized) return Damaged("an item's atoms do not fit together");
        new_ilst += *romanized;
    }
    SetSize(new_ilst, Atom{0, ilst.header, 0, {}}, new_ilst.size());
    const long change = static_cast<long>(new_ilst.size()) - static_cast<long>(ilst.size);

    const auto tables = ChunkOffsetTables(moov, root);
    if (!tables) return Damaged("its chunk offset tables are damaged");
    // Media data after the movie atom moves with every byte it grows by.
    const bool data_after = LargestChunkOffset(moov, *tables) >= moov_atom.end() || fragmented;

    std::string new_moov;
    new_moov.reserve(moov.size() + (change > 0 ? static_cast<std::size_t>(change) : 0));
    new_moov.append(moov.substr(0, ilst.at));
    new_moov += new_ilst;
    std::size_t absorbed_in = path.size();  // the depth whose atom keeps its size
    std::optional<Atom> top_free;
    if (data_after && change != 0) {
        // A free atom after the items, within meta, udta or moov, takes up the change.
        for (std::size_t depth = path.size() - 1; depth-- > 0 && absorbed_in == path.size();) {
            for (const Atom& atom : siblings[depth]) {
                if (atom.at <= path[depth + 1].at || !IsFree(atom)) continue;
                const long left = static_cast<long>(atom.size) - change;
                if (left != 0 && left < static_cast<long>(kHeaderSize)) continue;
                new_moov.append(moov.substr(ilst.end(), atom.at - ilst.end()));
                if (left > 0) new_moov += FreeAtom(static_cast<std::size_t>(left));
                new_moov.append(moov.substr(atom.end()));
                absorbed_in = depth;
                break;
            }
        }
        // Or one that follows the movie atom.
        if (absorbed_in == path.size() && moov_it + 1 != top.end() && IsFree(*(moov_it + 1))) {
            const long left = static_cast<long>((moov_it + 1)->size) - change;
            if (left == 0 || left >= static_cast<long>(kHeaderSize)) top_free = *(moov_it + 1);
        }
        // Or, where the items shrink, a free atom of their own.
        if (absorbed_in == path.size() && !top_free && change <= -static_cast<long>(kHeaderSize)) {
            new_moov += FreeAtom(static_cast<std::size_t>(-change));
            new_moov.append(moov.substr(ilst.end()));
            absorbed_in = path.size() - 2;  // meta keeps its size
        }
    }
    if (absorbed_in == path.size()) new_moov.append(moov.substr(ilst.end()));
    // Every atom on the path below the one that took up the change grows with it.
    for (std::size_t depth = absorbed_in == path.size() ? 0 : absorbed_in + 1;
         depth + 1 < path.size(); ++depth) {
        SetSize(new_moov, path[depth], path[depth].size + static_cast<std::uint64_t>(change));
    }
    if (data_after && change != 0 && absorbed_in == path.size() && !top_free) {
        if (fragmented) return KeptWhole("a fragmented movie whose media data would move");
        if (!ShiftChunkOffsets(new_moov, *tables, ilst.at, change, moov_atom.end(), change)) {
            return KeptWhole("its chunk offsets would not fit their tables");
        }
    }

    // A free atom after the movie atom that took up the change keeps what is left of it.
    std::string free_left;
    if (top_free && static_cast<long>(top_free->size) > change) {
        free_left = FreeAtom(static_cast<std::size_t>(static_cast<long>(top_free->size) - change));
    }
    TagEdit edit;
    edit.kind = TagEdit::Kind::kChanged;
    const bool moov_first = std::ranges::none_of(
        top, [&](const Atom& atom) { return atom.type == "mdat" && atom.at < moov_atom.at; });
    if (moov_first) {
        // Small atoms before the movie atom, in memory; the media data copied as it is.
        const auto before = source.Read(0, moov_atom.at, header);
        if (!before) return std::nullopt;
        edit.head.assign(*before);
        edit.head += new_moov;
        edit.head += free_left;
        edit.from = top_free ? top_free->end() : moov_atom.end();
        edit.to = size;
    } else {
        // The movie atom after the media data: what follows it, in memory.
        const auto after =
            source.Read(moov_atom.end(), static_cast<std::size_t>(size - moov_atom.end()), header);
        if (!after) return std::nullopt;
        edit.from = 0;
        edit.to = moov_atom.at;
        edit.tail = new_moov;
        edit.tail += free_left;
        edit.tail += after->substr(top_free ? static_cast<std::size_t>(top_free->size) : 0);
    }
    return edit;
}

}  // namespace tavelin
