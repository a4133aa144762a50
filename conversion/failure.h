// Why a file was not copied, kept for the list that ends a run.
#pragma once

#include <string>

#include "text/locale_text.h"
#include "os/own_errors.h"

namespace tavelin {

struct Failure {
    enum class Stage {
        kSource,  // opening or reading the listed file or folder
        kCopy,    // making the copy in the output folder
    };
    std::string source;  // CP949, as listed or found in a tree
    Stage stage = Stage::kCopy;
    int error = 0;  // errno, or one of the program's own (see own_errors.h)
};

// "Failed: <path> — <reason> (error N)", or in Korean "실패: ..."; CP949.
std::string FailureLine(const Failure& failure, Language language);

}  // namespace tavelin
