/*
 * Carries one planned file from its source to its copy, and keeps what the files of a run share:
 * the folders held, what their file systems can do, the record of copies and the folders to flush.
 * Conversions and previews go through Guarded into Process, which logs the name, judges what
 * stands at the target, opens the source and leaves the writing to MakeCopy. Folders must be held
 * or made from the top down before files go into them, UseRecord must come before the first file
 * that is to be judged by the record, and Flush comes after the last copy.
 */
#include "conversion/file_conversion.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>
#include <utility>

#include "conversion/playlists.h"
#include "copy/copy.h"
#include "copy/new_file.h"
#include "os/file_systems.h"
#include "os/files.h"
#include "romanize/romanizer.h"
#include "text/cp949.h"
#include "text/paths.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

FileOutcome Outcome(FileOutcome::Kind kind) {
    FileOutcome outcome;
    outcome.kind = kind;
    return outcome;
}

// The failure is filled in for an outcome of already there too, since Logged takes its log line
// from it.
FileOutcome Failed(const TargetPlan& plan, Error error) {
    // A copy that someone changed since this program made it stays, as one already there.
    const bool there = error.code == EEXIST || error.code == kErrorCopyChangedSince;
    FileOutcome outcome =
        Outcome(there ? FileOutcome::Kind::kAlreadyThere : FileOutcome::Kind::kFailed);
    outcome.failure = Failure{plan.source, std::move(error)};
    return outcome;
}

}  // namespace

FileConverter::FileConverter(const ConversionSettings& settings, ConversionLog& log)
    : settings_(settings), log_(log) {}

// Puts a folder into folders_ without asking for its parent. MakeFolder finds parents only there,
// so a tree has to start with a folder entered this way or by FolderAt.
Status FileConverter::HoldFolder(const std::string& path) {
    return Keep(path, HeldFolder::Open(path, true));
}

// A folder is made only through its parent's held entry. A failure is kept under the child's path
// as well, so everything below it fails in turn without an attempt on the disk.
Status FileConverter::MakeFolder(const TargetPlan& plan) {
    const auto parent = folders_.find(plan.out_dir);
    if (parent == folders_.end() || parent->second.folder == nullptr) {
        // the folder above it could not be made
        return Keep(plan.target_path, Error{ENOENT, Error::Stage::kCopy, {}});
    }
    // Asked before the child is made, so that no folder is made inside one that has been replaced
    // during the run.
    if (!parent->second.folder->InPlace()) {
        return Keep(plan.target_path, Error{kErrorFolderReplaced, Error::Stage::kCopy, {}});
    }
    return Keep(plan.target_path, HeldFolder::OpenChild(parent->second.folder, plan.target_name));
}

// Keeps failures as well as folders, so that each file meant for a folder that could not be had
// gets the error that stopped it. An entry already under the path is replaced.
Status FileConverter::Keep(const std::string& path,
                           Result<std::shared_ptr<const HeldFolder>> folder) {
    if (!folder) {
        folders_[path] = {nullptr, folder.error()};
        return folder.error();
    }
    // Done before the folder is entered, so that leftovers go before this run writes copies there
    // through the entry.
    RemoveStaleTempFiles(**folder);
    folders_[path] = {std::move(*folder), {}};
    return {};
}

// Opens a folder on its first use and remembers the result, a failure included: a folder that did
// not open is not tried again for its other files. Leftover temporary files are not removed on
// this way in.
const FileConverter::Held& FileConverter::FolderAt(const std::string& path) {
    auto held = folders_.find(path);
    if (held == folders_.end()) {
        Result<std::shared_ptr<const HeldFolder>> folder = HeldFolder::Open(path, false);
        Held opened = folder ? Held{std::move(*folder), {}} : Held{nullptr, folder.error()};
        held = folders_.emplace(path, std::move(opened)).first;
    }
    return held->second;
}

// The file system is asked once for each folder. Later changes to what is mounted there are not
// noticed.
const FolderFileSystem& FileConverter::FileSystemAt(const std::string& folder) {
    const auto known = file_systems_.find(folder);
    if (known != file_systems_.end()) return known->second;
    return file_systems_[folder] = FileSystemOf(folder);
}

