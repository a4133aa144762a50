// The log through which a conversion reports, one line per step.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/printf_format.h"


namespace tavelin {

// What a line tells the reader beyond its text, so that a front end can make it stand out.
enum class LineKind {
    kStep,
    kFailure,       // a file or folder that was not copied
    kAlreadyThere,  // a target that exists: a copy of an earlier run, most likely
};

// A line with its kind.
struct LogEntry {
    std::string line;  // CP949
    LineKind kind = LineKind::kStep;
};

// Where log lines go once a front end takes the log over (the window's log list).
class LogSink {
  public:
    virtual ~LogSink() = default;
    // line: CP949, at most kMaxLogLine bytes, no line end.
    virtual void AddLine(std::string_view line) = 0;
    // A line of another kind than a step; by default a line like any other.
    virtual void AddMarkedLine(std::string_view line, LineKind /*kind*/) { AddLine(line); }
};

inline constexpr std::size_t kMaxLogLine = 255;

class ConversionLog {
  public:
    // Lines go to standard output (in the locale's encoding) until a sink takes them.
    void SetSink(LogSink* sink) { sink_ = sink; }

    // A printf-style line in CP949; a line break inside it shows as ⏎, and a line longer than
    // kMaxLogLine bytes is cut at the last CP949 character boundary that fits.
    [[gnu::format(TAVELIN_PRINTF, 2, 3)]] void LogLine(const char* format, ...);
    void LogLineV(const char* format, va_list args);
    // The same for a line of another kind.
    [[gnu::format(TAVELIN_PRINTF, 3, 4)]] void LogMarkedLine(LineKind kind, const char* format,
                                                             ...);
    // A line of the program's own words: english, a literal, is said in the user's language.
    [[gnu::format(TAVELIN_PRINTF, 3, 4)]] void LogText(LineKind kind, const char* english, ...);

    // Logs "<what> failed with error <errno>: <system text>", a failure (a target that exists,
    // error 17, is marked as such). Call it right after the failed call, before anything else
    // can change errno.
    void ReportLastError(const char* what);
    // The same for an error met earlier (see SystemErrorText for system_code).
    void ReportError(const char* what, int code, std::uint32_t system_code = 0);

  private:
    void LogLineV(LineKind kind, const char* format, va_list args);
    void Add(std::string_view line, LineKind kind);

    LogSink* sink_ = nullptr;
};

// Lines gathered with their kinds: held back until it is known that they belong in the log,
// or handed to a front end in one go.
class GatheredLines : public LogSink {
  public:
    void AddLine(std::string_view line) override { lines.push_back({std::string(line)}); }
    void AddMarkedLine(std::string_view line, LineKind kind) override {
        lines.push_back({std::string(line), kind});
    }
    void ReplayInto(ConversionLog& log) const {
        for (const LogEntry& entry : lines) log.LogMarkedLine(entry.kind, "%s", entry.line.c_str());
    }

    std::vector<LogEntry> lines;
};

}  // namespace tavelin
