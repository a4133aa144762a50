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

void SpeakTheUsersLanguage(wxLocale& locale) {
    {
        wxLogNull quiet;
        locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_DONT_LOAD_DEFAULT);
    }
    // The window's words follow the language the rest of the program speaks, also where the
    // system has no locale for it.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(Cp949ToWx(LocaleFolder()));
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
}

wxArrayString ListedEntries(const wxCmdLineParser& parser) {
    wxArrayString entries;
    for (std::size_t i = 0; i < parser.GetParamCount(); ++i) {
        wxFileName name(parser.GetParam(i));
        name.MakeAbsolute();
        entries.Add(name.GetFullPath());
    }
    return entries;
}

void CTavelinApp::OnInitCmdLine(wxCmdLineParser& parser) { DescribeCommandLine(parser); }

bool CTavelinApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    m_entries = ListedEntries(parser);
    return true;
}

bool CTavelinApp::OnInit() {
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
    InitInstance();
    return 0;
}

bool CTavelinApp::InitInstance() {
    auto* dialog = new CTavelinDlg();
    dialog->LoadStartupOptions();
    dialog->AddEntries(m_entries);
    SetTopWindow(dialog);
    dialog->ShowModal();
    dialog->Destroy();
    return false;
}

}  // namespace tavelin
