/*
 * Starts the program, runs its main window as a modal dialog and ends; on Windows it can instead
 * register with Explorer or pass its entries to a window already open. wxWidgets calls OnInit,
 * which settles the language, has the command line parsed and makes the start-up checks, then
 * OnRun, which chooses between registration and the window. The parsed entries and switches wait
 * in members between the two. A start whose entries were handed over ends without building a
 * window.
 */
#include "ui/tavelin_app.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "text/cp949.h"
#include "os/heap.h"
#include "i18n/messages.h"
#include "copy/new_file.h"
#include "ui/tavelin_dlg.h"
#include "ui/wx_text.h"
#ifdef __WXMSW__
#include <io.h>

#include <cstdio>
#include <memory>

#include "os/program_arguments.h"
#include "text/locale_text.h"
#include "ui/windows/shell_registration.h"
#include "ui/windows/single_window.h"
#endif

namespace tavelin {

const char* const kWindowProgramHelp = N_(R"(Usage: tavelin [FILE|FOLDER...]

Opens Tavelin's window, with the FILEs and FOLDERs given in its list, in order (as a
file manager's "Open with Tavelin" does). Each file is copied into the output folder
under a name whose Hangul, and Hanja read as Hangul, are spelled in Roman letters; a
folder becomes a folder of its romanized name holding its converted tree; the tags of
MP3, FLAC, Ogg, Opus and M4A copies are romanized too. Sources are only read.

  -h, --help   show this text

The same without a window: tavelin-cli (see tavelin-cli --help).
)");

const char* const kExplorerHelp = N_(R"(
Explorer (Windows):
  --register     puts "Make romanized copies with Tavelin" into Explorer's menu of
                 music files and folders (with Shift, of any file), Tavelin into
                 "Open with" and "Send to", and both programs into App Paths, for
                 the current user
  --path         with --register: also the programs' folder at the end of PATH
  --all-users    with --register or --unregister: for every user (administrators
                 only; the installer does it)
  --unregister   takes out again what --register put in
)");

void SpeakTheUsersLanguage(wxLocale& locale) {
    {
        wxLogNull quiet;
        locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_DONT_LOAD_DEFAULT);
    }
    // The window's words follow the language the rest of the program speaks, also where the
    // system has no locale for it.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(Cp949ToWx(LocaleFolder()));
    // wxTranslations::Set takes ownership of this object, so nothing here deletes it.
    auto* translations = new wxTranslations;
    translations->SetLanguage(UserLanguage() == Language::kKorean ? wxLANGUAGE_KOREAN
                                                                  : wxLANGUAGE_ENGLISH_US);
    translations->AddStdCatalog();
    translations->AddCatalog(kCatalogDomain);
    wxTranslations::Set(translations);
}

void DescribeCommandLine(wxCmdLineParser& parser) {
    parser.AddParam("FILE|FOLDER", wxCMD_LINE_VAL_STRING,
                    wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
#ifdef __WXMSW__
    for (const char* name : {"register", "unregister", "all-users", "path"}) {
        parser.AddLongSwitch(name);
    }
#endif
}

wxArrayString ListedEntries(const wxCmdLineParser& parser) {
    wxArrayString entries;
    for (std::size_t i = 0; i < parser.GetParamCount(); ++i) {
        wxFileName name(parser.GetParam(i));
        // Relative names are resolved now, against the folder this start was made in; on Windows
        // they may be passed on to another process, whose current folder can differ.
        name.MakeAbsolute();
        entries.Add(name.GetFullPath());
    }
    return entries;
}

void CTavelinApp::OnInitCmdLine(wxCmdLineParser& parser) { DescribeCommandLine(parser); }

bool CTavelinApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    m_entries = ListedEntries(parser);
#ifdef __WXMSW__
    m_register = parser.Found("register");
    m_unregister = parser.Found("unregister");
    m_allUsers = parser.Found("all-users");
    m_path = parser.Found("path");
#endif
    return true;
}

