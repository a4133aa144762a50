#include "ui/launch.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <utility>
#include "ui/wx_text.h"

namespace tavelin {
namespace {

#ifndef __WXMSW__
const char* const kLauncher = "xdg-open";

// Told when the launcher ends; it says a failure by its status (xdg-open: no handler for the
// target, or the handler failed).
class LauncherProcess : public wxProcess {
  public:
    LauncherProcess(wxWindow* owner, LaunchFailed failed)
        : owner_(owner), failed_(std::move(failed)) {}

    void OnTerminate(int, int status) override {
        if (status != 0 && owner_) {
            failed_(wxString::Format(_("%s ended with status %d"), kLauncher, status));
        }
        delete this;
    }

  private:
    wxWeakRef<wxWindow> owner_;
    LaunchFailed failed_;
};
#endif

}  // namespace

void OpenWithDesktop(const std::string& target, wxWindow* owner, const LaunchFailed& failed) {
#ifdef __WXMSW__
    (void)owner;
    // Through the shell: the name goes as a name, never as a command.
    if (!wxLaunchDefaultApplication(wxString::FromUTF8(target))) {
        failed(_("Windows could not open it"));
    }
#else
    // A missing launcher would be found missing only by the child, as a status like any other.
    wxString launcher;
    if (!wxFindFileInPath(&launcher, wxGetenv("PATH"), kLauncher)) {
        failed(wxString::Format(_("%s was not found"), kLauncher));
        return;
    }
    const char* const argv[] = {kLauncher, target.c_str(), nullptr};
    auto* process = new LauncherProcess(owner, failed);
    if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
        delete process;
        failed(wxString::Format(_("%s could not be started"), kLauncher));
    }
#endif
}

}  // namespace tavelin
