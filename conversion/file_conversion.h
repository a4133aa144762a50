// The romanized copy of one listed file.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion_log.h"
#include "conversion/copy_record.h"
#include "conversion/failure.h"
#include "conversion/target_names.h"
#include "copy/copy.h"
#include "copy/held_folder.h"
#include "formats/tag_format.h"
#include "os/file_systems.h"
#include "os/files.h"
#include "os/result.h"

namespace tavelin {

// The switches a conversion runs under.
struct ConversionSettings {
    bool convert_name = true;
    bool convert_tags = true;
    Romanizer romanizer;
    bool unicode_tags = false;  // the tag step also takes Unicode texts and ID3v2.4 tags
    bool sync_copies = false;   // each copy on its device before it gets its name; on FAT,
                                // exFAT and NTFS always
    DeviceProfile device = DefaultDeviceProfile();  // what plays the copies
    // What shapes a copy of a tag format's file (see OptionsFingerprint), kept in the record.
    std::uint64_t fingerprint = 0;
};

// The fingerprint of a copy that is its source's bytes, whatever the options.
inline constexpr std::uint64_t kWholeCopyFingerprint = 1;

// Where a copy's source was found: the entry the run listed (a whole path), and the source's
// path under it ("/" between names; "" for the listed file itself).
struct CopyOrigin {
    std::string listed;
    std::string relative;
};

struct FileOutcome {
    enum class Kind {
        kCopied,
        kAlreadyThere,  // the target name was taken: a copy from an earlier run, most likely
        kUpdated,       // a copy the record lists, made again of its changed source
        kFailed,
    };
    Kind kind = Kind::kFailed;
    // kFailed, kAlreadyThere: why (for the latter EEXIST, or kErrorCopyChangedSince for a copy
    // that was to be updated)
    Failure failure;
    // Without the Unicode-tags switch, the copy kept UTF-16 or UTF-8 tag texts in Korean.
    bool kept_unicode_korean = false;
    std::uint64_t size = 0;  // of the source as it was opened; 0 when it could not be
    // The copy of the source stands under the planned name: made now, or made before of
    // this source as the record says (not a copy of another source or someone's file there).
    bool own = false;

    // A copy was made (or, in a preview, would be).
    bool copied() const { return kind == Kind::kCopied || kind == Kind::kUpdated; }
};

// Converts files one after another under one set of switches, keeping what is worth keeping
// from file to file: each output folder, held open (see HeldFolder), and what its file system
// is.
class FileConverter {
  public:
    FileConverter(const ConversionSettings& settings, ConversionLog& log);

    // The output folder of a run at path (CP949), made (its last level) where missing, held
    // for the run; what a killed run left there is removed.
    Status HoldFolder(const std::string& path);
    // A folder of a tree's copy, planned as a file's copy is, made where missing in the held
    // folder it goes into, and held; a link in its place is refused. When it cannot be, every
    // copy planned into it fails the same way.
    Status MakeFolder(const TargetPlan& plan);

    // The record of the held output folder: from now on each copy of the folder is judged
    // against it (see JudgeCopy), one that changed made again in its place, and each copy
    // made is added to it. It must outlive the conversions.
    void UseRecord(CopyRecord& record);

    // Where source's copy goes in out_dir, whatever other copies a run makes there (see
    // PlanRun, which gives each its own name).
    TargetPlan Plan(const std::string& source, const std::string& out_dir);

    // Copies source into out_dir under its (romanized) name, never overwriting, makes the
    // copy writable and, for a name of a tag format (see TagFormatFor), romanizes its tags. The
    // copy is written once and appears under its name only when whole. Logs the name line
    // (also when the name was made safe for the output folder), the tag lines, and last the
    // failure's line from the outcome (see LogFailure). follow_link false: a link in source's
    // place fails (it was a file when it was planned).
    FileOutcome Convert(const std::string& source, const std::string& out_dir,
                        bool follow_link = true);
    // The same for a copy planned already.
    FileOutcome Convert(const TargetPlan& plan, bool follow_link = true);
    // The same for a run that keeps a record: origin goes into it. content: the copy's bytes,
    // made by the caller (a playlist's), instead of the source's.
    FileOutcome Convert(const TargetPlan& plan, bool follow_link, const CopyOrigin& origin,
                        const std::string* content = nullptr);

    // The same for a source opened already.
    FileOutcome Convert(const SourceFile& source, const TargetPlan& plan);

    // Logs the name line of a copy that cannot be made, for its source could not be looked
    // at (error), and the failure.
    FileOutcome Unreadable(const TargetPlan& plan, const Error& error);

    // Logs every line Convert would log (name line, a failure it can tell beforehand, tag
    // lines) and writes nothing; tells what Convert would make of the file.
    FileOutcome Preview(const TargetPlan& plan, const CopyOrigin* origin = nullptr,
                        const std::string* content = nullptr);

