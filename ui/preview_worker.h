// Works out, off the window's thread, what a run would make of the listed entries: the name
// each copy gets, and every line one entry's conversion would log. Reading the tags of large
// files or counting the files of large trees never holds up the window.
#pragma once

#include <wx/event.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "conversion/conversion_run.h"
#include "settings/options.h"

namespace tavelin {

class PreviewWorker {
  public:
    struct Reports {
        std::function<void(std::vector<EntryPreview> targets)> targets;
        std::function<void(std::vector<LogEntry> lines)> lines;
    };

    // window: where the reports are queued; they run on its thread.
    PreviewWorker(wxEvtHandler& window, Reports reports);
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // A request replaces one of its kind not yet answered; only the latest is reported.
    void PlanTargets(std::vector<std::string> entries, const COptions& options);
    // The lines of the last of entries; those before it are the list's entries before it.
    void PreviewLines(std::vector<std::string> entries, const COptions& options);

    // Drops every request and waits until none is in hand: the romanization tables may then
    // change.
    void Cancel();

    // No request waits or is in hand, and every answer has reached the window.
    bool Idle() const;

  private:
    struct Request {
        std::vector<std::string> entries;  // CP949
        COptions options;
    };

    void Work();
    // Both end early, with what they have, once their generation moves on from `mine`.
    std::vector<EntryPreview> Targets(const Request& request, unsigned mine);
    std::vector<LogEntry> Lines(const Request& request, unsigned mine);

    wxEvtHandler& window_;
    Reports reports_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Request> targets_request_;  // under mutex_
    std::optional<Request> lines_request_;    // under mutex_
    bool busy_ = false;                       // under mutex_
    bool quit_ = false;                       // under mutex_
    std::atomic<int> undelivered_{0};         // answers queued for the window
    // Raised with each request: a request in hand ends early when its own has moved on.
    std::atomic<unsigned> targets_generation_{0};
    std::atomic<unsigned> lines_generation_{0};
    std::thread thread_;
};

}  // namespace tavelin
