// Why a file was not copied, kept for the list that ends a run.
#pragma once

#include <string>

#include "platform/locale_text.h"

namespace tavelin {

// Failures that are no system error.
inline constexpr int kErrorSourceChangedSize = -1;  // fewer bytes arrived than were planned
inline constexpr int kErrorUnusableName = -2;       // the romanized name names no file
inline constexpr int kErrorDamagedTags = -3;  // the tags of a FLAC, Ogg or MP4 file are damaged
inline constexpr int kErrorFolderReplaced = -4;    // the output folder was replaced during the run
inline constexpr int kErrorSourceBecameLink = -5;  // a file of a tree became a link during the run

struct Failure {
    enum class Stage {
        kSource,  // opening or reading the listed file or folder
        kCopy,    // making the copy in the output folder
    };
    std::string source;  // CP949, as listed or found in a tree
    Stage stage = Stage::kCopy;
    int error = 0;  // errno, or one of the kError codes above
};

// "Failed: <path> — <reason> (error N)", or in Korean "실패: ..."; CP949.
std::string FailureLine(const Failure& failure, Language language);

}  // namespace tavelin
