#include "formats/mp4/mp4_tags.h"

#include "formats/cover_image.h"
#include "formats/name_fields.h"

#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include "text/cp949.h"
#include "text/utf8.h"
#include "formats/byte_order.h"
#include "text/korean_or_western.h"
#include "formats/mp4/mp4_atoms.h"
#include "formats/read_back.h"
#include "formats/source_patches.h"
#include "formats/tag_text.h"

namespace tavelin {
namespace {

constexpr std::size_t kFullAtomFields = 4;  // version and flags
constexpr std::uint32_t kUtf8 = 1;          // the type of a data atom holding UTF-8 text
constexpr std::uint32_t kUtf16 = 2;         // big-endian UTF-16
constexpr std::uint32_t kJpeg = 13;         // a cover's data
constexpr std::uint32_t kPng = 14;
constexpr std::size_t kDataFields = 8;      // a data atom's type and locale
constexpr std::uint64_t k32Bits = 0xFFFFFFFFu;
// How many bytes of each chunk the second reading compares.
constexpr std::size_t kChunkStart = 8;

bool IsFree(const Atom& atom) { return atom.type == "free" || atom.type == "skip"; }

// The name an item is logged under: its four characters, or for a free-form item its mean and
// name ("----:com.apple.iTunes:MOOD").
std::string ItemName(std::string_view moov, const Atom& item, const std::vector<Atom>& children) {
    if (item.type != "----") return Latin1ToCp949(item.type);
    std::string name = "----";
    for (const char* part : {"mean", "name"}) {
        const Atom* atom = Find(children, part);
        if (atom == nullptr || atom->size < atom->header + kFullAtomFields) continue;
        const std::uint64_t text = atom->body() + kFullAtomFields;
        name += ':';
        name += Utf8ToCp949(moov.substr(text, atom->end() - text), kCarried);
    }
    return name;
}

std::u16string FromUtf16BigEndian(std::string_view bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(BigEndian(bytes, i, 2));
    }
    return text;
}

std::string ToUtf16BigEndian(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) AppendBigEndian(bytes, unit, 2);
    return bytes;
}

// An item with its text data romanized (and with cover_side, a cover made small for a device),
// every other child as it was; "" for an item with nothing to change, which stays as it is.
// Nothing when its atoms do not fit together.
std::optional<std::string> RomanizedItem(std::string_view moov, const Atom& item,
                                         const Romanizer& romanizer,
                                         std::vector<std::string>& lines, int cover_side) {
    const auto children = Children(moov, item.body(), item.end());
    if (!children) return std::nullopt;
    std::string body;
    bool rewritten = false;
    for (const Atom& child : children->atoms) {
        const std::uint64_t value_at = child.body() + kDataFields;
        const std::string_view stored_child = moov.substr(child.at, child.size);
        if (child.type != "data" || child.size < child.header + kDataFields) {
            body += stored_child;
            continue;
        }
        const auto type = static_cast<std::uint32_t>(BigEndian(moov, child.body(), 4) & 0xFFFFFF);
        // A cover, made small for a device: a JPEG data atom of its own locale.
        if (cover_side > 0 && item.type == "covr" && (type == kJpeg || type == kPng)) {
            DeviceCover cover =
                CoverForDevice(moov.substr(value_at, child.end() - value_at), cover_side);
            if (!cover.what.empty()) lines.push_back("m4a cover: " + cover.what);
            if (cover.jpeg) {
                rewritten = true;
                AppendBigEndian(body, kAtomHeaderSize + kDataFields + cover.jpeg->size(), 4);
                body += "data";
                AppendBigEndian(body, kJpeg, 4);
                body += moov.substr(child.body() + 4, kDataFields - 4);
                body += *cover.jpeg;
                continue;
            }
        }
        if (type != kUtf8 && type != kUtf16) {
            body += stored_child;
            continue;
        }
        rewritten = true;
        const std::string_view stored = moov.substr(value_at, child.end() - value_at);
        std::string shown;
        std::string value;
        std::string romanized_shown;
        if (type == kUtf8) {
            value = romanizer.Utf8(stored, &shown);
            romanized_shown = Utf8ToCp949(value, kCarried);
        } else {
            const std::u16string romanized =
                romanizer.Utf16(FromUtf16BigEndian(stored), &shown);
            romanized_shown = Utf16ToCp949(romanized, kCarried);
            value = ToUtf16BigEndian(romanized);
            if (stored.size() % 2 != 0) value += stored.back();  // an odd byte stays
        }
        lines.push_back(
            TagLine("m4a", ItemName(moov, item, children->atoms), shown, romanized_shown));
        AppendBigEndian(body, kAtomHeaderSize + kDataFields + value.size(), 4);
        body += "data";
        body += moov.substr(child.body(), kDataFields);
        body += value;
    }
    if (!rewritten) return std::string();
    body += moov.substr(children->rest_at, item.end() - children->rest_at);
    std::string out;
    out.reserve(kAtomHeaderSize + body.size());
    AppendBigEndian(out, kAtomHeaderSize + body.size(), 4);
    out += item.type;
    out += body;
    return out;
}

