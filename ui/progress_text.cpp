/*
 * Turns a run's counters into one status line and, once copying has gone on long enough, estimates
 * the time left.
 */
#include "ui/progress_text.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include "ui/wx_text.h"

namespace tavelin {
namespace {

constexpr double kEstimateAfterSeconds = 2;

}  // namespace

wxString ProgressText(const RunProgress& progress, double seconds) {
    const auto size = [](std::uint64_t bytes) {
        return wxFileName::GetHumanReadableSize(wxULongLong(bytes), "0 B", 1, wxSIZE_CONV_SI);
    };
    wxString text =
        wxString::Format(_("Files %zu/%zu · %s/%s"), progress.files_done, progress.files,
                         size(progress.bytes_done), size(progress.bytes));
    if (seconds < kEstimateAfterSeconds || progress.bytes_copied == 0 ||
        progress.bytes_done >= progress.bytes) {
        return text;
    }
    // 100 MB copied in 10 s is 10 MB/s, so 900 MB still to go take 90 s; 90 / 60 is cut to 1 and
    // raised to "about 2 min left". The check above keeps this speed from being zero.
    const double speed = static_cast<double>(progress.bytes_copied) / seconds;
    const double left = static_cast<double>(progress.bytes - progress.bytes_done) / speed;
    if (left < 60) {
        return text + wxString::Format(_(" · about %d s left"), static_cast<int>(left) + 1);
    }
    return text + wxString::Format(_(" · about %d min left"), static_cast<int>(left / 60) + 1);
}

}  // namespace tavelin
