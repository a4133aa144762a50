/*
 * Runs previews on one background thread and hands the results to the window's event loop. Ask
 * stores the latest request of each kind and raises that kind's generation; Work takes a request,
 * notes the generation, computes without the lock and delivers only if the number is still the
 * same. The mutex guards the requests, quit_ and busy_, while the generations are atomic so that a
 * running preview can poll them without locking. One condition variable serves both directions: it
 * wakes the worker for new requests and wakes Cancel when the worker finishes.
 */
#include "ui/preview_worker.h"

#include <utility>

#include "conversion/file_conversion.h"
#include "conversion/run_plan.h"
#include "text/locale_text.h"

namespace tavelin {
PreviewWorker::PreviewWorker(wxEvtHandler& window, Reports reports)
    : window_(window), reports_(std::move(reports)), thread_([this] { Work(); }) {}

// quit_ is set under the lock so the worker cannot miss it between testing its condition and going
// to sleep. Raising the generations makes a running preview see itself as cancelled, which keeps
// the join short. Requests not yet started are dropped.
PreviewWorker::~PreviewWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    for (std::atomic<unsigned>& generation : generations_) ++generation;
    changed_.notify_all();
    thread_.join();
}

void PreviewWorker::Ask(Kind kind, Request request) {
    {
        std::lock_guard lock(mutex_);
        // Replaces a request of this kind that has not started, so quick changes do not queue up.
        // If one is running with generation 4, the increment makes it 5: the running one is
        // cancelled, its result dropped, and the new one runs as 5. Other kinds are unaffected.
        requests_[kind] = std::move(request);
        ++generations_[kind];
    }
    changed_.notify_all();
}

void PreviewWorker::PlanTargets(std::vector<std::string> entries, const COptions& options) {
    Ask(kTargets, {std::move(entries), options, {}, {}});
}

void PreviewWorker::PreviewLines(std::vector<std::string> entries, const COptions& options,
                                 std::string file) {
    Ask(kLines, {std::move(entries), options, {}, std::move(file)});
}

void PreviewWorker::PlanFiles(std::vector<std::string> entries, std::vector<std::size_t> open,
                              const COptions& options) {
    Ask(kFiles, {std::move(entries), options, std::move(open), {}});
}

void PreviewWorker::Cancel() {
    std::unique_lock lock(mutex_);
    for (int kind = 0; kind < kKinds; ++kind) {
        requests_[kind].reset();
        ++generations_[kind];
    }
    // Blocks the caller until the running preview has returned; the wait releases the mutex, which
    // the worker needs to clear busy_. Reports already posted to the window still arrive.
    changed_.wait(lock, [this] { return !busy_; });
}

// Takes no lock itself; the caller must hold mutex_.
bool PreviewWorker::Waiting() const {
    for (const std::optional<Request>& request : requests_) {
        if (request) return true;
    }
    return false;
}

bool PreviewWorker::Idle() const {
    std::lock_guard lock(mutex_);
    // Results posted but not yet handled count as work, so true means no report is still on its
    // way.
    return !busy_ && !Waiting() && undelivered_.load() == 0;
}

void PreviewWorker::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || Waiting(); });
        if (quit_) return;
        // The wait above ended with a request present, so the search stops within the array.
        // Lower-numbered kinds go first when several wait.
        int kind = 0;
        while (!requests_[kind]) ++kind;
        Request request = std::move(*requests_[kind]);
        requests_[kind].reset();
        std::atomic<unsigned>& generation = generations_[kind];
        // Read under the same lock that took the request, so the number belongs to exactly this
        // request.
        const unsigned mine = generation.load();
        // Set before unlocking, so Cancel and Idle cannot find the worker apparently free between
        // taking a request and running it.
        busy_ = true;
        lock.unlock();
        const Cancelled cancelled = [&] { return generation.load() != mine; };
        // A result goes to the window unless a newer request made it stale.
        const auto deliver = [&](auto result, auto Reports::*report) {
            if (generation.load() != mine) return;
            // Counted before posting, because the window's thread may run the handler, and its
            // decrement, at once.
            ++undelivered_;
            window_.CallAfter([this, report, result = std::move(result)] {
                --undelivered_;
                (reports_.*report)(result);
            });
        };
        switch (kind) {
            case kLines:
                deliver(Lines(request, cancelled), &Reports::lines);
                break;
            case kTargets:
                deliver(Targets(request, cancelled), &Reports::targets);
                break;
            default:
                deliver(Files(request, cancelled), &Reports::files);
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

std::vector<EntryPreview> PreviewWorker::Targets(const Request& request,
                                                 const Cancelled& cancelled) {
    return PreviewEntries(request.entries, request.options, cancelled);
}

std::vector<PreviewWorker::FolderFiles> PreviewWorker::Files(const Request& request,
                                                             const Cancelled& cancelled) {
    std::vector<std::size_t> open;
    for (const std::size_t entry : request.open) {
        // Indices past the end are dropped: with three entries, open {1, 5} becomes {1}. The
        // filtered list is what PreviewFiles gets, so trees[i] below belongs to open[i].
        if (entry < request.entries.size()) open.push_back(entry);
    }
    std::vector<std::vector<FilePreview>> trees =
        PreviewFiles(request.entries, request.options, open, cancelled);
    std::vector<FolderFiles> folders;
    for (std::size_t i = 0; i < open.size(); ++i) {
        folders.push_back({request.entries[open[i]], std::move(trees[i])});
    }
    return folders;
}

// The selected entry is the last one, so entries must not be empty: 0 - 1 would wrap to the
// largest size_t.
std::vector<LogEntry> PreviewWorker::Lines(const Request& request, const Cancelled& cancelled) {
    GatheredLines gathered;
    ConversionLog log;
    log.SetSink(&gathered);
    // The entries before the selected one are planned too: they may take its copies' names.
    const std::size_t selected = request.entries.size() - 1;
    std::size_t kept_unicode_korean = 0;
    PreviewRun(
        request.entries, request.options, log,
        [&](const RunStep&, const FileOutcome* outcome) {
            // A step may come without an outcome, which counts as nothing kept.
            kept_unicode_korean += outcome != nullptr && outcome->kept_unicode_korean ? 1 : 0;
        },
        cancelled, selected, request.file.empty() ? nullptr : &request.file);
    // What the run's end would say of Unicode tag texts, said where the user looks first.
    if (kept_unicode_korean > 0) {
        log.LogLine(
            "%s",
            KeptUnicodeKoreanLine(kept_unicode_korean, UserLanguage(), FrontEnd::kWindow).c_str());
    }
    // A member is not moved implicitly on return, so without std::move the lines would be copied.
    return std::move(gathered.lines);
}

}  // namespace tavelin