// An atom's size field at its place in the file, with a new size.
void PatchSize(SourcePatches& patches, std::uint64_t base, const Atom& atom, std::uint64_t size) {
    const bool large = atom.header == kLargeAtomHeaderSize;
    const std::uint64_t field_at = base + atom.at + (large ? kAtomHeaderSize : 0);
    std::string field;
    AppendBigEndian(field, size, large ? 8 : 4);
    const std::uint64_t field_end = field_at + field.size();
    patches.Replace(field_at, field_end, std::move(field));
}

std::string FreeAtom(std::size_t size) {
    std::string atom;
    AppendBigEndian(atom, size, 4);
    atom += "free";
    atom.append(size - kAtomHeaderSize, '\0');
    return atom;
}

// Whether a free atom can take up a change and still be one (or be gone).
bool Absorbs(const Atom& free, long change) {
    const long left = static_cast<long>(free.size) - change;
    return IsFree(free) && free.header == kAtomHeaderSize &&
           (left == 0 || left >= static_cast<long>(kAtomHeaderSize));
}

// The free atom at file position at, grown or shrunk by -change: a new header, then whatever
// it held.
void PatchFree(SourcePatches& patches, std::uint64_t at, const Atom& free, long change) {
    const long left = static_cast<long>(free.size) - change;
    if (left == 0) {
        patches.Replace(at, at + free.size, {});
        return;
    }
    std::string header;
    AppendBigEndian(header, static_cast<std::uint64_t>(left), 4);
    header += free.type;
    if (change >= 0) {
        patches.Replace(at, at + kAtomHeaderSize + static_cast<std::uint64_t>(change), header);
    } else {
        patches.Replace(at, at + kAtomHeaderSize,
                        header + std::string(static_cast<std::size_t>(-change), '\0'));
    }
}

// The movie atom's bytes and its atom, read whole; nothing with a reason when it cannot be.
struct Movie {
    std::string bytes;
    Atom atom;  // where it lies in the file
    Atom root;  // the same within bytes (at 0)
    bool fragmented = false;
    std::optional<Atom> following;  // the top-level atom after it, for the room it may give
};
std::variant<Movie, TagEdit> ReadMovie(SourceBytes& bytes) {
    const auto top = TopLevelAtoms(bytes);
    if (!top) return Damaged("an atom runs past the end of the file");
    const Atom* moov = Find(top->atoms, "moov");
    if (moov == nullptr) return Damaged("no movie atom");
    if (moov->size > kTagDataLimit) return KeptWhole(kTagsTooLarge);
    Movie movie;
    movie.bytes.assign(bytes.At(moov->at, static_cast<std::size_t>(moov->size)));
    if (movie.bytes.size() != moov->size) return Damaged("its movie atom is cut short");
    movie.atom = *moov;
    movie.root = *moov;
    movie.root.at = 0;
    movie.fragmented = Find(top->atoms, "moof") != nullptr;
    const auto next = std::ranges::find(top->atoms, moov->at, &Atom::at) + 1;
    if (next != top->atoms.end()) movie.following = *next;
    return movie;
}

