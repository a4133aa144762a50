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
        kChanged,    // the copy as `layout` says, its tag texts romanized
        kUnchanged,  // nothing to romanize: the copy is the source as it is
        kKeptWhole,  // the tags cannot be changed without loss: the copy is the source as it is
        kDamaged,    // the file is cut short or is not what its name says: no copy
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
