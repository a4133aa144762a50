/*
 * Puts an Error into words twice over: one line for the log at the moment it happens, and one line
 * for the list that closes a run. The two choose their words apart from each other. The log line
 * goes by the stage and a switch over the program's own codes, and is in English; the closing line
 * looks its reason up in the table below and is translated. An error code new to the program may
 * therefore need a row in the table as well as a case in the switch.
 */
#include "conversion/failure.h"

#include <cerrno>
#include <string_view>

#include "text/cp949.h"
#include "i18n/messages.h"
#include "text/utf8.h"

namespace tavelin {
namespace {

// English, marked for the catalog.
using Reason = const char*;

// The code and the stage together pick the reason, since one code means different things on the
// two sides: ENOENT is "the file is gone" for a source and "the output folder does not exist" for
// a copy.
struct KnownError {
    int error;
    Error::Stage stage;
    Reason reason;
};

using Stage = Error::Stage;

// Reasons that more than one error gives.
constexpr Reason kNoReadPermission = N_("no permission to read it");
constexpr Reason kNoWritePermission = N_("no permission to write in the output folder");
constexpr Reason kDeviceFull = N_("the output device is full");

// The reasons a user meets, said as what to do about them rather than as the system's text.
constexpr KnownError kKnownErrors[] = {
    {kErrorSourceChanged, Stage::kCopy, N_("the file changed while it was copied")},
    {kErrorUnusableName, Stage::kCopy, N_("its romanized name cannot be a file name")},
    {kErrorUnusableFolderName, Stage::kCopy,
     N_("the folder it goes into has no usable romanized name")},
    {kErrorReservedFolderName, Stage::kCopy,
     N_("Windows keeps the output folder's name for a device, or it ends in a dot or a space: "
        "choose another")},
    {kErrorDamagedTags, Stage::kCopy, N_("the file is damaged: its tags cannot be read")},
    {kErrorFolderReplaced, Stage::kCopy,
     N_("its output folder was replaced during the run (by a link to another folder, say)")},
    {kErrorSourceBecameLink, Stage::kSource, N_("a link took its place after its folder was read")},
    {kErrorUnexpected, Stage::kCopy,
     N_("the program met something in it that it cannot handle (see the log)")},
    {ENOENT, Stage::kSource, N_("the file is gone")},
    {ELOOP, Stage::kSource, N_("its links lead round in a circle, never to a file")},
    {EACCES, Stage::kSource, kNoReadPermission},
    {EPERM, Stage::kSource, kNoReadPermission},
    {EIO, Stage::kSource, N_("it cannot be read (input/output error)")},
    {ENOMEM, Stage::kSource, N_("its tags need more memory than there is")},
    {ENODEV, Stage::kSource, N_("it is no file to copy but a pipe, socket or device")},
    // Windows: a player or an editor holds the file open and lets no one else read it.
    {EBUSY, Stage::kSource, N_("another program has it open and lets no one read it")},
    {ENOENT, Stage::kCopy, N_("the output folder does not exist")},
    {ELOOP, Stage::kCopy, N_("a link stands where its output folder goes")},
    {EACCES, Stage::kCopy, kNoWritePermission},
    {EPERM, Stage::kCopy, kNoWritePermission},
    {ENOSPC, Stage::kCopy, kDeviceFull},
#ifdef EDQUOT  // Windows has no quotas of this kind
    {EDQUOT, Stage::kCopy, kDeviceFull},
#endif
    {EROFS, Stage::kCopy, N_("the output device is read-only")},
    {EFBIG, Stage::kCopy, N_("the file is too large for the output device's file system")},
    {ENAMETOOLONG, Stage::kCopy, N_("the name is too long for the output folder")},
    {EINVAL, Stage::kCopy, N_("the output device's file system does not take the name")},
    {EIO, Stage::kCopy, N_("input/output error (was the device removed?)")},
};

// For codes without a row in the table. The number that FailureLine adds then tells them apart.
constexpr Reason kOtherSourceError = N_("it cannot be read");
constexpr Reason kOtherCopyError = N_("the copy could not be written");

Reason ReasonOf(const Error& error) {
    // A name is the copy's: its reasons are those of the copy.
    const Stage stage = error.stage == Stage::kSource ? Stage::kSource : Stage::kCopy;
    // The first row that fits wins. The program's own codes match whatever the error's stage, so
    // one row is enough for each of them; a system code must match in stage too.
    for (const KnownError& known : kKnownErrors) {
        if (known.error == error.code && (known.stage == stage || IsOwnError(error.code))) {
            return known.reason;
        }
    }
    return stage == Stage::kSource ? kOtherSourceError : kOtherCopyError;
}

}  // namespace

void LogFailure(ConversionLog& log, const char* what, const Error& error) {
    // Tested before the code, so that a name's error gets this wording whatever its code is.
    if (error.stage == Stage::kName) {
        log.LogMarkedLine(LineKind::kFailure, "%s not tried: %s", what, error.reason.c_str());
        return;
    }
    switch (error.code) {
        case kErrorSourceChanged:
            log.LogMarkedLine(LineKind::kFailure,
                              "%s failed: the source changed while it was copied", what);
            return;
        case kErrorFolderReplaced:
            log.LogMarkedLine(LineKind::kFailure,
                              "%s not done: the output folder was replaced during the run", what);
            return;
        // Marked as already there rather than as a failure, in step with the outcome the converter
        // gives this code.
        case kErrorCopyChangedSince:
            log.LogMarkedLine(LineKind::kAlreadyThere,
                              "%s not done: a copy to be made again was changed since it was "
                              "made: left as it is",
                              what);
            return;
        // Only a step in the log, since the run goes on without the record.
        case kErrorUnknownRecord:
            log.LogMarkedLine(LineKind::kStep,
                              "%s not done: the record of copies is not one this version reads; "
                              "copies are judged by their names alone, and it is left as it is",
                              what);
            return;
        // The converter puts this code in the place of ELOOP. The log gets the system's error
        // back, while the closing list keeps the code and so its own reason.
        case kErrorSourceBecameLink:
            log.ReportError(what, ELOOP);  // as the system refused to follow it
            return;
        default:
            break;
    }
    // The program's own errors have no system text to report, so they bring their reason with
    // them, such as the text of a caught exception.
    if (IsOwnError(error.code)) {
        log.LogMarkedLine(LineKind::kFailure, "%s not done: %s", what, error.reason.c_str());
    } else {
        log.ReportError(what, error.code, error.system_code);
    }
}

// The reason is put together in UTF-8 and converted at the end. The path is CP949 already, so it
// is joined on after the conversion and not put through it.
std::string FailureLine(const Failure& failure, Language language) {
    std::string why = " — ";
    why += Tr(ReasonOf(failure.error), language);
    // A code of zero or below gets no number. On Linux a full device, ENOSPC, ends in "(error
    // 28)".
    if (failure.error.code > 0) {
        why += " " + Formatted(Tr("(error %d)", language), failure.error.code);
    }
    return Utf8ToCp949(Tr("Failed: ", language), kCarried) + ReadablePath(failure.source) +
           Utf8ToCp949(why, kCarried);
}

}  // namespace tavelin