// A stick is pulled when the run says it is done: what goes there is on it by then.
bool FileConverter::Flushes(const std::string& folder) {
    return settings_.sync_copies || FileSystemAt(folder).removable;
}

TargetPlan FileConverter::Plan(const std::string& source, const std::string& out_dir) {
    return PlanTarget(source, out_dir, settings_.convert_name, settings_.romanizer,
                      FileSystemAt(out_dir).windows_names, settings_.device);
}

// The record is kept by its address, so it must outlive its use here. Without one, a file that is
// there already is left alone and no copy is recorded.
void FileConverter::UseRecord(CopyRecord& record) {
    record_ = &record;
    record_root_ = record.folder().path();
}

// Unlike FolderAt it opens nothing. Null means either a folder not met yet or one that failed.
std::shared_ptr<const HeldFolder> FileConverter::HeldAt(const std::string& path) const {
    const auto held = folders_.find(path);
    return held == folders_.end() ? nullptr : held->second.folder;
}

// The key is the target's path below the record's folder; an empty key means that the target does
// not lie there.
std::string FileConverter::RecordKey(const TargetPlan& plan) const {
    std::string_view rest = plan.target_path;
    if (record_ == nullptr || !rest.starts_with(record_root_)) return {};
    rest.remove_prefix(record_root_.size());
    // With the root /out, /out/a.mp3 leaves /a.mp3 and passes, while /out2/a.mp3 leaves 2/a.mp3
    // and is turned away. A root that ends in a separator has used it up already, so the rest need
    // not begin with one.
    if (!record_root_.empty() && !IsPathSeparator(record_root_.back()) &&
        (rest.empty() || !IsPathSeparator(rest.front()))) {
        return {};  // a sibling's name
    }
    return RecordKeyOf(rest);
}

// No origin is given, so the copy is not recorded, and a file already at the target is left
// without being judged.
FileOutcome FileConverter::Convert(const std::string& source, const std::string& out_dir,
                                   bool follow_link) {
    return Guarded(Plan(source, out_dir), {Mode::kWrite, follow_link});
}

FileOutcome FileConverter::Convert(const TargetPlan& plan, bool follow_link) {
    return Guarded(plan, {Mode::kWrite, follow_link});
}

// The origin lets the copy be judged by the record and entered in it. Content, where not null, is
// written in place of the source's bytes.
FileOutcome FileConverter::Convert(const TargetPlan& plan, bool follow_link,
                                   const CopyOrigin& origin, const std::string* content) {
    return Guarded(plan, {Mode::kWrite, follow_link, &origin, content});
}

FileOutcome FileConverter::Preview(const TargetPlan& plan, const CopyOrigin* origin,
                                   const std::string* content) {
    return Guarded(plan, {Mode::kPreview, true, origin, content});
}

// For a file known to be unreadable before its turn: it gets the same name line and failure line
// as one that fails in Process, without the disk being touched.
FileOutcome FileConverter::Unreadable(const TargetPlan& plan, const Error& error) {
    LogNameLine(plan, settings_.convert_name, log_);
    return Logged(Failed(plan, error));
}

// Process and its helpers only return their failures; the log line is written here, so an outcome
// should pass through once.
FileOutcome FileConverter::Logged(FileOutcome outcome) {
    if (!outcome.copied()) LogFailure(log_, "CopyFile()", outcome.failure.error);
    return outcome;
}

// Keeps a fault in one file from ending the run, by turning exceptions into outcomes. Running out
// of memory is given the source's stage, because there ENOMEM has a reason of its own about the
// tags. The job is a copy of its own, since Rerun may set what it replaces.
FileOutcome FileConverter::Guarded(const TargetPlan& plan, Job job) {
    FileOutcome outcome;
    try {
        return Logged(Process(plan, job));
    } catch (const std::bad_alloc&) {
        outcome = Failed(plan, Error{ENOMEM, Error::Stage::kSource, {}});
    } catch (const std::exception& fault) {
        outcome = Failed(plan, Error{kErrorUnexpected, Error::Stage::kCopy, fault.what()});
    } catch (...) {
        outcome = Failed(plan, Error{kErrorUnexpected, Error::Stage::kCopy, "an unknown fault"});
    }
    return Logged(std::move(outcome));
}

