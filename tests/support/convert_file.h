// One file converted as a run converts each of its files, through FileConverter, with the
// built-in tables; what a test starts from when it looks at one copy.
#pragma once

#include <string>

#include "conversion/conversion_log.h"
#include "conversion/file_conversion.h"
#include "romanize/romanizer.h"

namespace tavelin::test {

// True when the copy was made.
inline bool ConvertFile(const std::string& source, const std::string& out_dir, bool convert_name,
                        bool convert_tags, const Romanizer& romanizer, ConversionLog& log,
                        bool unicode_tags = false) {
    FileConverter converter({convert_name, convert_tags, romanizer, unicode_tags, false}, log);
    const FileOutcome outcome = converter.Convert(source, out_dir);
    converter.Flush();
    return outcome.copied();
}

inline bool ConvertFile(const std::string& source, const std::string& out_dir, bool convert_name,
                        bool convert_tags, unsigned style, ConversionLog& log,
                        bool unicode_tags = false) {
    return ConvertFile(source, out_dir, convert_name, convert_tags, Romanizer().WithStyle(style),
                       log, unicode_tags);
}

}  // namespace tavelin::test
