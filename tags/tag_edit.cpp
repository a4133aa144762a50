/*
 * Turns a file name into a tag format, lets a parser read a source's start as far as it needs, and
 * builds the results that carry no new bytes. HeadBytes loads a first stretch when constructed; a
 * parser then calls Have before touching bytes further on.
 */
#include "tags/tag_edit.h"

#include <utility>

#include "platform/cp949.h"

namespace tavelin {
namespace {

TagEdit Edit(TagEdit::Kind kind, std::string reason) {
    TagEdit edit;
    edit.kind = kind;
    edit.reason = std::move(reason);
    return edit;
}

}  // namespace

HeadBytes::HeadBytes(const SourceFile& source, std::string& buffer)
    : source_(source), buffer_(buffer), bytes_(source.Read(0, kReadAhead, buffer)) {}

bool HeadBytes::Have(std::size_t end) {
    if (!bytes_) return false;
    if (end <= bytes_->size()) return true;
    if (end > source_.size()) return false;
    // Rereads from offset 0 into the same buffer, so views taken before this call may no longer
    // hold; offsets into the file stay good.
    bytes_ = source_.Read(0, end + kReadAhead, buffer_);
    return bytes_ && end <= bytes_->size();
}

TagEdit Damaged(std::string reason) { return Edit(TagEdit::Kind::kDamaged, std::move(reason)); }
TagEdit KeptWhole(std::string reason) { return Edit(TagEdit::Kind::kKeptWhole, std::move(reason)); }
TagEdit Unchanged() { return Edit(TagEdit::Kind::kUnchanged, {}); }

TagFormat TagFormatOf(std::string_view file_name) {
    struct Extension {
        std::string_view ending;
        TagFormat format;
    };
    constexpr Extension kExtensions[] = {
        {".mp3", TagFormat::kMp3}, {".flac", TagFormat::kFlac}, {".ogg", TagFormat::kOgg},
        {".oga", TagFormat::kOgg}, {".opus", TagFormat::kOgg},  {".m4a", TagFormat::kMp4},
        {".m4b", TagFormat::kMp4}, {".mp4", TagFormat::kMp4},
    };
    const std::string name = Cp949AsciiLower(file_name);
    for (const Extension& extension : kExtensions) {
        // Only the ending counts: "a.mp3.flac" is kFlac, "a.flac.bak" is kNone.
        if (name.ends_with(extension.ending)) return extension.format;
    }
    return TagFormat::kNone;
}

}  // namespace tavelin
