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
    // The files of one listed folder's tree.
    struct FolderFiles {
        std::string entry;  // CP949, as listed
        std::vector<FilePreview> files;
    };
    struct Reports {
        std::function<void(std::vector<EntryPreview> targets)> targets;
        std::function<void(std::vector<LogEntry> lines)> lines;
        std::function<void(std::vector<FolderFiles> folders)> files;
    };

    // window: where the reports are queued; they run on its thread.
    PreviewWorker(wxEvtHandler& window, Reports reports);
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // A request replaces one of its kind not yet answered; only the latest is reported.
    void PlanTargets(std::vector<std::string> entries, const COptions& options);
    // The lines of the last of entries; those before it are the list's entries before it.
    // file: of a listed folder, the lines of that file of its tree alone (CP949).
    void PreviewLines(std::vector<std::string> entries, const COptions& options,
                      std::string file = {});
    // The files of the trees of the folders at `open` among the entries.
    void PlanFiles(std::vector<std::string> entries, std::vector<std::size_t> open,
                   const COptions& options);

    // Drops every request and waits until none is in hand: the romanization tables may then
    // change.
    void Cancel();

    // No request waits or is in hand, and every answer has reached the window.
    bool Idle() const;

  private:
    struct Request {
        std::vector<std::string> entries;  // CP949
        COptions options;
        std::vector<std::size_t> open;  // of the files' request
        std::string file;               // of the lines' request: one file of the last entry's
    };
    // The kinds of request, in the order they are taken up: the pane shows what the user
    // looks at.
    enum Kind { kLines, kTargets, kFiles, kKinds };

    void Ask(Kind kind, Request request);
    void Work();
    // Each ends early, with what it has, once the generation of its kind moves on from `mine`.
    std::vector<EntryPreview> Targets(const Request& request, const Cancelled& cancelled);
    std::vector<LogEntry> Lines(const Request& request, const Cancelled& cancelled);
    std::vector<FolderFiles> Files(const Request& request, const Cancelled& cancelled);
    bool Waiting() const;  // under mutex_

    wxEvtHandler& window_;
    Reports reports_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Request> requests_[kKinds];  // under mutex_
    bool busy_ = false;                        // under mutex_
    bool quit_ = false;                        // under mutex_
    std::atomic<int> undelivered_{0};          // answers queued for the window
    // Raised with each request: a request in hand ends early when its own has moved on.
    std::atomic<unsigned> generations_[kKinds] = {0, 0, 0};
    std::thread thread_;
};

}  // namespace tavelin
