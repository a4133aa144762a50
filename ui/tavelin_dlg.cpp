#include "ui/tavelin_dlg.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <limits>
#include <utility>

#include "conversion/conversion_run.h"
#include "formats/tag_format.h"
#include "os/files.h"
#include "os/program_folders.h"
#include "os/system_error.h"
#include "res/tavelin.xpm"
#include "res/templates.h"
#include "romanize/jamo_tables.h"
#include "text/cp949.h"
#include "text/locale_text.h"
#include "text/paths.h"
#include "text/utf8.h"
#include "ui/dialog_builder.h"
#include "ui/option_dlg.h"
#include "ui/progress_text.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

// The tag formats' files, in either case: "*.mp3;*.MP3;...".
wxString TagFormatPatterns() {
    wxString patterns;
    for (const std::string_view extension : TagFormatExtensions()) {
        const wxString lower = "*" + wxString::FromUTF8(std::string(extension));
        patterns += (patterns.empty() ? "" : ";") + lower + ";" + lower.Upper();
    }
    return patterns;
}

wxArrayString ShowOpenDialog(wxWindow* owner, const wxString& start) {
    const wxString music = TagFormatPatterns();
    wxFileDialog dialog(owner, _("Choose files to convert"), start, wxString(),
                        _("Files to convert (*.*)") + "|*|" + _("Files with tags") + " (" +
                            music + ")|" + music,
                        wxFD_OPEN | wxFD_MULTIPLE);
    wxArrayString paths;
    if (dialog.ShowModal() == wxID_OK) dialog.GetPaths(paths);
    return paths;
}

wxArrayString ShowFoldersDialog(wxWindow* owner, const wxString& start) {
    wxDirDialog dialog(owner, _("Choose folders to convert"), start,
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST | wxDD_MULTIPLE);
    wxArrayString paths;
    if (dialog.ShowModal() == wxID_OK) dialog.GetPaths(paths);
    return paths;
}