    // Puts what the conversions wrote into folders that are flushed on their devices. The
    // folders whose device reported an error, each with it.
    std::vector<Failure> Flush();

    const ConversionSettings& settings() const { return settings_; }
    // Whether what is written into the folder goes to its device before the run ends.
    bool FlushesAt(const std::string& folder) { return Flushes(folder); }
    // What the record makes of a planned copy whose name is taken (see JudgeCopy); none
    // without a record.
    std::optional<CopyState> StateOfTaken(const TargetPlan& plan, const CopyOrigin& origin) const;
    // The folder held at path, or none.
    std::shared_ptr<const HeldFolder> HeldAt(const std::string& path) const;
    // The copy's path under the record's folder, "/" between names; "" outside it or without
    // a record.
    std::string RecordKey(const TargetPlan& plan) const;

  private:
    enum class Mode { kWrite, kPreview };
    // What making a copy came to: whether it stands, and what it kept.
    struct CopyAttempt {
        Status status;
        bool kept_unicode_korean = false;
    };
    struct Held {
        std::shared_ptr<const HeldFolder> folder;  // none when it could not be held
        Error error;                               // why not
    };
    // What one file's conversion is given beyond its plan.
    struct Job {
        Job() = default;
        Job(Mode job_mode, bool follow, const CopyOrigin* from = nullptr,
            const std::string* bytes = nullptr)
            : mode(job_mode), follow_link(follow), origin(from), content(bytes) {}
        Mode mode = Mode::kWrite;
        bool follow_link = true;
        const CopyOrigin* origin = nullptr;    // for the record
        const std::string* content = nullptr;  // the copy's bytes, where the caller made them
        std::optional<FileStamp> replacing;    // an update: the recorded copy it replaces
    };
    // Whatever one file meets fails that file alone; the outcome's line is logged here.
    FileOutcome Guarded(const TargetPlan& plan, Job job);
    FileOutcome Process(const TargetPlan& plan, Job& job);
    // folder: where the copy goes, held; none for a preview.
    FileOutcome Process(const SourceFile& source, const TargetPlan& plan, const Job& job,
                        const HeldFolder* folder);
    struct Judgement {
        CopyState state = CopyState::kUnrecorded;
        std::optional<CopyEntry> entry;
        std::optional<FileStamp> copy;    // of what has the copy's name
        std::optional<FileStamp> source;  // as it is now
    };
    std::optional<Judgement> JudgeTaken(const TargetPlan& plan, const Job& job,
                                        const HeldFolder* folder, const TagFormat* format) const;
    // What the record makes of a copy whose name is taken: an outcome when nothing is to be
    // written, else none (job.replacing set for an update).
    std::optional<FileOutcome> Rerun(const TargetPlan& plan, Job& job, const HeldFolder* folder,
                                     const TagFormat* format);
    // A copy there that is what this run would make of the source (and not the source
    // itself): recorded; true when it was.
    bool Adopt(const TargetPlan& plan, const Job& job, const TagFormat* format,
               const FileStamp& copy);
    // made: the copy's stamp as WriteCopy gave it.
    void Record(const TargetPlan& plan, const Job& job, const SourceFile& source,
                const HeldFolder& folder, std::uint64_t fingerprint, const FileStamp& made);

    std::uint64_t FingerprintOf(const TagFormat* format, const Job& job) const;
    TagSettings TagSettingsOf() const;
    // The tag format whose tags the copy gets romanized; none when tags are not converted.
    const TagFormat* FormatOf(const TargetPlan& plan) const;
    // Logs the line of an outcome that is no copy.
    FileOutcome Logged(FileOutcome outcome);
    CopyAttempt MakeCopy(const SourceFile& source, const HeldFolder* folder,
                         const std::string& name, const TagFormat* format,
                         const CopyOptions& options, const Job& job);
    const FolderFileSystem& FileSystemAt(const std::string& folder);
    bool Flushes(const std::string& folder);
    Status Keep(const std::string& path, Result<std::shared_ptr<const HeldFolder>> folder);
    // The held folder at path; one not met yet (a conversion outside a run) is opened now,
    // not made.
    const Held& FolderAt(const std::string& path);

    ConversionSettings settings_;
    ConversionLog& log_;
    std::map<std::string, FolderFileSystem> file_systems_;  // by output folder
    std::map<std::string, Held> folders_;                   // by path
    std::set<std::string> written_flushed_;                 // folders written that are flushed
    // Room for a file's tags and its copy's, kept from file to file (see SourceBytes).
    std::string source_room_;
    std::string copy_room_;
    CopyRecord* record_ = nullptr;
    std::string record_root_;  // the path of the record's folder
};

}  // namespace tavelin
