// What the tag step makes of a file, worked out in memory: the copy is the source's own bytes
// with some of them replaced.
#pragma once

#include <string>
#include <vector>

#include "os/files.h"
#include "copy/copy.h"

namespace tavelin {

struct TagEdit {
    enum class Kind {
        kChanged,    // the copy as `layout` says: the source's bytes with its tags rewritten
                     // (their Korean texts romanized, an MP3's ID3v1 and ID3v2 tags made
                     // from each other), which may come to the source as it is
        kUnchanged,  // no tags to romanize (no comment block, no metadata atom): the copy is
                     // the source as it is
        kKeptWhole,  // the tags cannot be changed without loss: the copy is the source as it is
        kDamaged,    // the file is cut short or is not what its name says: no copy (the
                     // step's own; see TagFormat::Edit)
    };
    Kind kind = Kind::kDamaged;
    CopyLayout layout;
    std::string reason;  // kKeptWhole and kDamaged: why, in a few words
    // kChanged: one line a text, "<format> tag FIELD : <text> --> <romanized>" (CP949), for
    // the log once the copy stands.
    std::vector<std::string> lines;
    // Without the Unicode-tags switch, the copy keeps UTF-16 or UTF-8 texts in Korean.
    bool kept_unicode_korean = false;
};

TagEdit Damaged(std::string reason);
TagEdit KeptWhole(std::string reason);
TagEdit Unchanged();
TagEdit Changed(CopyLayout layout, std::vector<std::string> lines);

}  // namespace tavelin