TagEdit EditMp4(SourceBytes& bytes, const Romanizer& romanizer, int cover_side) {
    auto read = ReadMovie(bytes);
    if (TagEdit* whole = std::get_if<TagEdit>(&read)) return std::move(*whole);
    const Movie& movie = std::get<Movie>(read);
    const std::string_view moov = movie.bytes;

    // moov > udta > meta > ilst: the path to the items, outermost first.
    std::vector<Atom> path{movie.root};
    std::vector<std::vector<Atom>> siblings;  // the children of each atom on the path
    for (const char* type : {"udta", "meta", "ilst"}) {
        const Atom& parent = path.back();
        std::uint64_t begin = parent.body();
        // meta is a full atom as iTunes writes it; QuickTime's has no version and flags.
        if (parent.type == "meta" && parent.end() - begin >= kFullAtomFields &&
            BigEndian(moov, begin, kFullAtomFields) == 0) {
            begin += kFullAtomFields;
        }
        auto children = Children(moov, begin, parent.end());
        if (!children) return Damaged("the atoms of its tags do not fit together");
        const Atom* child = Find(children->atoms, type);
        if (child == nullptr) return Unchanged();
        path.push_back(*child);
        siblings.push_back(std::move(children->atoms));
    }
    const Atom& ilst = path.back();
    const auto items = Children(moov, ilst.body(), ilst.end());
    if (!items) return Damaged("its items do not fit together");

    // Only the items with texts are written anew; the rest of the file, pictures too, is
    // copied from the source.
    std::vector<std::string> lines;
    std::vector<std::pair<const Atom*, std::string>> romanized_items;
    long change = 0;
    for (const Atom& item : items->atoms) {
        std::optional<std::string> romanized =
            RomanizedItem(moov, item, FieldRomanizer(romanizer, item.type), lines, cover_side);
        if (!romanized) return Damaged("an item's atoms do not fit together");
        if (romanized->empty()) continue;
        change += static_cast<long>(romanized->size()) - static_cast<long>(item.size);
        romanized_items.emplace_back(&item, std::move(*romanized));
    }

    const std::uint64_t base = movie.atom.at;  // where the movie atom's bytes lie in the file
    SourcePatches patches;
    for (auto& [item, romanized] : romanized_items) {
        patches.Replace(base + item->at, base + item->end(), std::move(romanized));
    }
    if (change == 0) return Changed(patches.Layout(bytes.size()), std::move(lines));
    const auto tables = ChunkOffsetTables(moov, movie.root);
    if (!tables) return KeptWhole("the chunk offsets of its tracks cannot all be found");
    std::vector<std::uint64_t> offsets;
    for (const ChunkOffsets& table : *tables) {
        const std::vector<std::uint64_t> these = OffsetsOf(moov, table);
        offsets.insert(offsets.end(), these.begin(), these.end());
    }
    // Every byte after the items moves with the change, but for what a free atom takes up.
    const std::uint64_t moved_from = base + ilst.end();
    const auto media_in = [&](std::uint64_t from, std::uint64_t to) {
        return std::ranges::any_of(offsets, [&](std::uint64_t o) { return o >= from && o < to; });
    };
    const bool media_after =
        movie.fragmented || media_in(moved_from, std::numeric_limits<std::uint64_t>::max());

    // The path's atoms from this depth on grow with the change.
    std::size_t grows_from = 0;
    bool taken_up = false;
    if (media_after) {
        // A free atom after the items, within meta, udta or moov, that holds no media.
        for (std::size_t depth = path.size() - 1; depth-- > 0 && !taken_up;) {
            for (const Atom& atom : siblings[depth]) {
                if (atom.at <= path[depth + 1].at || !Absorbs(atom, change) ||
                    media_in(moved_from, base + atom.end())) {
                    continue;
                }
                PatchFree(patches, base + atom.at, atom, change);
                grows_from = depth + 1;
                taken_up = true;
                break;
            }
        }
        // Or one that follows the movie atom.
        if (!taken_up && movie.following && Absorbs(*movie.following, change) &&
            !media_in(moved_from, movie.following->end())) {
            PatchFree(patches, movie.following->at, *movie.following, change);
            taken_up = true;
        }
        // Or, where the items shrink, a free atom of their own after them.
        if (!taken_up && change <= -static_cast<long>(kAtomHeaderSize)) {
            patches.Replace(base + ilst.end(), base + ilst.end(),
                            FreeAtom(static_cast<std::size_t>(-change)));
            grows_from = path.size() - 1;
            taken_up = true;
        }
    }
    if (media_after && !taken_up) {
        // The media after the items moves, and its offsets with it.
        if (movie.fragmented) return KeptWhole("a fragmented movie whose media data would move");
        for (const ChunkOffsets& table : *tables) {
            std::string entries;
            for (std::uint64_t offset : OffsetsOf(moov, table)) {
                if (offset >= moved_from) offset += static_cast<std::uint64_t>(change);
                if (table.width == 4 && offset > k32Bits) {
                    return KeptWhole("its chunk offsets would not fit their tables");
                }
                AppendBigEndian(entries, offset, table.width);
            }
            const std::uint64_t at = base + table.entries_at;
            const std::uint64_t end = at + entries.size();
            patches.Replace(at, end, std::move(entries));
        }
    }
    // The items' own atom always takes the change; those around it unless a free atom did.
    for (std::size_t depth = grows_from; depth < path.size(); ++depth) {
        if (!path[depth].to_end) {
            PatchSize(patches, base, path[depth], path[depth].size + static_cast<std::uint64_t>(change));
        }
    }
    return Changed(patches.Layout(bytes.size()), std::move(lines));
}

