#include "conversion/copy_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "os/file_io.h"
#include "os/files.h"
#include "text/cp949.h"
#include "text/escaped_names.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// The first line; a record that starts otherwise is none of this program's.
constexpr std::string_view kHeader = "# tavelin copies 1\n";
constexpr std::size_t kFields = 9;
// Large enough for a record of several hundred thousand copies.
constexpr std::size_t kLargestRecord = std::size_t{1} << 30;

template <typename T>
std::optional<T> NumberOf(std::string_view field, int base = 10) {
    T value{};
    const auto [end, error] =
        std::from_chars(field.data(), field.data() + field.size(), value, base);
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string RecordKeyOf(std::string_view relative_path) {
    std::string key;
    for (const std::string_view name : PathNames(relative_path)) {
        if (name == "..") return {};  // outside the folder: no copy of its
        if (!key.empty()) key += '/';
        key += name;
    }
    return key;
}

std::string ListedPathOf(const std::string& entry) {
    const std::string whole = WholePath(entry);
    std::size_t lead = 0;
    while (lead < whole.size() && IsPathSeparator(whole[lead])) ++lead;
    // The root: "/", or a Windows server's "\\".
    std::string path = whole.substr(0, std::min<std::size_t>(lead, kPathSeparator == '\\' ? 2 : 1));
    bool first = true;
    for (const std::string_view name : PathNames(std::string_view(whole).substr(lead))) {
        if (!first) path += kPathSeparator;
        path += name;
        first = false;
    }
    if (path.ends_with(':')) path += kPathSeparator;  // a drive's root, not its current folder
    return path;
}

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

std::string SourcePathOf(const std::string& listed, const std::string& relative) {
    if (relative.empty()) return listed;
    std::string path = listed;
    if (path.empty() || !IsPathSeparator(path.back())) path += kPathSeparator;
    for (const char c : relative) path += c == '/' ? kPathSeparator : c;
    return path;
}

std::string SourcePathOf(const CopyEntry& entry) {
    return SourcePathOf(entry.listed, entry.relative);
}

std::string RecordLine(const CopyEntry& entry) {
    std::string line;
    AppendEscapedName(entry.copy, line);
    line += '\t';
    AppendEscapedName(entry.listed, line);
    line += '\t';
    AppendEscapedName(entry.relative, line);
    char hex[17];
    const auto end = std::to_chars(hex, hex + sizeof hex, entry.options, 16).ptr;
    for (const auto& number :
         {std::to_string(entry.source.size), std::to_string(entry.source.modified_ns),
          std::string(hex, end), std::to_string(entry.stamp.size),
          std::to_string(entry.stamp.modified_ns)}) {
        line += '\t';
        line += number;
    }
    line += "\t.\n";  // a line cut short by a killed run lacks it
    return line;
}

std::optional<CopyEntry> ParseRecordLine(std::string_view line) {
    if (line.empty() || line.front() == '#') return std::nullopt;
    std::string_view fields[kFields];
    std::size_t count = 0;
    for (std::size_t start = 0;; ++count) {
        const std::size_t tab = line.find('\t', start);
        if (count == kFields) return std::nullopt;
        fields[count] = line.substr(start, tab - start);
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (++count != kFields || fields[kFields - 1] != ".") return std::nullopt;
    CopyEntry entry;
    const std::optional<std::string> copy = EscapedNameOf(fields[0]);
    const std::optional<std::string> listed = EscapedNameOf(fields[1]);
    const std::optional<std::string> relative = EscapedNameOf(fields[2]);
    const auto source_size = NumberOf<std::uint64_t>(fields[3]);
    const auto source_time = NumberOf<std::int64_t>(fields[4]);
    const auto options = NumberOf<std::uint64_t>(fields[5], 16);
    const auto copy_size = NumberOf<std::uint64_t>(fields[6]);
    const auto copy_time = NumberOf<std::int64_t>(fields[7]);
    if (!copy || RecordKeyOf(*copy).empty() || !listed || !relative || !source_size ||
        !source_time || !options || !copy_size || !copy_time) {
        return std::nullopt;
    }
    return CopyEntry{RecordKeyOf(*copy),           *listed,  *relative,
                     {*source_size, *source_time}, *options, {*copy_size, *copy_time}};
}

CopyState JudgeCopy(const CopyEntry* entry, bool exists, const std::optional<FileStamp>& copy,
                    const std::optional<FileStamp>& source, const std::string& source_path,
                    std::uint64_t options) {
    if (!exists) return CopyState::kNew;
    if (entry == nullptr || !copy) return CopyState::kUnrecorded;
    if (!SameStamp(*copy, entry->stamp)) return CopyState::kChangedSince;
    // Another source's copy (another run's list took the name) is never replaced.
    if (SourcePathOf(*entry) != source_path) return CopyState::kTaken;
    const bool same = source && SameStamp(*source, entry->source) && options == entry->options;
    return same ? CopyState::kUnchanged : CopyState::kChanged;
}

Result<CopyRecord> CopyRecord::Read(std::shared_ptr<const HeldFolder> folder) {
    CopyRecord record(std::move(folder));
    Result<std::string> text = ReadWholeFile(record.Path(), kLargestRecord);
    if (!text && text.error().code != ENOENT) return text.error();
    if (text && !text->empty() && !text->starts_with(kHeader)) {
        return Error{kErrorUnknownRecord, Error::Stage::kCopy, {}};
    }
    if (text) {
        record.read_size_ = text->size();
        record.read_hash_ = Fnv1a(*text);
        record.Take(*text);
        *text = std::string();  // before the entries are sorted, which takes room of its own
        record.Sort();
    }
    return record;
}

void CopyRecord::Take(std::string_view text) {
    if (!text.starts_with(kHeader)) return;
    // Room for them all at once, rather than grown twice over.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    entries_.reserve(lines);
    names_.reserve(text.size() / 2);
    for (std::size_t start = kHeader.size(); start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // cut short
        if (std::optional<CopyEntry> entry = ParseRecordLine(text.substr(start, end - start))) {
            Kept kept;
            kept.copy_at = static_cast<std::uint32_t>(names_.size());
            kept.copy_size = static_cast<std::uint32_t>(entry->copy.size());
            names_ += entry->copy;
            kept.relative_at = static_cast<std::uint32_t>(names_.size());
            kept.relative_size = static_cast<std::uint32_t>(entry->relative.size());
            names_ += entry->relative;
            const auto listed = std::find(listed_.begin(), listed_.end(), entry->listed);
            kept.listed = static_cast<std::uint32_t>(listed - listed_.begin());
            if (listed == listed_.end()) listed_.push_back(std::move(entry->listed));
            kept.source = entry->source;
            kept.options = entry->options;
            kept.stamp = entry->stamp;
            kept.line = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back(kept);
        }
        start = end + 1;
    }
}

void CopyRecord::Sort() {
    // By copy, the last line of each standing.
    std::sort(entries_.begin(), entries_.end(), [this](const Kept& a, const Kept& b) {
        const std::string_view one = CopyOf(a), other = CopyOf(b);
        return one != other ? one < other : a.line < b.line;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && CopyOf(entries_[i + 1]) == CopyOf(entries_[i])) continue;
        entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    entries_.shrink_to_fit();
}

CopyEntry CopyRecord::EntryOf(const Kept& kept) const {
    return {std::string(CopyOf(kept)),
            listed_[kept.listed],
            names_.substr(kept.relative_at, kept.relative_size),
            kept.source,
            kept.options,
            kept.stamp};
}

const CopyRecord::Kept* CopyRecord::Lookup(std::string_view copy) const {
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), copy,
        [this](const Kept& kept, std::string_view name) { return CopyOf(kept) < name; });
    if (found == entries_.end() || CopyOf(*found) != copy || found->removed) return nullptr;
    return &*found;
}

CopyRecord::Kept* CopyRecord::Lookup(std::string_view copy) {
    return const_cast<Kept*>(std::as_const(*this).Lookup(copy));
}

std::optional<CopyEntry> CopyRecord::Find(std::string_view copy) const {
    const Kept* kept = Lookup(copy);
    if (kept == nullptr) return std::nullopt;
    return EntryOf(*kept);
}

std::string CopyRecord::Path() const { return folder_->PathOf(std::string(kRecordName)); }

Status CopyRecord::Append(const std::string& line) {
    if (appending_ == nullptr) {
        // By its path, once, while that leads to the folder the run holds.
        if (!folder_->InPlace()) return Error{kErrorFolderReplaced, Error::Stage::kCopy, {}};
        const std::string path = Path();
        const bool fresh = !PathExists(path);
        auto file = std::make_unique<AppendingFile>();
        if (!file->Open(path) || (fresh && !file->Append(kHeader))) {
            return SystemError(Error::Stage::kCopy);
        }
        appending_ = std::move(file);
    }
    // Another run into this folder appends to it: the line waits for Save.
    if (!appending_->alone()) {
        unappended_ += line;
        changed_ = true;
        return {};
    }
    if (!appending_->Append(line)) return SystemError(Error::Stage::kCopy);
    return {};
}

void CopyRecord::AppendOrKeep(const std::string& line) {
    // fusefat lets no file be written to once it was closed: the lines wait for Save there.
    if (!Append(line)) {
        unappended_ += line;
        changed_ = true;
    }
}

void CopyRecord::Add(const CopyEntry& entry) {
    // The entry of a copy the record has is changed in place, where it is of the same source.
    if (Kept* kept = Lookup(entry.copy);
        kept != nullptr && listed_[kept->listed] == entry.listed &&
        std::string_view(names_).substr(kept->relative_at, kept->relative_size) == entry.relative) {
        kept->source = entry.source;
        kept->options = entry.options;
        kept->stamp = entry.stamp;
        kept->changed = true;
        changed_ = true;
    }
    AppendOrKeep(RecordLine(entry));
}

void CopyRecord::Remove(std::string_view copy) {
    if (Kept* kept = Lookup(copy)) {
        kept->removed = true;
        changed_ = true;
    }
}

void CopyRecord::Met(std::string_view copy, bool fold) {
    if (Kept* kept = Lookup(copy)) kept->met = true;
    if (fold && !entries_.empty()) {
        met_folded_.insert_or_assign(Cp949AsciiLower(copy), std::string(copy));
    }
}

std::vector<CopyRecord::Unmet> CopyRecord::UnmetEntries() const {
    std::vector<Unmet> unmet;
    for (const Kept& kept : entries_) {
        if (kept.met || kept.removed) continue;
        const auto twin = met_folded_.find(Cp949AsciiLower(CopyOf(kept)));
        // A twin is another name: a copy the run met under this very name is met.
        unmet.push_back({EntryOf(kept), twin != met_folded_.end() ? twin->second : std::string()});
    }
    return unmet;
}

Status CopyRecord::Save(bool flush) {
    if (!changed_) return {};  // the file holds every line already, each copy's last standing
    // The run's failures say that the folder was replaced; what it appended stands.
    if (!folder_->InPlace()) return {};
    const std::string path = Path();
    // Had alone while it is read and replaced, so that no other run's line goes meanwhile.
    std::unique_ptr<AppendingFile> held = std::move(appending_);
    if (held == nullptr || !held->alone()) {
        held = std::make_unique<AppendingFile>();
        if (!held->OpenAlone(path)) return SystemError(Error::Stage::kCopy);
    }
    Result<std::string> text = ReadWholeFile(path, kLargestRecord);
    if (!text && text.error().code != ENOENT) return text.error();
    // What was appended since the record was read, this run's lines and other runs'; where
    // another run wrote the file whole meanwhile (it no longer starts with what was read),
    // all of it, and of this run's entries only those it changed.
    std::string_view appended;
    bool rewritten = false;
    if (text && text->starts_with(kHeader)) {
        rewritten = text->size() < read_size_ ||
                    Fnv1a(std::string_view(*text).substr(0, read_size_)) != read_hash_ ||
                    read_size_ < kHeader.size();
        appended = std::string_view(*text).substr(rewritten ? kHeader.size() : read_size_);
    }
    // The last appended line of each copy.
    std::unordered_map<std::string_view, std::string_view> last_appended;
    std::vector<std::string_view> appended_order;
    for (std::size_t start = 0; start < appended.size();) {
        const std::size_t end = appended.find('\n', start);
        if (end == std::string_view::npos) break;
        const std::string_view line = appended.substr(start, end + 1 - start);
        if (const std::optional<CopyEntry> entry =
                ParseRecordLine(line.substr(0, line.size() - 1))) {
            const std::string_view copy = line.substr(0, line.find('\t'));
            if (last_appended.insert_or_assign(copy, line).second) appended_order.push_back(copy);
        }
        start = end + 1;
    }
    std::string content(kHeader);
    std::string copy_field;
    for (const Kept& kept : entries_) {
        copy_field.clear();
        AppendEscapedName(CopyOf(kept), copy_field);
        const auto later = last_appended.find(copy_field);
        if (kept.removed) {
            if (later != last_appended.end()) last_appended.erase(later);
            continue;
        }
        // Gone from a file written whole by another run: it was that run's to drop.
        if (rewritten && !kept.changed && later == last_appended.end()) continue;
        // Another run's later line stands over one this run did not change.
        if (later != last_appended.end() && !kept.changed) {
            content += later->second;
        } else {
            content += RecordLine(EntryOf(kept));
        }
        if (later != last_appended.end()) last_appended.erase(later);
    }
    for (const std::string_view copy : appended_order) {
        const auto line = last_appended.find(copy);
        if (line != last_appended.end()) content += line->second;
    }
    content += unappended_;  // last: the newest line of a copy stands
    held->BeforeReplace();
    if (!ReplaceFile(path, content, flush)) return SystemError(Error::Stage::kCopy);
    HideFile(path);
    read_size_ = content.size();
    unappended_.clear();
    changed_ = false;
    return {};
}

}  // namespace tavelin