FileOutcome FileConverter::Process(const TargetPlan& plan, Job& job) {
    LogNameLine(plan, settings_.convert_name, log_);
    if (!plan.usable()) return Failed(plan, NameError(plan, false));
    // The folder, and what is there already, first, so that a file already converted costs
    // nothing; a preview only looks.
    const HeldFolder* folder = nullptr;
    // In a preview the folder stays null. The code further on relies on that: it writes nothing
    // and records nothing without a folder.
    if (job.mode == Mode::kWrite) {
        const Held& held = FolderAt(plan.out_dir);
        if (held.folder == nullptr) return Failed(plan, held.error);
        folder = held.folder.get();
    }
    // In a folder the run made, only the run names things, each once.
    const bool exists = folder != nullptr ? !folder->made() && folder->Holds(plan.target_name)
                                          : PathExists(plan.target_path);
    const TagFormat* format = FormatOf(plan);
    // An outcome from Rerun ends the file here. None means that the copy is to be made again, with
    // job.replacing set for the writing.
    if (exists) {
        if (std::optional<FileOutcome> outcome = Rerun(plan, job, folder, format)) {
            return *outcome;
        }
    }
    SourceFile file;
    if (Status opened = file.Open(plan.source, job.follow_link); !opened) {
        Error error = opened.error();
        // Where links are not to be followed, ELOOP means that the source itself is a link now,
        // not that links run in a circle, so it needs a reason of its own.
        if (!job.follow_link && error.code == ELOOP) error.code = kErrorSourceBecameLink;
        return Failed(plan, std::move(error));
    }
    return Process(file, plan, job, folder);
}

const TagFormat* FileConverter::FormatOf(const TargetPlan& plan) const {
    // A format writes its tag data into any file it is given: only names of its own.
    // By the source's name: a device's name may cut its extension.
    return settings_.convert_tags ? TagFormatFor(plan.file_name) : nullptr;
}

// Filled by position, so a change in the order of TagSettings has to be followed here.
TagSettings FileConverter::TagSettingsOf() const {
    return {
        settings_.romanizer,         settings_.unicode_tags,     {}, settings_.device.id3v23_latin1,
        settings_.device.cover_side, settings_.device.id3v1_only};
}

// A number for what shaped the copy besides its source. Given content counts by its hash with the
// two lowest bits set to binary 10: a hash ending in hex 4, 5, 6 or 7 ends in 6. A file of no tag
// format does not depend on the tag options, so it gets the fixed value and a change of options
// leaves it current.
std::uint64_t FileConverter::FingerprintOf(const TagFormat* format, const Job& job) const {
    if (job.content != nullptr) return (Fnv1a(*job.content) & ~std::uint64_t{3}) | 2;
    return format != nullptr ? settings_.fingerprint : kWholeCopyFingerprint;
}

// Gathers the record's entry and the stamps of copy and source, and has them judged; it changes
// nothing. No judgement comes back without a record or an origin, for a target outside the
// record's folder, or for the record's own file.
std::optional<FileConverter::Judgement> FileConverter::JudgeTaken(const TargetPlan& plan,
                                                                  const Job& job,
                                                                  const HeldFolder* folder,
                                                                  const TagFormat* format) const {
    if (record_ == nullptr || job.origin == nullptr) return std::nullopt;
    const std::string key = RecordKey(plan);
    if (key.empty() || key == kRecordName) return std::nullopt;
    Judgement judged;
    judged.entry = record_->Find(key);
    judged.copy = folder != nullptr ? folder->StampOf(plan.target_name) : StampAt(plan.target_path);
    judged.source = StampAt(plan.source);
    // A preview has no playlist's bytes to tell its fingerprint by: its source alone tells.
    const bool bytes_unknown = job.content == nullptr && IsPlaylist(plan.file_name);
    // Taking the entry's own value makes this comparison come out equal, so that an unknown
    // playlist does not look changed by its options.
    const std::uint64_t fingerprint =
        bytes_unknown && judged.entry ? judged.entry->options : FingerprintOf(format, job);
    judged.state =
        JudgeCopy(judged.entry ? &*judged.entry : nullptr, true, judged.copy, judged.source,
                  SourcePathOf(job.origin->listed, job.origin->relative), fingerprint);
    return judged;
}

