#include "formats/tag_step.h"

#include <cerrno>
#include <utility>

namespace tavelin {

std::optional<TagEdit> TagStep::Edit(const SourceFile& source, const TagSettings& settings) const {
    SourceBytes bytes(source);
    TagEdit edit = EditTags(bytes, settings);
    if (bytes.error() != 0) {
        errno = bytes.error();
        return std::nullopt;
    }
    // Memory stays bounded whatever a file claims its tags hold.
    if (bytes.too_large()) return KeptWhole(kTagsTooLarge);
    if (edit.kind == TagEdit::Kind::kDamaged && ReaderAccepts(source.fd())) {
        return KeptWhole(std::move(edit.reason));
    }
    return edit;
}

}  // namespace tavelin
