// A run over listed entries, planned and carried out as the front ends do it.
#pragma once

#include <string>
#include <vector>

#include "conversion/conversion_log.h"
#include "conversion/conversion_run.h"
#include "settings/options.h"

namespace tavelin::test {

inline RunSummary RunEntries(const std::vector<std::string>& entries, const COptions& options,
                             ConversionLog& log, const FileDone& file_done = {}) {
    return RunConversion(entries, options, log, file_done);
}

}  // namespace tavelin::test
