/*
 * Holds what the tag editors for the different formats share: building TagEdit results, choosing a
 * format by file name, and reading the start of a file on demand. HeadBytes reads a first piece
 * when constructed, and Have enlarges it only when a caller needs bytes beyond it.
 */
#include "conversion/tag_edit.h"

#include <utility>

namespace tavelin {
namespace {

TagEdit Edit(TagEdit::Kind kind, std::string reason) {
    TagEdit edit;
    edit.kind = kind;
    edit.reason = std::move(reason);
    return edit;
}

// ending must be in lower case, as only name is folded, and only its letters A to Z: 'M' (77) + 32
// is 'm' (109).
bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    const std::string_view end = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] + 32) : end[i];
        if (c != ending[i]) return false;
    }
    return true;
}

}  // namespace

HeadBytes::HeadBytes(const SourceFile& source, std::string& buffer)
    : source_(source),
      buffer_(buffer),
      size_(static_cast<std::uint64_t>(source.status().st_size)),
      bytes_(source.Read(0, kReadAhead, buffer)) {}

// True when the bytes from 0 up to end are at hand. A larger request reads again from the start
// into the same buffer, so views taken earlier must not be relied on after it. A failed read is
// final: later calls return false at once.
bool HeadBytes::Have(std::size_t end) {
    if (!bytes_) return false;
    if (end <= bytes_->size()) return true;
    // Refusing an end beyond the file size avoids a pointless read, and bounds the sum below.
    if (end > size_) return false;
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
    for (const Extension& extension : kExtensions) {
        if (EndsWithIgnoringCase(file_name, extension.ending)) return extension.format;
    }
    return TagFormat::kNone;
}

}  // namespace tavelin
