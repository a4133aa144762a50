/*
 * Builds the outcomes of the tag step through one helper: a reason goes with damaged and kept
 * files, a layout and log lines with changed ones.
 */
#include "formats/tag_edit.h"
#include "copy/copy.h"

#include <utility>

namespace tavelin {
namespace {

// A fresh TagEdit counts as kDamaged, so each outcome has to set its kind.
TagEdit Edit(TagEdit::Kind kind, std::string reason) {
    TagEdit edit;
    edit.kind = kind;
    edit.reason = std::move(reason);
    return edit;
}

}  // namespace

TagEdit Damaged(std::string reason) { return Edit(TagEdit::Kind::kDamaged, std::move(reason)); }
TagEdit KeptWhole(std::string reason) { return Edit(TagEdit::Kind::kKeptWhole, std::move(reason)); }
TagEdit Unchanged() { return Edit(TagEdit::Kind::kUnchanged, {}); }

TagEdit Changed(CopyLayout layout, std::vector<std::string> lines) {
    TagEdit edit = Edit(TagEdit::Kind::kChanged, {});
    edit.layout = std::move(layout);
    edit.lines = std::move(lines);
    return edit;
}

}  // namespace tavelin
