/*
 * Turns a conversion's messages into single CP949 lines and passes each on. The logging calls meet
 * in LogLineV, which fills in the format, replaces line breaks and cuts the result to length; Add
 * then gives it to the sink, or to standard output while none is set.
 */
#include "conversion/conversion_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/cp949.h"
#include "text/locale_text.h"
#include "i18n/messages.h"
#include "text/utf8.h"
#include "os/system_error.h"

namespace tavelin {
namespace {

// A line break inside a value (lyrics, comments, a name) as the sign ⏎, so that every line of
// the log stays one line; CR LF is one break.
std::string OnOneLine(std::string line) {
    if (line.find_first_of("\r\n\v\f") == std::string::npos) return line;
    static const std::string kBreak = CarrierOf(U'\u23CE');
    std::string one;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Single bytes can be compared, as the second byte of a CP949 character is 0x41 or above,
        // never a line break.
        const char c = line[i];
        // The LF that follows gives the sign: "a\r\nb" gets one, "a\r\rb" two.
        if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
        if (c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            one += kBreak;
        } else {
            one += c;
        }
    }
    return one;
}

}  // namespace

void ConversionLog::LogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogLineV(format, args);
    va_end(args);
}

void ConversionLog::LogMarkedLine(LineKind kind, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogLineV(kind, format, args);
    va_end(args);
}

void ConversionLog::LogText(LineKind kind, const char* english, ...) {
    // Translated before the arguments are filled in, so a translation must keep the conversions of
    // english, and text arguments must already be CP949.
    const std::string format = Utf8ToCp949(Tr(english), kCarried);
    va_list args;
    va_start(args, english);
    LogLineV(kind, format.c_str(), args);
    va_end(args);
}

void ConversionLog::LogLineV(const char* format, va_list args) {
    LogLineV(LineKind::kStep, format, args);
}

void ConversionLog::LogLineV(LineKind kind, const char* format, va_list args) {
    std::string line = FormattedV(format, args);
    line = OnOneLine(std::move(line));
    // Cut last, since replacing breaks can change the length.
    Add(Cp949Prefix(line, kMaxLogLine), kind);
}

// Passing errno by value keeps it from being changed by the calls that look up and format the
// text.
void ConversionLog::ReportLastError(const char* what) { ReportError(what, errno); }

void ConversionLog::ReportError(const char* what, int code, std::uint32_t system_code) {
    const std::string text = SystemErrorText(code, system_code);
    LogMarkedLine(code == EEXIST ? LineKind::kAlreadyThere : LineKind::kFailure,
                  "%s failed with error %d: %s", what, code, text.c_str());
}

void ConversionLog::Add(std::string_view line, LineKind kind) {
    if (sink_ == nullptr) {
        PrintLocaleLine(line);
    } else if (kind == LineKind::kStep) {
        sink_->AddLine(line);
    } else {
        sink_->AddMarkedLine(line, kind);
    }
}

}  // namespace tavelin
