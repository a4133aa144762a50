// The application: start-up, one modal run of the main window, end. On Windows also the
// registration with Explorer, and one window for all starts.
#pragma once

#include <wx/app.h>
#include <wx/intl.h>

namespace tavelin {

class CTavelinApp : public wxApp {
  public:
    bool OnInit() override;
    int OnRun() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    // Constructs the main window, loads the options and runs the window modally; nothing is
    // saved on the way out.
    bool InitInstance();

  private:
    wxLocale m_locale;
    wxArrayString m_entries;  // given on the command line
#ifdef __WXMSW__
    // tavelin --register or --unregister [--all-users] [--path]: Explorer's entries.
    bool m_register = false;
    bool m_unregister = false;
    bool m_allUsers = false;
    bool m_path = false;
#endif
};

// Sets the program's locale from the environment (LANG and the like), so that stock buttons,
// the file dialogs and system error texts speak the user's language; a language the system
// has no locale for leaves them as they were, silently.
void SpeakTheUsersLanguage(wxLocale& locale);

// The command line of the window program: FILE|FOLDER... to list at start (on Windows also
// --register, --unregister, --all-users, --path).
void DescribeCommandLine(wxCmdLineParser& parser);
// Those entries, in order, as full paths.
wxArrayString ListedEntries(const wxCmdLineParser& parser);

// The text of tavelin --help; on Windows kExplorerHelp follows it.
extern const char* const kWindowProgramHelp;
extern const char* const kExplorerHelp;

}  // namespace tavelin