// Each table's chunk offsets, as the file holds them; nothing when they cannot be found or a
// read failed (unread: its errno, else 0).
std::optional<std::vector<std::vector<std::uint64_t>>> ChunkOffsetsOf(SourceBytes& bytes,
                                                                      int& unread) {
    auto read = ReadMovie(bytes);
    unread = bytes.error();
    const Movie* movie = std::get_if<Movie>(&read);
    if (movie == nullptr) return std::nullopt;
    const auto tables = ChunkOffsetTables(movie->bytes, movie->root);
    if (!tables) return std::nullopt;
    std::vector<std::vector<std::uint64_t>> offsets;
    for (const ChunkOffsets& table : *tables) offsets.push_back(OffsetsOf(movie->bytes, table));
    return offsets;
}

// Whether the copy's chunk offsets lead to the same media as the source's: the first bytes of
// each chunk compared. "" when they do.
Result<std::string> CompareChunks(SourceBytes& source_bytes, SourceBytes& copy_bytes) {
    int unread = 0;
    const auto source = ChunkOffsetsOf(source_bytes, unread);
    if (unread != 0) return Error{unread, Error::Stage::kSource, {}};
    const auto copy = ChunkOffsetsOf(copy_bytes, unread);
    if (unread != 0) return Error{unread, Error::Stage::kCopy, {}};
    if (!source) return "";  // nothing to follow: the edit moved no media then
    if (!copy || copy->size() != source->size()) return "the chunk offset tables";
    for (std::size_t t = 0; t < source->size(); ++t) {
        if ((*copy)[t].size() != (*source)[t].size()) return "the chunk offset tables";
        for (std::size_t i = 0; i < (*source)[t].size(); ++i) {
            const std::string start(source_bytes.At((*source)[t][i], kChunkStart));
            const bool same = copy_bytes.At((*copy)[t][i], kChunkStart) == start;
            // Only bytes read and compared tell a difference: a failed read fails the reading.
            if (source_bytes.error() != 0)
                return Error{source_bytes.error(), Error::Stage::kSource, {}};
            if (copy_bytes.error() != 0) return Error{copy_bytes.error(), Error::Stage::kCopy, {}};
            if (!same) return "the media data";
        }
    }
    return "";
}