std::optional<wxString> ShowFolderDialog(wxWindow* owner, const wxString& start) {
    wxDirDialog dialog(owner, _("Choose the output folder"), start,
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

bool AskWhetherToStop(wxWindow* owner) {
    return wxMessageBox(_("Stop the run and close the window? The file being copied is finished first. "
                          "To stop without closing the window, press \"Stop\"."),
                        "Tavelin", wxYES_NO | wxICON_QUESTION, owner) == wxYES;
}

void TellUser(wxWindow* owner, const wxString& message) {
    wxMessageBox(message, "Tavelin", wxOK | wxICON_WARNING, owner);
}

// Controls that would change the list, the options or the output folder. The start button
// stops a run in hand.
constexpr int kEditingControls[] = {res::IDC_ADD,           res::IDC_ADD_FOLDER, res::IDC_REMOVE,
                                    res::IDC_OUTPUT_FOLDER, res::IDC_SETTINGS,   res::IDC_TIDY};
const char* const kStopLabel = wxTRANSLATE("Stop");

// The number that picks a plural form: wxWidgets takes an unsigned int, a count of files
// beyond its range takes the form of many.
unsigned PluralNumber(std::size_t n) {
    return static_cast<unsigned>(std::min<std::size_t>(n, std::numeric_limits<unsigned>::max()));
}

// What the second column says of an entry: its copy's name, for a folder its file count and
// how many of its copies are there already; why a source cannot be read.
wxString TargetText(const EntryPreview& target) {
    wxString text = Cp949TextToWx(target.target_name);
    if (target.source_error == ENOENT) return wxString::Format(_("(source missing) %s"), text);
    if (target.source_error != 0) {
        return wxString::Format(_("(unreadable: %s) %s"),
                                Cp949TextToWx(SystemErrorText(target.source_error)), text);
    }
    if (target.name_error == ENAMETOOLONG) return wxString::Format(_("(name too long) %s"), text);
    if (!target.usable) return wxString::Format(_("(unusable name) %s"), text);
    if (target.folder) text += kPathSeparator;
    if (target.listed_again) return text + "  " + _("(listed above: copied once)");
    if (target.folder) {
        if (target.unusable > 0) {
            text += "  " + wxString::Format(wxPLURAL("(%zu name unusable)", "(%zu names unusable)",
                                                     PluralNumber(target.unusable)),
                                            target.unusable);
        } else if (target.existing > 0 && target.existing < target.files) {
            text += "  " + wxString::Format(_("(%zu of %zu there)"), target.existing, target.files);
        } else {
            text += "  " + wxString::Format(
                               wxPLURAL("(%zu file)", "(%zu files)", PluralNumber(target.files)),
                               target.files);
        }
    }
    if (target.folder && target.updating > 0) {
        text += "  " + wxString::Format(wxPLURAL("(%zu to be made again)", "(%zu to be made again)",
                                                 PluralNumber(target.updating)),
                                        target.updating);
    } else if (!target.folder && target.updating > 0) {
        text += "  " + _("(changed: to be made again)");
    } else if (target.exists) {
        text += "  " + _("(already there)");
    }
    return text;
}

CFileList::Mark MarkOf(const EntryPreview& target) {
    if (target.source_error != 0 || !target.usable || target.unusable > 0) {
        return CFileList::Mark::kFails;
    }
    // A copy to be made again is work of the run's, as a new one is.
    return (target.exists && target.updating == 0) || target.listed_again
               ? CFileList::Mark::kAlreadyThere
               : CFileList::Mark::kNone;
}

constexpr int kProgressRange = 1000;
constexpr int kProgressHeight = 12;     // dialog units, under the log during a run
constexpr int kProgressTextShare = 60;  // percent of the width
// How long after a run ends the start button takes no click: one aimed at 멈춤 comes late.
constexpr std::chrono::milliseconds kLateClick{500};

// The line that starts a run in a log that holds an earlier one.
std::string RunSeparator() { return Utf8ToCp949(std::string(40, '-'), kCarried); }

std::string EmptyListLine() {
    return WxToCp949(_("The list is empty: add files with \"Add\", folders with \"Add folder\", "
                       "or drop them on the window."));
}

}  // namespace

void OpenFolderInFileManager(const std::string& folder) {
#ifdef __WXMSW__
    // Explorer, through the shell: the folder's name goes as a name, never as a command.
    wxLaunchDefaultApplication(wxString::FromUTF8(folder));
#else
    const char* const argv[] = {"xdg-open", folder.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
#endif
}

CTavelinDlg::CTavelinDlg()
    : wxDialog(nullptr, res::IDD_TAVELIN_DIALOG, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_chooseFiles(ShowOpenDialog),
      m_chooseFolders(ShowFoldersDialog),
      m_chooseFolder(ShowFolderDialog),
      m_openFolder(OpenFolderInFileManager),
      m_confirmStop(AskWhetherToStop),
      m_tell(TellUser),
      m_run(*this, {[this](const std::vector<LogEntry>& lines) { m_listLog->Append(lines); },
                    [this](const RunProgress& progress) { OnRunProgress(progress); },
                    [this](const RunSummary& summary) { OnRunFinished(summary); }}),
      m_preview(*this,
                {[this](const std::vector<EntryPreview>& targets) { OnPreviewTargets(targets); },
                 [this](const std::vector<LogEntry>& lines) { OnPreviewLines(lines); }}) {
    const CustomControl file_list = [](wxWindow* parent, int id, const wxPoint& pos,
                                       const wxSize& size) -> wxWindow* {
        return new CFileList(parent, id, pos, size);
    };
    const CustomControl log_list = [](wxWindow* parent, int id, const wxPoint& pos,
                                      const wxSize& size) -> wxWindow* {
        return new CLogList(parent, id, pos, size);
    };
    const auto controls = BuildDialog(*this, res::kMainDialog, res::kMainControls, nullptr,
                                      {{res::IDC_LIST_FILES, file_list},
                                       {res::IDC_LIST_PREVIEW, log_list},
                                       {res::IDC_LIST_LOG, log_list}});
    m_listFiles = static_cast<CFileList*>(controls.at(res::IDC_LIST_FILES));
    m_listPreview = static_cast<CLogList*>(controls.at(res::IDC_LIST_PREVIEW));
    m_listLog = static_cast<CLogList*>(controls.at(res::IDC_LIST_LOG));
    m_editOutDir = static_cast<wxTextCtrl*>(controls.at(res::IDC_EDIT_OUTDIR));
    // Read-only in look as in fact: it shows the folder, the button next to it chooses one.
    m_editOutDir->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetIcon(wxIcon(tavelin_xpm));
    m_strTitle = GetTitle();
    m_sizeInitial = GetClientSize();
    for (wxWindow* child : GetChildren()) m_rectsInitial[child] = child->GetRect();
    SetMinClientSize(m_sizeInitial);
    m_textProgress = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_gaugeProgress = new wxGauge(this, wxID_ANY, kProgressRange);
    m_rectLog = m_rectsInitial.at(m_listLog);
    PlaceLogAndProgress();

    Bind(wxEVT_INIT_DIALOG, &CTavelinDlg::OnInit, this);
    Bind(wxEVT_DROP_FILES, &CTavelinDlg::OnDropFilesEvent, this);
    Bind(wxEVT_SIZE, &CTavelinDlg::OnSize, this);
    m_listFiles->Bind(wxEVT_KEY_DOWN, &CTavelinDlg::OnKeyInFileList, this);
    m_listFiles->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { RefreshPreviewLines(); });
    m_listFiles->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { RefreshPreviewLines(); });
    // The marks of the list follow what happened outside the program meanwhile: on F5, and
    // when the user comes back to the window.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F5) {
            RefreshMarks();
        } else {
            event.Skip();
        }
    });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive() && m_bLogReady) RefreshMarks();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (CloseDuringRun(wxID_CANCEL) && event.CanVeto()) {
            event.Veto();
        } else {
            event.Skip();
        }
    });
    // The exit button; Escape clicks it too.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event) {
            if (!CloseDuringRun(wxID_OK)) event.Skip();
        },
        wxID_OK);
    const std::pair<int, void (CTavelinDlg::*)()> buttons[] = {
        {res::IDC_ADD, &CTavelinDlg::OnAddFiles},
        {res::IDC_ADD_FOLDER, &CTavelinDlg::OnAddFolders},
        {res::IDC_REMOVE, &CTavelinDlg::OnRemoveFile},
        {res::IDC_OUTPUT_FOLDER, &CTavelinDlg::OnOutputFolder},
        {res::IDC_START, &CTavelinDlg::OnStartClicked},
        {res::IDC_SETTINGS, &CTavelinDlg::OnSettings},
        {res::IDC_OPEN_FOLDER, &CTavelinDlg::OnOpenFolder},
        {res::IDC_TIDY, &CTavelinDlg::OnTidy},
    };
    for (const auto& [id, handler] : buttons) {
        Bind(
            wxEVT_BUTTON, [this, on_click = handler](wxCommandEvent&) { (this->*on_click)(); }, id);
    }
}

