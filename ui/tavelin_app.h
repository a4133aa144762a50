// The application: start-up, one modal run of the main window, end.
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
};

// Sets the program's locale from the environment (LANG and the like), so that stock buttons,
// the file dialogs and system error texts speak the user's language; a language the system
// has no locale for leaves them as they were, silently.
void SpeakTheUsersLanguage(wxLocale& locale);

// The command line of the window program: FILE|FOLDER... to list at start.
void DescribeCommandLine(wxCmdLineParser& parser);
// Those entries, in order, as full paths.
wxArrayString ListedEntries(const wxCmdLineParser& parser);

// The text of tavelin --help.
extern const char* const kWindowProgramHelp;

}  // namespace tavelin