// An item's texts, pictures and binary data. Its numbers are compared through TagLib's
// properties: an item keeps them in a union that only the accessor of its own kind reads.
bool SameItem(const TagLib::MP4::Item& source, const TagLib::MP4::Item& copy,
              const Romanizer& romanizer, int cover_side) {
    const TagLib::MP4::CoverArtList covers = source.toCoverArtList();
    const TagLib::MP4::CoverArtList copied = copy.toCoverArtList();
    if (covers.size() != copied.size()) return false;
    bool made_small = false;  // a cover made small for a device, in JPEG
    for (auto i = covers.begin(), j = copied.begin(); i != covers.end(); ++i, ++j) {
        if (i->format() == j->format() && i->data() == j->data()) continue;
        const TagLib::ByteVector before = i->data();
        const TagLib::ByteVector after = j->data();
        if (cover_side == 0 || j->format() != TagLib::MP4::CoverArt::JPEG ||
            !IsSmallCoverOf(BytesOf(before), BytesOf(after), cover_side)) {
            return false;
        }
        made_small = true;
    }
    return copy.toStringList() == Romanized(source.toStringList(), romanizer) &&
           source.toByteVectorList() == copy.toByteVectorList() &&
           (made_small || source.atomDataType() == copy.atomDataType());
}

// The properties' values, the source's romanized; items they cannot show are compared apart.
bool SameProperties(const TagLib::PropertyMap& source, const TagLib::PropertyMap& copy,
                    const Romanizer& romanizer) {
    if (source.size() != copy.size()) return false;
    for (const auto& [name, values] : source) {
        // The properties of the items that hold names.
        const bool names = name == "ARTIST" || name == "ALBUMARTIST" || name == "COMPOSER";
        if (!copy.contains(name) ||
            copy[name] != Romanized(values, names ? romanizer.ForNames() : romanizer)) {
            return false;
        }
    }
    return true;
}

std::string CompareItems(TagLib::MP4::Tag* source, TagLib::MP4::Tag* copy,
                         const Romanizer& romanizer, int cover_side) {
    if (source == nullptr || copy == nullptr) return source == copy ? "" : "the items";
    const TagLib::MP4::ItemMap& items = source->itemMap();
    if (items.size() != copy->itemMap().size()) return "the number of items";
    for (const auto& [name, item] : items) {
        if (!copy->contains(name) ||
            !SameItem(item, copy->item(name), FieldRomanizer(romanizer, name.to8Bit(false)),
                      cover_side)) {
            return "the item " + name.to8Bit(true);
        }
    }
    if (!SameProperties(source->properties(), copy->properties(), romanizer)) return "the properties";
    return "";
}

}  // namespace

TagEdit Mp4Format::EditTags(SourceBytes& bytes, const TagSettings& settings) const {
    return EditMp4(bytes, settings.romanizer, settings.cover_side);
}

NameTags Mp4Format::TagsForName(SourceBytes& bytes) const {
    return TagLibNameTags<TagLib::MP4::File>(bytes);
}

bool Mp4Format::ReaderAccepts(SourceBytes& bytes) const {
    return TagLibAccepts<TagLib::MP4::File>(bytes);
}

Result<Difference> Mp4Format::ReadBack(SourceBytes& source_bytes, SourceBytes& copy_bytes,
                                       const TagSettings& settings) const {
    const auto items = ReadBothWithAudio<TagLib::MP4::File>(
        source_bytes, copy_bytes, [&](auto& source, auto& copy) {
            return CompareItems(source.tag(), copy.tag(), settings.romanizer, settings.cover_side);
        });
    if (!items || !items->what.empty()) return items;
    const Result<std::string> chunks = CompareChunks(source_bytes, copy_bytes);
    if (!chunks) return chunks.error();
    return AsDifference(*chunks);
}

}  // namespace tavelin
