#include "formats/tag_format.h"

#include <utility>

namespace tavelin {

Result<TagEdit> TagFormat::Edit(const SourceFile& source, const TagSettings& settings) const {
    SourceBytes bytes(source);
    TagEdit edit = EditTags(bytes, settings);
    if (bytes.error() != 0) return Error{bytes.error(), Error::Stage::kSource, {}};
    // Memory stays bounded whatever a file claims its tags hold.
    if (bytes.too_large()) return KeptWhole(kTagsTooLarge);
    if (edit.kind != TagEdit::Kind::kDamaged) return edit;
    if (ReaderAccepts(source.fd())) return KeptWhole(std::move(edit.reason));
    return Error{kErrorDamagedTags, Error::Stage::kCopy,
                 std::string(name()) + " tags not read (" + edit.reason + ")"};
}

}  // namespace tavelin
