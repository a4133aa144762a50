#include "ui/preview_worker.h"

#include <utility>

#include "conversion/file_conversion.h"
#include "conversion/run_plan.h"
#include "text/locale_text.h"

namespace tavelin {
PreviewWorker::PreviewWorker(wxEvtHandler& window, Reports reports)
    : window_(window), reports_(std::move(reports)), thread_([this] { Work(); }) {}

PreviewWorker::~PreviewWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    ++targets_generation_;
    ++lines_generation_;
    changed_.notify_all();
    thread_.join();
}

void PreviewWorker::PlanTargets(std::vector<std::string> entries, const COptions& options) {
    {
        std::lock_guard lock(mutex_);
        targets_request_ = Request{std::move(entries), options};
        ++targets_generation_;
    }
    changed_.notify_all();
}

void PreviewWorker::PreviewLines(std::vector<std::string> entries, const COptions& options) {
    {
        std::lock_guard lock(mutex_);
        lines_request_ = Request{std::move(entries), options};
        ++lines_generation_;
    }
    changed_.notify_all();
}

void PreviewWorker::Cancel() {
    std::unique_lock lock(mutex_);
    targets_request_.reset();
    lines_request_.reset();
    ++targets_generation_;
    ++lines_generation_;
    changed_.wait(lock, [this] { return !busy_; });
}

bool PreviewWorker::Idle() const {
    std::lock_guard lock(mutex_);
    return !busy_ && !targets_request_ && !lines_request_ && undelivered_.load() == 0;
}

void PreviewWorker::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || targets_request_ || lines_request_; });
        if (quit_) return;
        // The pane shows what the user looks at: its lines go first.
        const bool lines = lines_request_.has_value();
        Request request = std::move(lines ? *lines_request_ : *targets_request_);
        (lines ? lines_request_ : targets_request_).reset();
        std::atomic<unsigned>& generation = lines ? lines_generation_ : targets_generation_;
        const unsigned mine = generation.load();
        busy_ = true;
        lock.unlock();
        // A result goes to the window unless a newer request made it stale.
        const auto deliver = [&](auto result, auto Reports::*report) {
            if (generation.load() != mine) return;
            ++undelivered_;
            window_.CallAfter([this, report, result = std::move(result)] {
                --undelivered_;
                (reports_.*report)(result);
            });
        };
        if (lines) {
            deliver(Lines(request, mine), &Reports::lines);
        } else {
            deliver(Targets(request, mine), &Reports::targets);
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

std::vector<EntryPreview> PreviewWorker::Targets(const Request& request, unsigned mine) {
    const Cancelled cancelled = [&] { return targets_generation_.load() != mine; };
    return PreviewEntries(request.entries, request.options, cancelled);
}

std::vector<LogEntry> PreviewWorker::Lines(const Request& request, unsigned mine) {
    GatheredLines gathered;
    ConversionLog log;
    log.SetSink(&gathered);
    const Cancelled cancelled = [&] { return lines_generation_.load() != mine; };
    // The entries before the selected one are planned too: they may take its copies' names.
    const std::size_t selected = request.entries.size() - 1;
    std::size_t kept_unicode_korean = 0;
    PreviewRun(
        request.entries, request.options, log,
        [&](const RunStep&, const FileOutcome* outcome) {
            kept_unicode_korean += outcome != nullptr && outcome->kept_unicode_korean ? 1 : 0;
        },
        cancelled, selected);
    // What the run's end would say of Unicode tag texts, said where the user looks first.
    if (kept_unicode_korean > 0) {
        log.LogLine(
            "%s",
            KeptUnicodeKoreanLine(kept_unicode_korean, UserLanguage(), FrontEnd::kWindow).c_str());
    }
    return std::move(gathered.lines);
}

}  // namespace tavelin
