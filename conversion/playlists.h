// Playlists (.m3u, .m3u8) whose entries name files of the run: their copies name the copies.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"

namespace tavelin {

// Whether a file of this name (CP949) is a playlist the run rewrites.
bool IsPlaylist(std::string_view file_name);

// A path made whole and plain: separators as the system has them, "." and ".." worked out.
std::string PlainPath(const std::string& path);

// The path of target (a plain path) as seen from the folder from (a plain path), "/" between
// names.
std::string RelativePath(const std::string& from, const std::string& target);

class Playlist {
  public:
    // The playlist at path (CP949, as the run found it): .m3u8 is UTF-8, .m3u UTF-8 where it
    // is valid UTF-8 and CP949 (the code page Korean Windows wrote it in) otherwise.
    static Result<Playlist> Read(const std::string& path);

    // The plain paths its entries name (URLs and comments are none).
    std::vector<std::string> Named() const;

    // Its bytes with each entry that names a key of copies (a source's plain path) written
    // as the path of that copy (a plain path) from copy_folder, with the separator the entry
    // used, in the playlist's encoding; every other byte as it was. outside: the entries that
    // named no key.
    std::string Rewritten(const std::map<std::string, std::string>& copies,
                          const std::string& copy_folder, std::size_t& outside) const;

  private:
    struct Line {
        std::size_t start = 0;  // of the entry's bytes in text_
        std::size_t length = 0;
        std::string named;  // the plain path; "" for a line that names no file
        bool backslashes = false;
    };

    std::string text_;
    bool utf8_ = true;
    std::vector<Line> entries_;
};

}  // namespace tavelin
