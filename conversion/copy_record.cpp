#include "conversion/copy_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "os/file_io.h"
#include "os/files.h"
#include "text/cp949.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// The first line; a record that starts otherwise is none of this program's.
constexpr std::string_view kHeader = "# tavelin copies 1\n";
constexpr std::size_t kFields = 9;
// Large enough for a record of several hundred thousand copies.
constexpr std::size_t kLargestRecord = std::size_t{1} << 30;

// A path's bytes as the file system names it, with what would end a field or a line escaped.
void PutPath(std::string_view cp949, std::string& out) {
    for (const char c : Cp949ToSystemName(cp949)) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

std::optional<std::string> PathOf(std::string_view field) {
    std::string name;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            name += field[i];
            continue;
        }
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
            case '\\':
                name += '\\';
                break;
            case 't':
                name += '\t';
                break;
            case 'n':
                name += '\n';
                break;
            case 'r':
                name += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return SystemNameToCp949(name);
}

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
    PutPath(entry.copy, line);
    line += '\t';
    PutPath(entry.listed, line);
    line += '\t';
    PutPath(entry.relative, line);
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
    const std::optional<std::string> copy = PathOf(fields[0]);
    const std::optional<std::string> listed = PathOf(fields[1]);
    const std::optional<std::string> relative = PathOf(fields[2]);
    const auto source_size = NumberOf<std::uint64_t>(fields[3]);
    const auto source_time = NumberOf<std::int64_t>(fields[4]);
    const auto options = NumberOf<std::uint64_t>(fields[5], 16);
    const auto copy_size = NumberOf<std::uint64_t>(fields[6]);
    const auto copy_time = NumberOf<std::int64_t>(fields[7]);
    if (!copy || copy->empty() || !listed || !relative || !source_size || !source_time ||
        !options || !copy_size || !copy_time) {
        return std::nullopt;
    }
    return CopyEntry{*copy,     *listed,
                     *relative, {*source_size, *source_time},
                     *options,  {*copy_size, *copy_time}};
}

Result<CopyRecord> CopyRecord::Read(std::shared_ptr<const HeldFolder> folder) {
    CopyRecord record(std::move(folder));
    Result<std::string> text =
        ReadWholeFile(record.folder_->PathOf(std::string(kRecordName)), kLargestRecord);
    if (!text && text.error().code != ENOENT) return text.error();
    if (text) record.entries_ = EntriesOf(*text);
    if (text) record.file_size_ = text->size();
    for (const auto& [key, entry] : record.entries_) {
        record.by_source_.emplace(SourcePathOf(entry), key);
    }
    return record;
}

std::unordered_map<std::string, CopyEntry> CopyRecord::EntriesOf(std::string_view text) {
    std::unordered_map<std::string, CopyEntry> entries;
    if (!text.starts_with(kHeader)) return entries;
    for (std::size_t start = kHeader.size(); start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // cut short
        if (std::optional<CopyEntry> entry = ParseRecordLine(text.substr(start, end - start))) {
            std::string key = entry->copy;
            entries.insert_or_assign(std::move(key), std::move(*entry));
        }
        start = end + 1;
    }
    return entries;
}

const CopyEntry* CopyRecord::Find(std::string_view copy) const {
    const auto found = entries_.find(std::string(copy));
    return found == entries_.end() ? nullptr : &found->second;
}

std::vector<const CopyEntry*> CopyRecord::Entries() const {
    std::vector<const CopyEntry*> all;
    all.reserve(entries_.size());
    for (const auto& [copy, entry] : entries_) all.push_back(&entry);
    return all;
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

void CopyRecord::Met(const std::string& copy, const std::string& source_path) {
    met_.insert_or_assign(copy, false);
    // A name that differs in case alone is the same file on FAT, exFAT and NTFS.
    met_folded_.insert_or_assign(Cp949AsciiLower(copy), copy);
    const auto [first, last] = by_source_.equal_range(source_path);
    for (auto other = first; other != last; ++other) {
        if (other->second != copy) met_.try_emplace(other->second, true);
    }
}

std::vector<CopyRecord::Unmet> CopyRecord::UnmetEntries() const {
    std::vector<Unmet> unmet;
    for (const auto& [copy, entry] : entries_) {
        const auto met = met_.find(copy);
        if (met != met_.end() && !met->second) continue;
        const auto folded = met_folded_.find(Cp949AsciiLower(copy));
        unmet.push_back({&entry, met != met_.end(),
                         folded != met_folded_.end() ? folded->second : std::string()});
    }
    std::sort(unmet.begin(), unmet.end(),
              [](const Unmet& a, const Unmet& b) { return a.entry->copy < b.entry->copy; });
    return unmet;
}

std::string CopyRecord::Path() const { return folder_->PathOf(std::string(kRecordName)); }

Status CopyRecord::Add(CopyEntry entry) {
    const std::string line = RecordLine(entry);
    std::erase(removed_, entry.copy);
    std::string key = entry.copy;
    entries_.insert_or_assign(std::move(key), std::move(entry));
    if (appending_ == nullptr) {
        // By its path, once, while that leads to the folder the run holds.
        if (!folder_->InPlace()) return Error{kErrorFolderReplaced, Error::Stage::kCopy, {}};
        const std::string path = Path();
        const bool fresh = !PathExists(path);
        auto file = std::make_unique<AppendingFile>();
        if (!file->Open(path) || (fresh && !file->Append(kHeader))) {
            return SystemError(Error::Stage::kCopy);
        }
        if (fresh) file_size_ = kHeader.size();
        appending_ = std::move(file);
    }
    if (!appending_->Append(line)) return SystemError(Error::Stage::kCopy);
    file_size_ += line.size();
    return {};
}

void CopyRecord::Remove(std::string_view copy) {
    if (entries_.erase(std::string(copy)) > 0) removed_.emplace_back(copy);
}

Status CopyRecord::Save(bool flush) {
    const std::string path = Path();
    // The run's failures say that the folder was replaced; what it appended stands.
    if (!folder_->InPlace()) return {};
    // What other runs appended since this one read the record stays: the file is read again
    // when it grew by more than this run appended.
    const std::optional<FileStamp> there = StampAt(path);
    if (!there && errno != ENOENT) return SystemError(Error::Stage::kCopy);
    std::unordered_map<std::string, CopyEntry> saved;
    if (there && there->size != file_size_) {
        Result<std::string> text = ReadWholeFile(path, kLargestRecord);
        if (!text) return text.error();
        saved = EntriesOf(*text);
    }
    for (const auto& [copy, entry] : entries_) saved.insert_or_assign(copy, entry);
    for (const std::string& copy : removed_) saved.erase(copy);
    if (saved.empty() && !there) return {};  // no record was there, none is needed
    // In the copies' order, for a reader.
    std::vector<const CopyEntry*> ordered;
    ordered.reserve(saved.size());
    for (const auto& [copy, entry] : saved) ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(),
              [](const CopyEntry* a, const CopyEntry* b) { return a->copy < b->copy; });
    std::string content(kHeader);
    for (const CopyEntry* entry : ordered) content += RecordLine(*entry);
    appending_.reset();  // on Windows an open file is not replaced
    if (!ReplaceFile(path, content, flush)) return SystemError(Error::Stage::kCopy);
    HideFile(path);
    entries_ = std::move(saved);
    removed_.clear();
    file_size_ = content.size();
    return {};
}

}  // namespace tavelin
