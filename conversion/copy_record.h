// What each copy in an output folder is: which source it was made of, as that source was, under
// which options, and how the copy itself was left. A rerun tells from it what changed; tidying
// deletes only what it lists. The record is the file kRecordName in the output folder: a
// header line, then a line for each copy (see README).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "copy/held_folder.h"
#include "os/file_io.h"
#include "os/file_stamps.h"
#include "os/result.h"

namespace tavelin {

inline constexpr std::string_view kRecordName = ".tavelin-copies";

struct CopyEntry {
    std::string copy;           // CP949: its path under the output folder, "/" between names
    std::string listed;         // CP949: the entry the run listed, a whole path
    std::string relative;       // CP949: the source under listed, "/" between names; "" for a
                                // listed file
    FileStamp source;           // the source's, when the copy was made of it
    std::uint64_t options = 0;  // the fingerprint of what shaped the copy (see CopyFingerprint)
    FileStamp stamp;            // the copy's, as it was left

    bool operator==(const CopyEntry&) const = default;
};

// FNV-1a of bytes, going on from hash: a fingerprint that is the same on every system.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull);

// The source's path: listed, with relative under it.
std::string SourcePathOf(const std::string& listed, const std::string& relative);
std::string SourcePathOf(const CopyEntry& entry);

// One line of the record, with its end; and the entry a line holds (nothing for a line that
// is none: the header, a comment, a line a killed run cut short).
std::string RecordLine(const CopyEntry& entry);
std::optional<CopyEntry> ParseRecordLine(std::string_view line);

// What a rerun makes of a planned copy (see JudgeCopy).
enum class CopyState {
    kNew,           // nothing has its name yet
    kUnchanged,     // the record's, of the same source as it is now, under the same options
    kChanged,       // the record's, of a source that changed, or under other options
    kTaken,         // the record's, of another source
    kChangedSince,  // the record's, but the copy is no longer as this program left it
    kUnrecorded,    // something has its name that the record does not list
};

// copy: the stamp of what has the copy's name (nothing: no regular file); exists: whether
// anything has it. source, source_path, options: the planned copy's source, as it is now,
// and the fingerprint of what shapes it.
CopyState JudgeCopy(const CopyEntry* entry, bool exists, const std::optional<FileStamp>& copy,
                    const std::optional<FileStamp>& source, const std::string& source_path,
                    std::uint64_t options);

class CopyRecord {
  public:
    // The record of the output folder held at folder, as its file has it: the entries of the
    // last run that saved it, then those appended since, each copy's last line standing. No
    // file: an empty record.
    static Result<CopyRecord> Read(std::shared_ptr<const HeldFolder> folder);

    const HeldFolder& folder() const { return *folder_; }
    const CopyEntry* Find(std::string_view copy) const;
    // Every entry, in no particular order.
    std::vector<const CopyEntry*> Entries() const;
    std::size_t size() const { return entries_.size(); }

    // Keeps the entry, and appends its line to the file at once, so that a run that is killed
    // loses none. An entry whose line could not be appended is kept all the same (see Save).
    Status Add(CopyEntry entry);
    void Remove(std::string_view copy);

    // The run planned the copy at copy, of the source at source_path: an entry of another
    // copy of that source is superseded (its name changed).
    void Met(const std::string& copy, const std::string& source_path);
    // The entries the run did not plan, and whether another copy of their source took their
    // place.
    struct Unmet {
        const CopyEntry* entry;
        bool superseded;
        std::string case_twin;  // a copy the run planned whose name differs in case alone
    };
    std::vector<Unmet> UnmetEntries() const;

    // Writes the record anew in one step (the old file or the new one, whenever the process
    // ends), with what other runs appended meanwhile, less what this one removed. flush: on
    // the device before it takes the old one's place.
    Status Save(bool flush);

  private:
    explicit CopyRecord(std::shared_ptr<const HeldFolder> folder) : folder_(std::move(folder)) {}
    static std::unordered_map<std::string, CopyEntry> EntriesOf(std::string_view text);
    std::string Path() const;

    std::shared_ptr<const HeldFolder> folder_;
    std::unordered_map<std::string, CopyEntry> entries_;  // by copy
    std::vector<std::string> removed_;                    // since the record was read
    std::unique_ptr<AppendingFile> appending_;            // opened at the first Add
    std::uint64_t file_size_ = 0;  // of the file, as read and appended to by this run
    // What the run met, by copy (also with ASCII letters lowered); and the copies of the
    // record as it was read, by their sources.
    std::unordered_map<std::string, bool> met_;  // true: superseded
    std::unordered_map<std::string, std::string> met_folded_;
    std::unordered_multimap<std::string, std::string> by_source_;
};

}  // namespace tavelin
