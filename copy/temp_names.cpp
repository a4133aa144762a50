/*
 * Builds the names of temporary files and reads them back to tell whether their writer still runs.
 * TempFileWriterOf takes the process id and start time out of a name, and WriterGone compares them
 * with the processes running now. The start time tells a writer from a later process that was
 * given the same id.
 */
#include "copy/temp_names.h"

#include "os/process.h"

namespace tavelin {
namespace {

// The digits that start text, up to the separator that must follow them; nothing otherwise.
std::optional<std::uint64_t> NumberBefore(std::string_view& text, char separator) {
    const std::size_t end = text.find(separator);
    // Nineteen digits at most stay below 2^64, so value cannot overflow.
    if (end == 0 || end == std::string_view::npos || end > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text.substr(0, end)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    text.remove_prefix(end + 1);
    return value;
}

}  // namespace

std::string TempFilePrefix() {
    static const std::string prefix = std::string(kTempFilePrefix) +
                                      std::to_string(CurrentProcess()) + "-" +
                                      std::to_string(ProcessStart(CurrentProcess())) + "-";
    return prefix;
}

std::optional<TempFileWriter> TempFileWriterOf(std::string_view name) {
    if (!name.starts_with(kTempFilePrefix) || !name.ends_with(kTempFileSuffix)) return std::nullopt;
    name.remove_prefix(kTempFilePrefix.size());
    const std::optional<std::uint64_t> id = NumberBefore(name, '-');
    if (!id || *id == 0 || *id > 0xFFFFFFFFu) return std::nullopt;
    // The first call has cut off the id: "120-77-3.part" leaves "77-3.part" and start 77, while
    // "120-3.part" leaves "3.part" and no start.
    return TempFileWriter{static_cast<unsigned long>(*id), NumberBefore(name, '-')};
}

bool WriterGone(const TempFileWriter& writer) {
    if (NoProcessHas(writer.id)) return true;
    const std::uint64_t start = ProcessStart(writer.id);
    // With either start time unknown, the writer counts as still running.
    return writer.start && start != 0 && start != *writer.start;
}

}  // namespace tavelin
