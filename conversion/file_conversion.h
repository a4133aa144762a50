// The romanized copy of one listed file.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion_log.h"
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
};

struct FileOutcome {
    enum class Kind {
        kCopied,
        kAlreadyThere,  // the target name was taken: a copy from an earlier run, most likely
        kFailed,
    };
    Kind kind = Kind::kFailed;
    Failure failure;  // kFailed, kAlreadyThere: why (EEXIST for the latter)
    // Without the Unicode-tags switch, the copy kept UTF-16 or UTF-8 tag texts in Korean.
    bool kept_unicode_korean = false;
    std::uint64_t size = 0;  // of the source as it was opened; 0 when it could not be

    bool copied() const { return kind == Kind::kCopied; }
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

    // The same for a source opened already.
    FileOutcome Convert(const SourceFile& source, const TargetPlan& plan);

    // Logs the name line of a copy that cannot be made, for its source could not be looked
    // at (error), and the failure.
    FileOutcome Unreadable(const TargetPlan& plan, const Error& error);

    // Logs every line Convert would log (name line, a failure it can tell beforehand, tag
    // lines) and writes nothing; tells what Convert would make of the file.
    FileOutcome Preview(const TargetPlan& plan);

    // Puts what the conversions wrote into folders that are flushed on their devices. The
    // folders whose device reported an error, each with it.
    std::vector<Failure> Flush();

    const ConversionSettings& settings() const { return settings_; }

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
    // Whatever one file meets fails that file alone; the outcome's line is logged here.
    FileOutcome Guarded(const TargetPlan& plan, Mode mode, bool follow_link);
    FileOutcome Process(const TargetPlan& plan, Mode mode, bool follow_link);
    // folder: where the copy goes, held; none for a preview.
    FileOutcome Process(const SourceFile& source, const TargetPlan& plan, Mode mode,
                        const HeldFolder* folder);
    // Logs the line of an outcome that is no copy.
    FileOutcome Logged(FileOutcome outcome);
    CopyAttempt MakeCopy(const SourceFile& source, const HeldFolder* folder,
                         const std::string& name, const TagFormat* format,
                         const CopyOptions& options, Mode mode);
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
};

}  // namespace tavelin
