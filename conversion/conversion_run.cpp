#include "conversion/conversion_run.h"

#include "conversion/file_conversion.h"
#include "platform/cp949.h"
#include "platform/files.h"
#include "platform/new_file.h"

namespace tavelin {

std::string OutputFolder(const COptions& options) {
    return Utf16ToCp949(options.OutDir, kPlainDefaultChar);
}

RunSummary RunConversion(const std::vector<std::string>& entries, const COptions& options,
                         ConversionLog& log, const FileDone& file_done) {
    // An existing folder is simply used; one that cannot be made fails every copy.
    CreateFolder(OutputFolder(options));
    RemoveStaleTempFiles(OutputFolder(options));
    RunSummary summary;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool copied = ConvertFile(entries[i], OutputFolder(options), options.file_name,
                                        options.id3, options.GetStyleFlags(), log);
        ++(copied ? summary.copied : summary.failed);
        if (file_done) file_done(i, copied);
    }
    return summary;
}

}  // namespace tavelin
