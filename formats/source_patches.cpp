/*
 * Collects replacements by their start offset and lays out the copy as source ranges with the new
 * bytes between them.
 */
#include "formats/source_patches.h"
#include "copy/copy.h"

#include <utility>

namespace tavelin {

void SourcePatches::Replace(std::uint64_t from, std::uint64_t to, std::string bytes) {
    patches_[from] = {to, std::move(bytes)};
}

CopyLayout SourcePatches::Layout(std::uint64_t source_size) const {
    CopyLayout layout;
    std::uint64_t pos = 0;
    // The map yields patches in file order. With [10, 20) replaced in 100 bytes: source 0 to 10,
    // the new bytes, source 20 to 100.
    for (const auto& [from, patch] : patches_) {
        layout.AddSource(pos, from);
        layout.Add(patch.bytes);
        pos = patch.to;
    }
    layout.AddSource(pos, source_size);
    return layout;
}

}  // namespace tavelin
