// Windows only: what makes Explorer know Tavelin. "Make romanized copies with Tavelin" on the
// music files whose tags it converts, on folders and (with Shift) on any file; "Open with";
// "Send to"; App Paths; and, when asked, the program's folder on PATH. One list, written by
// `tavelin --register` for the zip's copy (the current user) and for the installer (every
// user), and taken out again by `tavelin --unregister`.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavelin {

enum class RegistrationScope {
    kCurrentUser,  // HKEY_CURRENT_USER
    kAllUsers,     // HKEY_LOCAL_MACHINE (administrators only)
};

// A value of the registry that Tavelin writes, below the scope's hive.
struct ShellValue {
    std::wstring key;   // "Software\Classes\..."
    std::wstring name;  // "" for the key's default value
    std::wstring data;  // REG_SZ
};

// Every value, for the programs in folder (a full path without a trailing separator); verb:
// the menu item's text.
std::vector<ShellValue> ShellValues(const std::wstring& folder, const std::wstring& verb);

// The menu item's text in the user's language.
std::wstring VerbText();

// What was done, a line at a time, in the user's words (UTF-8).
using SayLine = std::function<void(const std::string& line)>;

// Writes the list for the running program, the shortcut in the user's SendTo folder and,
// with add_to_path, the program's folder at the end of PATH (not where it is there already).
// Whatever is written over is Tavelin's own: the keys are named after it. Keys that were not
// there before are noted (in Software\Tavelin) for --unregister. false when something was not
// written.
bool RegisterWithExplorer(RegistrationScope scope, bool add_to_path, const SayLine& say);

// Takes out every value of the list (whichever copy wrote it), the SendTo shortcut where it
// starts this copy or one that is gone, the folders that --register put on PATH, and the keys
// that --register made where they hold nothing else now; a key that holds values of others
// stays, with them. false when something could not be taken out.
bool UnregisterFromExplorer(RegistrationScope scope, const SayLine& say);

}  // namespace tavelin
