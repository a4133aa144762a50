/*
 * Runs a format's own edit and turns its outcome into the step's result, asking a second reader
 * before a file is called damaged.
 */
#include "formats/tag_format.h"

#include <utility>

namespace tavelin {

Result<TagEdit> TagFormat::Edit(SourceBytes& bytes, const TagSettings& settings) const {
    TagEdit edit = EditTags(bytes, settings);
    // Comes before any look at the edit, since a failed read hands the parser empty bytes that can
    // pass for damage.
    if (bytes.error() != 0) return Error{bytes.error(), Error::Stage::kSource, {}};
    // Memory stays bounded whatever a file claims its tags hold.
    if (bytes.too_large()) return KeptWhole(kTagsTooLarge);
    if (edit.kind != TagEdit::Kind::kDamaged) return edit;
    if (ReaderAccepts(bytes)) return KeptWhole(std::move(edit.reason));
    return Error{kErrorDamagedTags, Error::Stage::kCopy,
                 std::string(name()) + " tags not read (" + edit.reason + ")"};
}

}  // namespace tavelin