void CTavelinDlg::LoadStartupOptions() {
    m_strProgramDir = ProgramFolder();
    std::string why;
    std::string read;
    if (!m_options.Load(OptionsPath(), &why, &read) && !why.empty()) {
        const wxString file = wxString::FromUTF8(Cp949ToUtf8(OptionsPath()));
        m_optionsProblem = WxToCp949(
            read.empty()
                ? wxString::Format(_("The options file %s was not read (%s): the built-in "
                                     "options apply."),
                                   file, wxString::FromUTF8(why))
                : wxString::Format(_("The options file %s breaks off: %s were read, the built-in "
                                     "options apply to the rest."),
                                   file, wxString::FromUTF8(read)));
    }
}

void CTavelinDlg::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    if (!m_bLogReady) OnInitDialog();
}

bool CTavelinDlg::OnInitDialog() {
    DragAcceptFiles(true);
    ShowOutDir();
    FindWindow(wxID_OK)->SetFocus();
    m_log.SetSink(this);
    m_bLogReady = true;
    if (!m_optionsProblem.empty()) m_log.LogMarkedLine(LineKind::kFailure, "%s", m_optionsProblem.c_str());
    return true;
}

void CTavelinDlg::ShowOutDir() { m_editOutDir->ChangeValue(Utf16ToWx(m_options.OutDir)); }

void CTavelinDlg::AddLine(std::string_view line) { AddMarkedLine(line, LineKind::kStep); }