// Judged as a preview, by path and without a held folder, so asking does not adopt the copy or
// write to the record.
std::optional<CopyState> FileConverter::StateOfTaken(const TargetPlan& plan,
                                                     const CopyOrigin& origin) const {
    const TagFormat* format = FormatOf(plan);
    const std::optional<Judgement> judged =
        JudgeTaken(plan, Job(Mode::kPreview, true, &origin), nullptr, format);
    return judged ? std::optional(judged->state) : std::nullopt;
}

// Decides about a file that stands at the target. An outcome means that it stays; none means that
// Process goes on and replaces it.
std::optional<FileOutcome> FileConverter::Rerun(const TargetPlan& plan, Job& job,
                                                const HeldFolder* folder, const TagFormat* format) {
    FileOutcome there = Failed(plan, Error{EEXIST, Error::Stage::kCopy, {}});
    const std::optional<Judgement> judged = JudgeTaken(plan, job, folder, format);
    if (!judged) return there;
    // Called only in the two states that need it, since it reads and compares file contents. A
    // preview has no folder and so never adopts: it may show as not its own a copy that the real
    // run would take over.
    const auto adopted = [&] {
        return folder != nullptr && judged->copy && judged->source &&
               Adopt(plan, job, format, *judged->copy);
    };
    switch (judged->state) {
        case CopyState::kNew:
        case CopyState::kTaken:
            return there;
        // Still already there, but marked as the program's own, unlike a stranger's file of the
        // same name.
        case CopyState::kUnchanged:
            there.own = true;
            return there;
        case CopyState::kUnrecorded:
            there.own = adopted();
            return there;
        case CopyState::kChangedSince:
            // As this run would make it (a run killed before its record was written): its own.
            if (adopted()) {
                there.own = true;
                return there;
            }
            return Failed(plan, Error{kErrorCopyChangedSince, Error::Stage::kCopy, {}});
        case CopyState::kChanged:
            // The recorded stamp goes on to WriteCopy through the options, and its presence later
            // makes the outcome an update rather than a new copy.
            job.replacing = judged->entry->stamp;
            return std::nullopt;
    }
    return there;
}

// Takes a file that is there into the record if it is just what this run would write. The cheap
// test of the times comes before the edit and the comparison. Any error on the way counts as no
// match, and the file is then left as it was.
bool FileConverter::Adopt(const TargetPlan& plan, const Job& job, const TagFormat* format,
                          const FileStamp& copy) {
    SourceFile source;
    if (!source.Open(plan.source, job.follow_link)) return false;
    const FileStamp stamp = source.stamp();
    // A copy keeps its source's time: another time is another version, or another file.
    if (job.content != nullptr || !SameTime(copy.modified_ns, stamp.modified_ns)) return false;
    // What the options make of the source now, against what is there, byte for byte: a size
    // and a time may be another source's too (two runs at once, files made together).
    CopyLayout layout = CopyLayout::WholeSource();
    // Follows MakeCopy's choice: only a changed tag gives a layout of its own, and tags kept whole
    // or unchanged are compared with the plain source.
    if (format != nullptr) {
        SourceBytes source_bytes(source, source_room_);
        const Result<TagEdit> edit = format->Edit(source_bytes, TagSettingsOf());
        if (!edit) return false;
        if (edit->kind == TagEdit::Kind::kChanged) layout = edit->layout;
    }
    SourceFile there;
    // The source itself, where the output folder lies in the listed tree, is no copy of it.
    if (!there.Open(plan.target_path, false) || there.IsSameFileAs(source)) return false;
    const Result<bool> same = LayoutEquals(source, layout, there);
    if (!same || !*same) return false;
    // The copy's stamp is the one taken before its bytes were compared, so a change made in the
    // meantime is not recorded as the program's own work.
    record_->Add({RecordKey(plan), job.origin->listed, job.origin->relative, stamp,
                  FingerprintOf(format, job), copy});
    return true;
}

