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

// A path under the output folder as the record names it: its names with "/" between, none
// empty or ".", so that one copy has one key however the folder was given ("out/", "out");
// "" for a path that leaves the folder ("..").
std::string RecordKeyOf(std::string_view relative_path);

// A listed entry as the record keeps it: a whole path, without repeated separators, "." names
// or a separator at its end, so that "lib", "./lib/" and "lib//" are one entry. (".." stays:
// through a link it leads elsewhere than the path's text says.)
std::string ListedPathOf(const std::string& entry);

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
    // last run that wrote it whole, then those appended since, each copy's last line standing.
    // No file: an empty record.
    static Result<CopyRecord> Read(std::shared_ptr<const HeldFolder> folder);

    const HeldFolder& folder() const { return *folder_; }
    bool empty() const { return entries_.empty(); }
    // Another run appends to the record's file: Save waits until it is done.
    bool shared() const { return appending_ != nullptr && !appending_->alone(); }
    // The entry of the copy at copy, as the record was read (and updated by Add since).
    std::optional<CopyEntry> Find(std::string_view copy) const;

    // Appends the entry's line to the file at once, so that a run that is killed loses none;
    // an entry of a copy the record was read with is changed in it too, and the file is
    // written whole at Save. (A new copy's entry stays in the file alone: a run over a
    // hundred thousand files holds none of theirs.) A line that cannot be appended is kept
    // for Save, which writes it.
    void Add(const CopyEntry& entry);
    void Remove(std::string_view copy);

    // The run planned the copy at copy. fold: the folder's file system takes names that
    // differ in case alone for one (FAT, exFAT, NTFS).
    void Met(std::string_view copy, bool fold);
    // The entries of the record the run did not plan, each with a copy that the run planned
    // whose name differs from its own in the case of its letters alone, where there is one.
    struct Unmet {
        CopyEntry entry;
        std::string case_twin;
    };
    std::vector<Unmet> UnmetEntries() const;

    // Where entries were changed or removed, writes the record anew in one step (the old
    // file or the new one, whenever the process ends), with the lines other runs appended
    // meanwhile. flush: on the device before it takes the old one's place.
    Status Save(bool flush);

  private:
    // An entry as read, its names in names_.
    struct Kept {
        std::uint32_t copy_at = 0, copy_size = 0, relative_at = 0, relative_size = 0;
        std::uint32_t listed = 0;  // in listed_
        std::uint32_t line = 0;    // its place among the file's lines
        FileStamp source;
        std::uint64_t options = 0;
        FileStamp stamp;
        bool met = false;
        bool changed = false;  // by this run: its line here stands over the file's
        bool removed = false;
    };

    explicit CopyRecord(std::shared_ptr<const HeldFolder> folder) : folder_(std::move(folder)) {}
    std::string Path() const;
    std::string_view CopyOf(const Kept& kept) const {
        return {names_.data() + kept.copy_at, kept.copy_size};
    }
    CopyEntry EntryOf(const Kept& kept) const;
    Kept* Lookup(std::string_view copy);
    const Kept* Lookup(std::string_view copy) const;
    void Take(std::string_view text);
    void Sort();
    Status Append(const std::string& line);
    void AppendOrKeep(const std::string& line);

    std::shared_ptr<const HeldFolder> folder_;
    std::string names_;                         // each entry's copy and relative paths
    std::vector<std::string> listed_;           // each listed entry once
    std::vector<Kept> entries_;                 // by copy
    std::uint64_t read_size_ = 0;               // of the file, as read
    std::uint64_t read_hash_ = 0;               // of its bytes, as read (see Fnv1a)
    bool changed_ = false;                      // an entry changed or removed: to be written whole
    std::string unappended_;                    // lines Add could not append
    std::unique_ptr<AppendingFile> appending_;  // opened at the first Add
    // Copies the run planned that the record lacks, by their names with ASCII letters lowered:
    // kept only where the record has entries, to tell a case twin.
    std::unordered_map<std::string, std::string> met_folded_;
};

}  // namespace tavelin