void CTavelinDlg::AddMarkedLine(std::string_view line, LineKind kind) {
    m_listLog->Append(LogEntry{std::string(line), kind});
}

void CTavelinDlg::LogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log.LogLineV(format, args);
    va_end(args);
}

void CTavelinDlg::ReportLastError(const char* what) { m_log.ReportLastError(what); }

void CTavelinDlg::AddEntries(const wxArrayString& entries) {
    if (entries.empty()) return;
    for (const wxString& entry : entries) m_listFiles->Append(entry);
    // What was just added is in view.
    m_listFiles->EnsureVisible(static_cast<long>(m_listFiles->GetCount()) - 1);
    RefreshPreview();
}

wxString CTavelinDlg::DialogStartFolder() const {
    if (!m_strLastFolder.empty()) return m_strLastFolder;
    // Without XDG's setting wx gives home itself for the music folder.
    const wxString home = wxGetHomeDir();
    for (const wxString& music : {wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Music),
                                  home + wxFILE_SEP_PATH + "Music"}) {
        if (music != home && wxDirExists(music)) return music;
    }
    return home;
}

void CTavelinDlg::AddChosen(const ChoosePaths& choose) {
    const wxArrayString paths = choose(this, DialogStartFolder());
    if (!paths.empty()) m_strLastFolder = wxFileName(paths.front()).GetPath();
    AddEntries(paths);
}

void CTavelinDlg::OnAddFiles() { AddChosen(m_chooseFiles); }

void CTavelinDlg::OnAddFolders() { AddChosen(m_chooseFolders); }

void CTavelinDlg::OnDropFilesEvent(wxDropFilesEvent& event) {
    wxArrayString names;
    for (int i = 0; i < event.GetNumberOfFiles(); ++i) names.Add(event.GetFiles()[i]);
    OnDropFiles(names);
}

void CTavelinDlg::OnDropFiles(const wxArrayString& names) {
    if (IsRunning()) {
        LogLine("%s", WxToCp949(_("The list stays as it is during a run: drop the entries "
                                  "again once it has ended."))
                          .c_str());
        return;
    }
    AddEntries(names);
}

void CTavelinDlg::OnKeyInFileList(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE) {
        OnRemoveFile();
    } else {
        event.Skip();
    }
}

void CTavelinDlg::OnRemoveFile() {
    if (IsRunning()) return;
    const int selected = m_listFiles->GetSelection();
    if (selected == wxNOT_FOUND) return;
    m_listFiles->Delete(static_cast<unsigned>(selected));
    // The next entry takes the selection, the one before where the last went.
    const int count = static_cast<int>(m_listFiles->GetCount());
    if (count > 0) m_listFiles->SetSelection(std::min(selected, count - 1));
    RefreshPreviewLines();
}

void CTavelinDlg::OnOutputFolder() {
    if (const std::optional<wxString> folder = m_chooseFolder(this, Utf16ToWx(m_options.OutDir))) {
        m_options.OutDir = WxToUtf16(*folder);
        SaveOptions();
        RefreshPreview();
    }
    ShowOutDir();
}

void CTavelinDlg::OnOpenFolder() {
    const std::string folder = OutputFolder(m_options);
    if (PathExists(folder)) {
        m_openFolder(Cp949ToSystemName(folder));
        return;
    }
    const wxString shown = Cp949ToWx(folder);
    m_tell(this, wxString::Format(_("The output folder %s does not exist yet; a run makes it."),
                                  shown));
}

void CTavelinDlg::OnSettings() {
    COptionDlg dialog(nullptr);
    dialog.m_options = m_options;
    if (dialog.ShowModal() != wxID_OK) return;
    m_options = dialog.m_options;
    ShowOutDir();
    SaveOptions();
    RefreshPreview();
}

void CTavelinDlg::SaveOptions() {
    std::string why;
    if (m_options.Save(OptionsPath(), &why)) return;
    const wxString file = Cp949ToWx(OptionsPath());
    m_tell(this, wxString::Format(_("The options could not be saved to %s (%s). The changes "
                                    "apply until the program closes."),
                                  file, wxString::FromUTF8(why)));
}

