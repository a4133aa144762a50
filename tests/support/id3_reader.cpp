/*
 * Parses ID3v2 and ID3v1 tags out of a file's bytes held in a string. ReadId3v2 first undoes
 * unsynchronisation, then skips an extended header, and only then walks the frames, since their
 * sizes and positions refer to the bytes so restored. ReadId3v1 works from fixed offsets in the
 * last 128 bytes.
 */
#include "tests/support/id3_reader.h"

#include <algorithm>

namespace tavelin::test {
namespace {

std::uint32_t BigEndian(const std::string& s, std::size_t pos, int bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(bytes); ++i) {
        value = value << 8 | static_cast<unsigned char>(s[pos + i]);
    }
    return value;
}

// Seven bits count in each byte and the top bit is ignored: 00 00 02 01 gives 2 * 128 + 1 = 257.
std::uint32_t SyncSafeValue(const std::string& s, std::size_t pos) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 7 | (static_cast<unsigned char>(s[pos + i]) & 0x7F);
    return value;
}

std::string Trimmed(const std::string& field) { return field.substr(0, field.find('\0')); }

}  // namespace

// The first frame with that id, or null. The pointer goes into frames and is valid only while that
// vector is unchanged.
const Id3v2Frame* ParsedId3v2::Find(const std::string& id) const {
    const auto it =
        std::find_if(frames.begin(), frames.end(), [&](const Id3v2Frame& f) { return f.id == id; });
    return it == frames.end() ? nullptr : &*it;
}

int ParsedId3v2::Count(const std::string& id) const {
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [&](const Id3v2Frame& f) { return f.id == id; }));
}

// An unsynchronised tag's bytes with each zero that follows an FF taken out.
std::string Resynchronised(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // Only one zero goes for each FF, so FF 00 00 becomes FF 00.
        if (bytes[i] == '\xFF' && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
    }
    return out;
}

std::optional<ParsedId3v2> ReadId3v2(const std::string& bytes) {
    if (bytes.size() < 10 || bytes.compare(0, 3, "ID3") != 0) return std::nullopt;
    ParsedId3v2 tag;
    tag.version = bytes[3];
    tag.flags = static_cast<unsigned char>(bytes[5]);
    tag.size = 10 + SyncSafeValue(bytes, 6);
    std::string file = bytes.substr(0, 10);
    // substr stops at the end of the file, so a cut-off tag yields a shorter body while tag.size
    // keeps the header's figure.
    const std::string body = bytes.substr(10, tag.size - 10);
    file += (tag.flags & 0x80) && tag.version < 4 ? Resynchronised(body) : body;
    const std::size_t end = file.size();
    std::size_t start = 10;
    // A 2.3 extended header's size leaves out its own four bytes, hence the 4 added; the 2.4 size
    // below includes them.
    if ((tag.flags & 0x40) && tag.version == 3) start += 4 + BigEndian(file, 10, 4);
    if ((tag.flags & 0x40) && tag.version == 4) start += SyncSafeValue(file, 10);
    const std::size_t id_length = tag.version == 2 ? 3 : 4;
    const std::size_t header = tag.version == 2 ? 6 : 10;
    // A zero byte where an id should start is padding and ends the walk, as does a frame that
    // would run past the tag.
    for (std::size_t pos = start; pos + header <= end && file[pos] != '\0';) {
        const std::uint32_t size = tag.version == 2   ? BigEndian(file, pos + 3, 3)
                                   : tag.version == 4 ? SyncSafeValue(file, pos + 4)
                                                      : BigEndian(file, pos + 4, 4);
        if (pos + header + size > end) break;
        tag.frames.push_back({file.substr(pos, id_length), file.substr(pos + header, size)});
        pos += header + size;
    }
    return tag;
}

// Hops from header to header by the stated sizes: a first tag of size 20 puts the next header at
// byte 30.
int CountLeadingId3v2Tags(const std::string& file) {
    int count = 0;
    for (std::size_t pos = 0; pos + 10 <= file.size() && file.compare(pos, 3, "ID3") == 0;) {
        ++count;
        pos += 10 + SyncSafeValue(file, pos + 6);
    }
    return count;
}

std::optional<Id3v1Fields> ReadId3v1(const std::string& file) {
    if (file.size() < 128 || file.compare(file.size() - 128, 3, "TAG") != 0) return std::nullopt;
    const std::string tag = file.substr(file.size() - 128);
    Id3v1Fields f;
    f.title = Trimmed(tag.substr(3, 30));
    f.artist = Trimmed(tag.substr(33, 30));
    f.album = Trimmed(tag.substr(63, 30));
    f.year = Trimmed(tag.substr(93, 4));
    // A zero at 125 followed by a nonzero byte marks ID3v1.1, whose comment is 28 bytes long;
    // otherwise track stays 0.
    if (tag[125] == '\0' && tag[126] != '\0') {
        f.comment = Trimmed(tag.substr(97, 28));
        f.track = static_cast<unsigned char>(tag[126]);
    } else {
        f.comment = Trimmed(tag.substr(97, 30));
    }
    f.genre = static_cast<unsigned char>(tag[127]);
    return f;
}

}  // namespace tavelin::test
