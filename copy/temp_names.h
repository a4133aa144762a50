// The names of the temporary files a copy is written under before it gets its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin {

inline constexpr std::string_view kTempFilePrefix = ".tavelin-";
inline constexpr std::string_view kTempFileSuffix = ".part";

// kTempFilePrefix, this process's id, its start time and "-": what a temporary file of this
// process starts with; the rest of its name is made unique and ends in kTempFileSuffix.
std::string TempFilePrefix();

// The process a temporary name of ours names: its id and, where the name holds it, its start
// time (names of earlier versions on Linux hold none).
struct TempFileWriter {
    unsigned long id = 0;
    std::optional<std::uint64_t> start;
};
// Nothing for any other name.
std::optional<TempFileWriter> TempFileWriterOf(std::string_view name);

// Whether the writer of a temporary file has ended: no process has its id, or the one that
// has it started at another time.
bool WriterGone(const TempFileWriter& writer);

}  // namespace tavelin
