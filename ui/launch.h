// Folders and addresses handed to the desktop: xdg-open, on Windows the shell.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

class wxWindow;

namespace tavelin {

// Why the desktop did not open something, in the user's words.
using LaunchFailed = std::function<void(const wxString& why)>;
// How a window opens a target; a test gives its own.
using DesktopOpener =
    std::function<void(const std::string& target, wxWindow* owner, const LaunchFailed& failed)>;

// Opens target (a folder's file-system name, or an address) with the desktop's handler,
// without a shell and without waiting for it. Where the handler cannot be started or ends in
// failure, failed says why, on the window's thread, while owner is there: the user has nothing
// else to go by.
void OpenWithDesktop(const std::string& target, wxWindow* owner, const LaunchFailed& failed);

}  // namespace tavelin
