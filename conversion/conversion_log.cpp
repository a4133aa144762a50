#include "conversion/conversion_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp949.h"
#include "platform/locale_text.h"

namespace tavelin {
namespace {

// strerror's text is in the locale's encoding; the log holds CP949.
std::string SystemErrorText(int code) {
    const char* text = std::strerror(code);
    const auto converted = LocaleToCp949(text != nullptr ? text : "");
    if (converted && !converted->empty()) return *converted;
    return "unknown error";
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

void ConversionLog::LogLineV(const char* format, va_list args) {
    LogLineV(LineKind::kStep, format, args);
}

void ConversionLog::LogLineV(LineKind kind, const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    Add(Cp949Prefix(line, kMaxLogLine), kind);
}

void ConversionLog::ReportLastError(const char* what) {
    const int code = errno;
    const std::string text = SystemErrorText(code);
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
