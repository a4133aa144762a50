// A conversion run on a thread of its own, so that the window stays alive during it. Reports
// reach the window's thread through its event queue, gathered: however fast the run logs,
// the window gets one event at a time to take all that came, in the order the run made it.
#pragma once

#include <wx/event.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "conversion/conversion_run.h"
#include "settings/options.h"

namespace tavelin {

// How far a run is: files and their bytes, done of the total.
struct RunProgress {
    std::size_t files_done = 0;
    std::size_t files = 0;
    std::uint64_t bytes_done = 0;
    std::uint64_t bytes = 0;
    // Of the files done, the bytes of those copied (or made again): the work the speed of the
    // run is told from, as a copy there already costs next to nothing.
    std::uint64_t bytes_copied = 0;
};

class RunThread : private LogSink {
  public:
    struct Reports {
        std::function<void(const std::vector<LogEntry>& lines)> lines;
        std::function<void(const RunProgress& progress)> progress;
        std::function<void(const RunSummary& summary)> finished;  // the last report
    };

    // window: where the reports are queued; they run on its thread.
    RunThread(wxEvtHandler& window, Reports reports);
    ~RunThread();  // waits for a run in hand
    RunThread(const RunThread&) = delete;
    RunThread& operator=(const RunThread&) = delete;

    enum class Work {
        kConvert,  // a conversion run (see RunConversion)
        kTidy,     // the output folder tidied (see TidyCopies)
    };
    // From the report `finished` on, a new run may start.
    void Start(std::vector<std::string> entries, COptions options, Work work = Work::kConvert);
    bool Running() const { return running_; }
    // The run ends after the file in hand.
    void Stop() { stop_.store(true); }

  private:
    // What the run reported since the window last took it.
    struct Pending {
        std::vector<LogEntry> lines;
        std::optional<RunProgress> progress;
        std::optional<RunSummary> finished;
    };

    void AddLine(std::string_view line) override;
    void AddMarkedLine(std::string_view line, LineKind kind) override;
    void Run(const std::vector<std::string>& entries, const COptions& options);
    void Tidy(const std::vector<std::string>& entries, const COptions& options);
    template <typename Change>
    void Report(Change change);
    void Deliver();

    wxEvtHandler& window_;
    Reports reports_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool running_ = false;  // the window's thread alone reads and writes it
    std::mutex mutex_;
    Pending pending_;      // under mutex_
    bool posted_ = false;  // under mutex_: a Deliver is queued
};

}  // namespace tavelin
