/*
 * Keeps a playlist's bytes as they were read, beside a record of where each line lies and which
 * file it names. Entries are resolved to plain CP949 paths, which the caller matches with its
 * copies; the text is then written out again with only the matched entries replaced. The recorded
 * offsets join the two halves, so the text must not change in between.
 */
#include "conversion/playlists.h"

#include "os/file_io.h"
#include "os/files.h"
#include "text/cp949.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Larger than any playlist a player keeps.
constexpr std::size_t kLargestPlaylist = std::size_t{16} << 20;

bool EndsWithIgnoringCase(std::string_view name, std::string_view ascii_end) {
    return name.size() >= ascii_end.size() &&
           EqualsIgnoringAsciiCase(name.substr(name.size() - ascii_end.size()), ascii_end);
}

bool IsWholePath(std::string_view path) {
    return IsPathSeparator(path.empty() ? '\0' : path.front()) ||
           (kPathSeparator == '\\' && path.size() >= 2 && path[1] == ':');
}

// A path's names with each ".." taking away the name before it.
std::vector<std::string_view> NamesOf(std::string_view path) {
    std::vector<std::string_view> names;
    for (const std::string_view name : PathNames(path)) {
        // A ".." with no name left to take away is dropped, so "a/../../b" comes to "b".
        if (name != "..") {
            names.push_back(name);
        } else if (!names.empty()) {
            names.pop_back();
        }
    }
    return names;
}

}  // namespace

bool IsPlaylist(std::string_view file_name) {
    return EndsWithIgnoringCase(file_name, ".m3u") || EndsWithIgnoringCase(file_name, ".m3u8");
}

std::string PlainPath(const std::string& path) {
    const std::string whole = WholePath(path);
    std::string plain;
    std::size_t first = 0;
    // The drive is set aside before the names are worked out, so that no ".." can take it away.
    if (kPathSeparator == '\\' && whole.size() >= 2 && whole[1] == ':') {
        plain = whole.substr(0, 2);
        first = 2;
    }
    for (const std::string_view name : NamesOf(std::string_view(whole).substr(first))) {
        plain += kPathSeparator;
        plain += name;
    }
    return plain.empty() ? std::string(1, kPathSeparator) : plain;
}

std::string RelativePath(const std::string& from, const std::string& target) {
    const std::vector<std::string_view> a = NamesOf(from), b = NamesOf(target);
    // The target's last name is never counted as common: from /a/b to /a/b gives "../b", not
    // nothing. From /out/lists to /out/music/a.mp3 one name is shared, which gives
    // "../music/a.mp3".
    std::size_t common = 0;
    while (common < a.size() && common + 1 < b.size() && a[common] == b[common]) ++common;
    std::string relative;
    for (std::size_t i = common; i < a.size(); ++i) relative += "../";
    for (std::size_t i = common; i < b.size(); ++i) {
        relative += b[i];
        if (i + 1 < b.size()) relative += '/';
    }
    return relative;
}

Result<Playlist> Playlist::Read(const std::string& path) {
    Result<std::string> text = ReadWholeFile(path, kLargestPlaylist);
    if (!text) return text.error();
    Playlist playlist;
    playlist.text_ = std::move(*text);
    const std::string_view bytes = playlist.text_;
    bool valid = true;
    // Only the validity is wanted here. A .m3u of plain ASCII is valid too, so its rewritten
    // entries are put in UTF-8.
    Utf8ToUtf16(bytes, &valid);
    playlist.utf8_ = EndsWithIgnoringCase(path, ".m3u8") || valid;
    const std::string folder = FolderOfPath(path);
    // The mark is stepped over, not removed: the first entry is free of it, and the rewritten text
    // still begins with it.
    for (std::size_t start = bytes.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
         start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t length = end - start;
        // The "\r" is no part of the entry, so it outlives a replacement: "a.mp3\r\n" has length
        // 5, and the next line starts at 7.
        if (length > 0 && bytes[start + length - 1] == '\r') --length;
        Line line{start, length, {}, false};
        const std::string_view entry = bytes.substr(start, length);
        const bool names_file =
            !entry.empty() && entry.front() != '#' && entry.find("://") == std::string_view::npos;
        if (names_file) {
            std::string named = playlist.utf8_ ? Utf8ToCp949(entry, kCarried) : std::string(entry);
            // Only an entry with backslashes alone gets them back; a mixed one, or a bare file
            // name, is written with "/".
            line.backslashes =
                named.find('\\') != std::string::npos && named.find('/') == std::string::npos;
            // Going byte by byte splits no character: the second byte of a CP949 character is
            // never a slash or a backslash.
            for (char& c : named) {
                if (c == '/' || c == '\\') c = kPathSeparator;
            }
            line.named = PlainPath(IsWholePath(named) ? named : folder + kPathSeparator + named);
        }
        playlist.entries_.push_back(std::move(line));
        start = end + 1;
    }
    return playlist;
}

std::vector<std::string> Playlist::Named() const {
    std::vector<std::string> named;
    for (const Line& line : entries_) {
        if (!line.named.empty()) named.push_back(line.named);
    }
    return named;
}

std::string Playlist::Rewritten(const std::map<std::string, std::string>& copies,
                                const std::string& copy_folder, std::size_t& outside) const {
    std::string text;
    // The first byte of text_ not yet written out; it only moves forward, as the entries lie in
    // text order.
    std::size_t at = 0;
    outside = 0;
    for (const Line& line : entries_) {
        if (line.named.empty()) continue;
        const auto copy = copies.find(line.named);
        if (copy == copies.end()) {
            ++outside;
            // The old bytes of this entry go out with the next stretch copied.
            continue;
        }
        std::string relative = RelativePath(copy_folder, copy->second);
        if (line.backslashes) {
            for (char& c : relative) {
                if (c == '/') c = '\\';
            }
        }
        text.append(text_, at, line.start - at);
        text += utf8_ ? Cp949ToUtf8(relative) : relative;
        at = line.start + line.length;
    }
    text.append(text_, at, std::string::npos);
    return text;
}

}  // namespace tavelin
