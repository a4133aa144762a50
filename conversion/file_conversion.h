// The romanized copy of one listed file.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion/conversion_log.h"
#include "conversion/failure.h"
#include "conversion/target_names.h"
#include "os/file_systems.h"
#include "os/files.h"
#include "copy/held_folder.h"
#include "formats/tag_step.h"
#include "copy/copy.h"

namespace tavelin {

// The switches a conversion runs under.
struct ConversionSettings {
    bool convert_name = true;
    bool convert_tags = true;
    Romanizer romanizer;
    bool unicode_tags = false;  // the tag step also takes Unicode texts and ID3v2.4 tags
    bool sync_copies = false;   // each copy on its device before it gets its name; on FAT,
                                // exFAT and NTFS always
};

struct FileOutcome {
    enum class Kind {
        kCopied,
        kAlreadyThere,  // the target name was taken: a copy from an earlier run, most likely
        kFailed,
    };
    Kind kind = Kind::kFailed;
    Failure failure;  // kFailed: why
    // Without the Unicode-tags switch, the copy kept UTF-16 or UTF-8 tag texts in Korean.
    bool kept_unicode_korean = false;

    bool copied() const { return kind == Kind::kCopied; }
};

// Converts files one after another under one set of switches, keeping what is worth keeping
// from file to file: each output folder, held open (see HeldFolder), and what its file system
// is.
class FileConverter {
  public:
    FileConverter(const ConversionSettings& settings, ConversionLog& log);

    // The output folder of a run at path (CP949), made (its last level) where missing, held
    // for the run; what a killed run left there is removed. False (errno set) when it cannot
    // be.
    bool HoldFolder(const std::string& path);
    // A folder of a tree's copy, planned as a file's copy is, made where missing in the held
    // folder it goes into, and held; a link in its place is refused. False (errno set) when it
    // cannot be, and then every copy planned into it fails the same way.
    bool MakeFolder(const TargetPlan& plan);

    // Where source's copy goes in out_dir, whatever other copies a run makes there (see
    // PlanRun, which gives each its own name).
    TargetPlan Plan(const std::string& source, const std::string& out_dir);

    // Copies source into out_dir under its (romanized) name, never overwriting, makes the
    // copy writable and, for a name of a tag format (see TagStepFor), romanizes its tags. The copy
    // is written once and appears under its name only when whole. Logs the name line (also
    // when the name was made safe for the output folder), a failure, and the tag lines.
    // follow_link false: a link in source's place fails (it was a file when it was planned).
    FileOutcome Convert(const std::string& source, const std::string& out_dir,
                        bool follow_link = true);
    // The same for a copy planned already.
    FileOutcome Convert(const TargetPlan& plan, bool follow_link = true);

    // The same for a source opened already.
    FileOutcome Convert(const SourceFile& source, const TargetPlan& plan);

    // Logs the name line of a copy that cannot be made, for its source could not be looked
    // at (error), and the failure.
    FileOutcome Unreadable(const TargetPlan& plan, int error);

    // Logs every line Convert would log (name line, a failure it can tell beforehand, tag
    // lines) and writes nothing; tells what Convert would make of the file.
    FileOutcome Preview(const TargetPlan& plan);

    // Puts what the conversions wrote into folders that are flushed on their devices. The
    // folders whose device reported an error, each with its errno.
    std::vector<std::pair<std::string, int>> Flush();

    const ConversionSettings& settings() const { return settings_; }

  private:
    enum class Mode { kWrite, kPreview };
    struct CopyAttempt {
        CopyResult result = CopyResult::kFailed;
        Failure::Stage stage = Failure::Stage::kCopy;  // where a failure happened
        int own_error = 0;  // a failure of the program's own (its line logged), or 0 for errno
        bool kept_unicode_korean = false;
    };
    // Whatever one file meets fails that file alone.
    FileOutcome Guarded(const TargetPlan& plan, Mode mode, bool follow_link);
    FileOutcome Process(const TargetPlan& plan, Mode mode, bool follow_link);
    // folder: where the copy goes, held; none for a preview.
    FileOutcome Process(const SourceFile& source, const TargetPlan& plan, Mode mode,
                        const HeldFolder* folder);
    // Fails plan's copy for want of a folder that takes it, the reason logged.
    FileOutcome FolderFailed(const TargetPlan& plan, int error);
    CopyAttempt MakeCopy(const SourceFile& source, const HeldFolder* folder,
                         const std::string& name, const TagStep* step, bool flush, Mode mode);
    const FolderFileSystem& FileSystemAt(const std::string& folder);
    bool Flushes(const std::string& folder);
    struct Held {
        std::shared_ptr<const HeldFolder> folder;  // none when it could not be held
        int error = 0;                             // why not
    };
    bool Keep(const std::string& path, std::shared_ptr<const HeldFolder> folder);
    // The held folder at path; one not met yet (a conversion outside a run) is opened now,
    // not made. Nothing (errno set) when it cannot be.
    const HeldFolder* FolderAt(const std::string& path);

    ConversionSettings settings_;
    ConversionLog& log_;
    std::map<std::string, FolderFileSystem> file_systems_;  // by output folder
    std::map<std::string, Held> folders_;                   // by path
    std::set<std::string> written_flushed_;                 // folders written that are flushed
};

// Logs why no copy can have the planned name.
void LogUnusableName(ConversionLog& log, const TargetPlan& plan, bool folder);

// Logs why a folder cannot take copies: the system's error, or that it was replaced.
void ReportFolderError(ConversionLog& log, const char* what, int error);

}  // namespace tavelin