std::vector<std::string> CTavelinDlg::ListedEntries() const {
    std::vector<std::string> entries;
    for (const wxString& entry : m_listFiles->GetStrings()) entries.push_back(WxToCp949(entry));
    return entries;
}

void CTavelinDlg::RefreshPreview() {
    m_preview.PlanTargets(ListedEntries(), m_options);
    RefreshPreviewLines();
}

void CTavelinDlg::RefreshMarks() {
    if (!IsRunning()) RefreshPreview();  // a run's end asks anew itself
}

void CTavelinDlg::RefreshPreviewLines() {
    m_listPreview->Clear();
    const int selected = m_listFiles->GetSelection();
    if (selected == wxNOT_FOUND) return;
    std::vector<std::string> entries = ListedEntries();
    entries.resize(static_cast<std::size_t>(selected) + 1);
    m_preview.PreviewLines(std::move(entries), m_options);
}

void CTavelinDlg::OnPreviewTargets(const std::vector<EntryPreview>& targets) {
    // Answers to a list that has changed since are followed by answers to the new one.
    if (targets.size() != m_listFiles->GetCount()) return;
    m_listFiles->Freeze();
    for (unsigned i = 0; i < targets.size(); ++i) {
        m_listFiles->SetTarget(i, TargetText(targets[i]), MarkOf(targets[i]));
    }
    m_listFiles->Thaw();
}

void CTavelinDlg::OnPreviewLines(const std::vector<LogEntry>& lines) {
    m_listPreview->Clear();
    m_listPreview->Append(lines);
    if (m_listPreview->GetCount() > 0) m_listPreview->EnsureVisible(0);
}

void CTavelinDlg::OnStartConversion() {
    if (IsRunning()) {
        StopRun();
        return;
    }
    if (m_listFiles->GetCount() == 0) {
        LogLine("%s", EmptyListLine().c_str());
        return;
    }
    EnableEditing(false);
    wxWindow* start = FindWindow(res::IDC_START);
    m_strStartLabel = start->GetLabel();
    start->SetLabel(Translated(kStopLabel));
    if (m_listLog->GetCount() > 0) m_listLog->Append(LogEntry{RunSeparator(), LineKind::kStep});
    m_runStarted = std::chrono::steady_clock::now();
    m_run.Start(ListedEntries(), m_options, RunThread::Work::kConvert);
    m_textProgress->SetLabel(wxString());
    m_gaugeProgress->SetValue(0);
    PlaceLogAndProgress();
}

void CTavelinDlg::OnTidy() {
    if (IsRunning()) return;
    if (m_listFiles->GetCount() == 0) {
        LogLine("%s", EmptyListLine().c_str());
        return;
    }
    EnableEditing(false);
    FindWindow(res::IDC_START)->Disable();
    if (m_listLog->GetCount() > 0) m_listLog->Append(LogEntry{RunSeparator(), LineKind::kStep});
    m_runStarted = std::chrono::steady_clock::now();
    m_run.Start(ListedEntries(), m_options, RunThread::Work::kTidy);
}

void CTavelinDlg::OnStartClicked() {
    // A click meant for 멈춤 that lands as the run ends starts nothing.
    if (!IsRunning() && std::chrono::steady_clock::now() - m_runEnded < kLateClick) return;
    OnStartConversion();
}

void CTavelinDlg::StopRun() {
    m_run.Stop();
    // The button about to be disabled would keep the focus, and Escape with it.
    m_listLog->SetFocus();
    FindWindow(res::IDC_START)->Disable();  // until the file in hand is done
}

void CTavelinDlg::OnRunProgress(const RunProgress& progress) {
    SetTitle(wxString::Format(wxString::FromUTF8("%s — %zu/%zu"), m_strTitle, progress.files_done,
                              progress.files));
    const double share =
        progress.bytes > 0
            ? static_cast<double>(progress.bytes_done) / static_cast<double>(progress.bytes)
        : progress.files > 0
            ? static_cast<double>(progress.files_done) / static_cast<double>(progress.files)
            : 0.0;
    m_gaugeProgress->SetValue(static_cast<int>(share * kProgressRange));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_runStarted;
    m_textProgress->SetLabel(ProgressText(progress, elapsed.count()));
}

