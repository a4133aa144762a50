#include "formats/tag_step.h"

#include <utility>

namespace tavelin {

std::optional<TagEdit> TagStep::Edit(const SourceFile& source, const TagSettings& settings) const {
    std::optional<TagEdit> edit = EditTags(source, settings);
    if (edit && edit->kind == TagEdit::Kind::kDamaged && ReaderAccepts(source.fd())) {
        return KeptWhole(std::move(edit->reason));
    }
    return edit;
}

}  // namespace tavelin
