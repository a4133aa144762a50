// Failures as the run tells them: one line in the log where they happen, and a line each in
// the list that ends a run.
#pragma once

#include <string>

#include "conversion/conversion_log.h"
#include "os/result.h"
#include "text/locale_text.h"

namespace tavelin {

// A file or folder that was not copied.
struct Failure {
    std::string source;  // CP949, as listed or found in a tree
    Error error;
};

// The line of a failure of `what` (the call it stands for: "CopyFile()", "CreateDirectory()"):
// a name that no copy can have, "<what> not tried: <reason>"; the system's errors, "<what>
// failed with error N: <system text>" (a target that exists marked as already there); the
// program's own in its words.
void LogFailure(ConversionLog& log, const char* what, const Error& error);

// "Failed: <path> — <reason> (error N)", or in Korean "실패: <path> — <reason> (오류 N)";
// CP949.
std::string FailureLine(const Failure& failure, Language language);

}  // namespace tavelin
