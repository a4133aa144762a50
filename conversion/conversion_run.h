// One conversion run over the listed files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "conversion/conversion_log.h"
#include "settings/options.h"

namespace tavelin {

struct RunSummary {
    std::size_t copied = 0;
    std::size_t failed = 0;
};

// Told after each entry: its index in the list and whether its copy was made.
using FileDone = std::function<void(std::size_t index, bool copied)>;

// Creates the output folder (its last level) and converts every entry (a CP949 path) in
// order with the options' switches and style. A failed file never stops the run; no line
// marks its start or end.
RunSummary RunConversion(const std::vector<std::string>& entries, const COptions& options,
                         ConversionLog& log, const FileDone& file_done = {});

// The output folder of the options as the CP949 path the run uses.
std::string OutputFolder(const COptions& options);

}  // namespace tavelin
