// Failures that are no system error, carried where an errno value would be: all negative, so
// that none is taken for one.
#pragma once

namespace tavelin {

inline constexpr int kErrorSourceChanged = -1;   // the source changed while it was read
inline constexpr int kErrorUnusableName = -2;    // the romanized name names no file
inline constexpr int kErrorDamagedTags = -3;     // the tags of a FLAC, Ogg or MP4 file are damaged
inline constexpr int kErrorFolderReplaced = -4;  // the output folder was replaced during the run
inline constexpr int kErrorSourceBecameLink = -5;  // a file of a tree became a link during the run
inline constexpr int kErrorUnexpected = -6;        // the program met what it cannot handle
inline constexpr int kErrorUnusableFolderName =
    -7;  // the folder a copy goes into has no usable name

// Whether an error is one of the above rather than the system's.
constexpr bool IsOwnError(int error) { return error < 0; }

}  // namespace tavelin
