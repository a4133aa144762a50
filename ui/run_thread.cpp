/*
 * Runs one conversion or tidying on a worker thread and brings its output to the window's thread.
 * The worker changes one shared record under the mutex and queues a delivery; the window's thread
 * swaps the record out and calls the report functions with the lock released. The delivery that
 * carries the summary also joins the worker.
 */
#include "ui/run_thread.h"

namespace tavelin {

RunThread::RunThread(wxEvtHandler& window, Reports reports)
    : window_(window), reports_(std::move(reports)) {}

RunThread::~RunThread() {
    if (thread_.joinable()) thread_.join();
}

void RunThread::Start(std::vector<std::string> entries, COptions options, Work work) {
    if (thread_.joinable()) thread_.join();
    stop_.store(false);
    running_ = true;
    thread_ = std::thread([this, work, entries = std::move(entries), options = std::move(options)] {
        if (work == Work::kTidy) {
            Tidy(entries, options);
        } else {
            Run(entries, options);
        }
    });
}

void RunThread::Tidy(const std::vector<std::string>& entries, const COptions& options) {
    ConversionLog log;
    log.SetSink(this);
    const RunSummary summary = TidyCopies(entries, options, log);
    Report([&](Pending& pending) { pending.finished = summary; });
}

void RunThread::Run(const std::vector<std::string>& entries, const COptions& options) {
    ConversionLog log;
    log.SetSink(this);
    const RunSize size = SizeOfRun(entries, options, [this] { return stop_.load(); });
    RunProgress progress{0, size.files, 0, size.bytes};
    Report([&](Pending& pending) { pending.progress = progress; });
    const RunSummary summary = RunConversion(
        entries, options, log,
        [&](std::size_t file, std::uint64_t file_size, bool copied) {
            progress.files_done = file + 1;
            progress.bytes_done += file_size;
            if (copied) progress.bytes_copied += file_size;
            Report([&](Pending& pending) { pending.progress = progress; });
        },
        // A count that a stop cut short is no count: the run counts again when it stops.
        &stop_, stop_.load() ? std::nullopt : std::optional(size.files));
    Report([&](Pending& pending) { pending.finished = summary; });
}

void RunThread::AddLine(std::string_view line) { AddMarkedLine(line, LineKind::kStep); }

void RunThread::AddMarkedLine(std::string_view line, LineKind kind) {
    Report([line, kind](Pending& pending) { pending.lines.push_back({std::string(line), kind}); });
}

template <typename Change>
void RunThread::Report(Change change) {
    std::lock_guard lock(mutex_);
    change(pending_);
    // While a delivery is queued, further changes only add to the record it will take; lines pile
    // up, and a newer progress replaces the older.
    if (std::exchange(posted_, true)) return;
    window_.CallAfter([this] { Deliver(); });
}

void RunThread::Deliver() {
    Pending taken;
    {
        std::lock_guard lock(mutex_);
        std::swap(taken, pending_);
        posted_ = false;
    }
    if (!taken.lines.empty()) reports_.lines(taken.lines);
    if (taken.progress) reports_.progress(*taken.progress);
    if (taken.finished) {
        // The summary is the worker's last report, so this join is short. The flag falls before
        // the callback, which therefore sees the run as over and may start another.
        thread_.join();
        running_ = false;
        reports_.finished(*taken.finished);
    }
}

}  // namespace tavelin