void FileConverter::Record(const TargetPlan& plan, const Job& job, const SourceFile& source,
                           const HeldFolder& folder, std::uint64_t fingerprint,
                           const FileStamp& made) {
    if (record_ == nullptr || job.origin == nullptr) return;
    const std::string key = RecordKey(plan);
    // The record must hold the stamp the next run will find. Where the file system does not keep a
    // given time exactly, it is read back from the folder: FAT stores times in steps of two
    // seconds, so a file given 12:00:01 shows another second.
    const std::optional<FileStamp> copy = FileSystemAt(plan.out_dir).keeps_given_times
                                              ? std::optional(made)
                                              : folder.StampOf(plan.target_name);
    if (key.empty() || !copy) return;
    record_->Add(
        {key, job.origin->listed, job.origin->relative, source.stamp(), fingerprint, *copy});
}

// Writes the copy: for a file of a tag format with its tags romanized, else byte for byte. Tag
// lines are held back until the copy stands, so that a failed copy logs its failure and
// nothing after it. A preview logs the tag lines and writes nothing.
FileConverter::CopyAttempt FileConverter::MakeCopy(const SourceFile& source,
                                                   const HeldFolder* folder,
                                                   const std::string& name, const TagFormat* format,
                                                   const CopyOptions& options, const Job& job) {
    const Mode mode = job.mode;
    // The way out wherever tags are not to be changed. The preview is tested first because its
    // folder is null.
    const auto whole_copy = [&]() -> CopyAttempt {
        if (mode == Mode::kPreview) return {};
        return {WriteCopy(source, *folder, name, CopyLayout::WholeSource(), options)};
    };
    if (job.content != nullptr) {
        if (mode == Mode::kPreview) return {};
        CopyLayout layout;
        layout.Add(*job.content);
        return {WriteCopy(source, *folder, name, layout, options)};
    }
    if (format == nullptr) return whole_copy();
    TagSettings tag_settings = TagSettingsOf();
    // One window over the source for its edits and its second reading.
    SourceBytes source_bytes(source, source_room_);
    Result<TagEdit> edit = format->Edit(source_bytes, tag_settings);
    if (!edit) return {edit.error()};
    const std::string kind(format->name());
    switch (edit->kind) {
        case TagEdit::Kind::kKeptWhole:
            log_.LogLine("%s tags kept as they were: %s", kind.c_str(), edit->reason.c_str());
            return whole_copy();
        case TagEdit::Kind::kUnchanged:
        case TagEdit::Kind::kDamaged:  // Edit tells it as an error
            return whole_copy();
        case TagEdit::Kind::kChanged:
            break;
    }
    // A preview ends after the edit, so its lines tell what the first attempt would do; what
    // reading back might still undo shows only in a real run.
    if (mode == Mode::kPreview) {
        for (const std::string& line : edit->lines) log_.LogLine("%s", line.c_str());
        return {{}, edit->kept_unicode_korean};
    }
    // What another reader finds in the copy must be what it finds in the source, romanized.
    Difference difference;
    // Run by WriteCopy on the copy it has written. It captures by reference, so the second attempt
    // is checked with the frames kept by then, and the difference found is left for the code
    // below. An error in reading back is passed on as it is and fails the file; only
    // kErrorCopyDiffers leads to another attempt.
    const CopyCheck reads_back = [&](int copy_fd, std::uint64_t copy_size) -> Status {
        SourceBytes copy_bytes(copy_fd, copy_size, copy_room_);
        Result<Difference> found = format->ReadBack(source_bytes, copy_bytes, tag_settings);
        if (!found) return found.error();
        difference = std::move(*found);
        if (difference.what.empty()) return {};
        return Error{kErrorCopyDiffers, Error::Stage::kCopy, {}};
    };
    const auto differs = [](const Status& status) {
        return !status && status.error().code == kErrorCopyDiffers;
    };
    Status written = WriteCopy(source, *folder, name, edit->layout, options, reads_back);
    // Frames that alone differ keep their stored bytes; the rest of the tag is romanized.
    if (differs(written) && !difference.frames.empty()) {
        log_.LogLine("%s tags: read back, the copy differed in %s, kept as stored", kind.c_str(),
                     Utf8ToCp949(difference.what, kCarried).c_str());
        // If only the title frame TIT2 differed, it keeps its stored bytes while artist and album
        // are still romanized. The difference is cleared so that the second check starts with
        // nothing left from the first.
        tag_settings.kept_frames = std::move(difference.frames);
        difference = {};
        edit = format->Edit(source_bytes, tag_settings);
        if (!edit) return {edit.error()};
        if (edit->kind != TagEdit::Kind::kChanged) return whole_copy();
        written = WriteCopy(source, *folder, name, edit->layout, options, reads_back);
    }
    // Reached when the second attempt differs too, or when the first differed in something that is
    // not a frame. There is no third edit: the source is copied byte for byte, without a reading
    // back, and its tags stay as they were.
    if (differs(written)) {
        log_.LogLine("%s tags kept as they were: read back, the copy differed in %s", kind.c_str(),
                     Utf8ToCp949(difference.what, kCarried).c_str());
        return whole_copy();
    }
    if (!written) return {written};
    for (const std::string& line : edit->lines) log_.LogLine("%s", line.c_str());
    return {{}, edit->kept_unicode_korean};
}