void CTavelinDlg::OnRunFinished(const RunSummary& summary) {
    // The summary comes last, where the log keeps its newest line in view; the failures it
    // counts stand above it.
    std::vector<LogEntry> lines = SummaryLines(summary, UserLanguage(), FrontEnd::kWindow);
    std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    for (const LogEntry& entry : lines) m_log.LogMarkedLine(entry.kind, "%s", entry.line.c_str());
    PlaceLogAndProgress();
    SetTitle(m_strTitle);
    EnableEditing(true);
    m_runEnded = std::chrono::steady_clock::now();
    wxWindow* start = FindWindow(res::IDC_START);
    if (!m_strStartLabel.empty()) start->SetLabel(std::exchange(m_strStartLabel, wxString()));
    start->Enable();
    RefreshPreview();  // the copies made are there now
    if (m_nEndAfterRun) EndModal(*std::exchange(m_nEndAfterRun, std::nullopt));
}

void CTavelinDlg::EnableEditing(bool enable) {
    for (const int id : kEditingControls) FindWindow(id)->Enable(enable);
}

bool CTavelinDlg::CloseDuringRun(int return_code) {
    if (!IsRunning()) return false;
    if (m_nEndAfterRun || !m_confirmStop(this)) return true;
    // The run may have ended while the question was open: the close asked for comes now, and
    // no later run's end may take it for its own.
    if (!IsRunning()) {
        EndModal(return_code);
    } else {
        m_run.Stop();
        m_nEndAfterRun = return_code;
    }
    return true;
}

// The three lists take what the window grows by, a third each in height; the controls
// between them move down with the list above, those at the right edge move with it.
void CTavelinDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_rectsInitial.empty()) return;
    const wxSize grown = GetClientSize() - m_sizeInitial;
    const int dx = std::max(0, grown.x);
    const int dy = std::max(0, grown.y);
    const int third = dy / 3;
    const wxRect files = m_rectsInitial.at(m_listFiles);
    const wxRect preview = m_rectsInitial.at(m_listPreview);
    const wxRect exit = m_rectsInitial.at(FindWindow(wxID_OK));
    for (const auto& [window, initial] : m_rectsInitial) {
        wxRect rect = initial;
        if (window == m_listFiles) {
            rect.width += dx;
            rect.height += third;
        } else if (window == m_listPreview) {
            rect.y += third;
            rect.width += dx;
            rect.height += third;
        } else if (window == m_listLog) {
            rect.y += 2 * third;
            rect.width += dx;
            rect.height += dy - 2 * third;
            m_rectLog = rect;
            continue;
        } else if (initial.y >= preview.GetBottom()) {
            rect.y += 2 * third;
            if (initial.x >= exit.x) rect.x += dx;
        } else if (initial.y >= files.GetBottom()) {
            rect.y += third;
            if (window == m_editOutDir) rect.width += dx;
            if (initial.x >= exit.x) rect.x += dx;  // the open-folder button
        }
        window->SetSize(rect);
    }
    PlaceLogAndProgress();
}

void CTavelinDlg::PlaceLogAndProgress() {
    const bool running = IsRunning();
    m_textProgress->Show(running);
    m_gaugeProgress->Show(running);
    wxRect log = m_rectLog;
    if (running) {
        const int strip = ConvertDialogToPixels(wxSize(0, kProgressHeight)).y;
        const int gap = ConvertDialogToPixels(wxSize(0, 2)).y;
        log.height -= strip;
        const int y = log.GetBottom() + 1 + gap;
        const int text_width = log.width * kProgressTextShare / 100;
        m_textProgress->SetSize(log.x, y, text_width, strip - gap);
        const int gauge_height = std::min(strip - gap, m_gaugeProgress->GetBestSize().y);
        m_gaugeProgress->SetSize(log.x + text_width, y + (strip - gap - gauge_height) / 2,
                                 log.width - text_width, gauge_height);
    }
    m_listLog->SetSize(log);
    // The newest line stays in view as the log gives room to the progress and takes it back.
    if (m_listLog->GetCount() > 0) m_listLog->EnsureVisible(m_listLog->GetItemCount() - 1);
}

}  // namespace tavelin