#ifdef __WXMSW__
namespace {

// tavelin --register, --unregister. What was done goes to the console the program was started
// from, or where its output was sent (the installer reads it from a pipe); with neither
// (started from Run), into a message.
int RegisterOrUnregister(bool remove, bool all_users, bool add_to_path) {
    WriteToTheStartingConsole();
    // A window program may have no standard output at all. The stream must be free of errors, have
    // a descriptor, and that descriptor a system handle; if one of these fails, the lines gather
    // in `said` for a single message box.
    const bool to_output =
        std::ferror(stdout) == 0 && _fileno(stdout) >= 0 && _get_osfhandle(_fileno(stdout)) >= 0;
    std::string said;
    const SayLine say = [&](const std::string& line) {
        if (to_output) {
            PrintUtf8(line + "\n", stdout);
        } else {
            said += line + "\n";
        }
    };
    const RegistrationScope scope =
        all_users ? RegistrationScope::kAllUsers : RegistrationScope::kCurrentUser;
    const bool done =
        remove ? UnregisterFromExplorer(scope, say) : RegisterWithExplorer(scope, add_to_path, say);
    if (!done) {
        say(Tr(N_("Not everything was done: see the lines above.")));
    } else if (remove) {
        say(Tr(N_("Explorer no longer knows Tavelin.")));
    } else if (all_users) {
        say(
            Tr(N_("Explorer knows Tavelin now, for every user: \"tavelin --unregister "
                  "--all-users\" takes it out again.")));
    } else {
        say(
            Tr(N_("Explorer knows Tavelin now, for the current user: \"tavelin --unregister\" "
                  "takes it out again.")));
    }
    std::fflush(stdout);
    if (!to_output) {
        wxMessageBox(wxString::FromUTF8(said), "Tavelin",
                     wxOK | (done ? wxICON_INFORMATION : wxICON_ERROR));
    }
    return done ? 0 : 1;
}

}  // namespace
#endif

bool CTavelinApp::OnInit() {
    // The language comes first because wxApp::OnInit parses the command line, and what it says
    // about that should already be translated.
    SpeakTheUsersLanguage(m_locale);
    if (!wxApp::OnInit()) return false;
    if (const std::optional<std::string> why = Cp949Unavailable()) {
        wxMessageBox(wxString::FromUTF8(*why), "Tavelin", wxOK | wxICON_ERROR);
        return false;
    }
    InstallTempFileCleanup();
    ReuseFreedMemory();
    return true;
}

int CTavelinApp::OnRun() {
#ifdef __WXMSW__
    // Only these two switches lead away from the window: --all-users and --path without them
    // change nothing. Exit code 2 marks the contradictory call, while a registration answers 0
    // when done and 1 when not.
    if (m_register && m_unregister) {
        WriteToTheStartingConsole();
        PrintUtf8(
            std::string("tavelin: ") + Tr(N_("Give --register or --unregister, not both.")) + "\n",
            stderr);
        return 2;
    }
    if (m_register || m_unregister) return RegisterOrUnregister(m_unregister, m_allUsers, m_path);
#endif
    // The result is not used: InitInstance answers false on each of its paths, also when the
    // entries went to another window, and the program ends with 0.
    InitInstance();
    return 0;
}

bool CTavelinApp::InitInstance() {
#ifdef __WXMSW__
    // Explorer starts the program once for each selected item: the first start is the window,
    // the others hand it their entries.
    auto single = std::make_unique<SingleWindow>();
    std::vector<std::wstring> handed;
    for (const wxString& entry : m_entries) handed.push_back(entry.ToStdWstring());
    if (single->HandOver(handed)) return false;
#endif
    auto* dialog = new CTavelinDlg();
    // Loading also restores the last session's list, so entries from the command line are added
    // after it, and their preview already follows the loaded options.
    dialog->LoadStartupOptions();
    dialog->AddEntries(m_entries);
    SetTopWindow(dialog);
#ifdef __WXMSW__
    single->Listen(dialog->GetHWND(), [dialog](std::vector<std::wstring> entries) {
        if (entries.empty()) return;
        wxArrayString names;
        for (const std::wstring& entry : entries) names.Add(wxString(entry));
        // Later, so that the start that sent them, waiting for the answer, ends at once; as a
        // drop, they wait for a run's end.
        dialog->CallAfter([dialog, names] { dialog->OnDropFiles(names); });
    });
#endif
    dialog->ShowModal();
#ifdef __WXMSW__
    // The listener goes before the dialog does, since its callback holds a bare pointer to the
    // dialog.
    single.reset();
#endif
    dialog->Destroy();
    return false;
}

}  // namespace tavelin