// For a source that is open already. It goes past Guarded and the first Process: no name line is
// logged, the plan's name and the target are not checked beforehand, and exceptions reach the
// caller.
FileOutcome FileConverter::Convert(const SourceFile& source, const TargetPlan& plan) {
    const Held& held = FolderAt(plan.out_dir);
    if (held.folder == nullptr) return Logged(Failed(plan, held.error));
    return Logged(Process(source, plan, {}, held.folder.get()));
}

// Makes the copy and then, only if that succeeded, does what hangs on it: the record, the log's
// note of a copy made again, and the folder to flush.
FileOutcome FileConverter::Process(const SourceFile& source, const TargetPlan& plan, const Job& job,
                                   const HeldFolder* folder) {
    const TagFormat* format = FormatOf(plan);
    const bool flush = job.mode == Mode::kWrite && Flushes(plan.out_dir);
    FileStamp published;
    // The options hold the address of published, which must live until Record has read the stamp
    // from it.
    const CopyOptions options{flush, FileSystemAt(plan.out_dir).reopen_to_read, job.replacing,
                              &published};
    const CopyAttempt attempt = MakeCopy(source, folder, plan.target_name, format, options, job);
    const FileOutcome::Kind made =
        job.replacing ? FileOutcome::Kind::kUpdated : FileOutcome::Kind::kCopied;
    FileOutcome outcome = attempt.status ? Outcome(made) : Failed(plan, attempt.status.error());
    // Set before the failures leave, so that they carry the source's size too.
    outcome.size = source.size();
    if (!outcome.copied()) return outcome;
    outcome.own = true;
    if (folder != nullptr) {
        Record(plan, job, source, *folder, FingerprintOf(format, job), published);
    }
    if (job.replacing && job.mode == Mode::kWrite) {
        log_.LogText(LineKind::kStep,
                     "The copy was made again: its source or the options changed since");
    } else if (job.replacing) {
        log_.LogText(LineKind::kStep,
                     "The copy will be made again: its source or the options changed since");
    }
    // Noted once for each folder however many copies go into it; Flush works through them at the
    // end.
    if (flush) written_flushed_.insert(plan.out_dir);
    outcome.kept_unicode_korean = attempt.kept_unicode_korean;
    return outcome;
}

// A folder that fails does not keep the others from being flushed; its failure names the folder in
// the place of a source file. The list is emptied afterwards, so a later call flushes only folders
// written to since.
std::vector<Failure> FileConverter::Flush() {
    std::vector<Failure> failed;
    for (const std::string& folder : written_flushed_) {
        if (Status flushed = FlushFolder(*folders_.at(folder).folder); !flushed) {
            failed.push_back({folder, flushed.error()});
        }
    }
    written_flushed_.clear();
    return failed;
}

}  // namespace tavelin
