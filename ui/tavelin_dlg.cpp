/*
 * Runs the main window: it keeps the list of entries, the options and the output folder, previews
 * what a run would do, and starts, stops and reports runs. A change to the list or options ends in
 * RefreshPreview, which asks the preview worker; its answers come back as events and fill the name
 * column, the opened folders and the preview pane. A run gets its own copy of the entries and
 * options, and while it lasts the handlers refuse changes or their buttons are disabled. The run's
 * last report undoes this, refreshes the preview and carries out a close that was put off. Every
 * change to the controls happens on the window's thread.
 */
#include "ui/tavelin_dlg.h"

#include <wx/clipbrd.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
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
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

#include "conversion/conversion_run.h"
#include "conversion/target_names.h"
#include "formats/tag_format.h"
#include "os/files.h"
#include "os/folder_entries.h"
#include "os/program_folders.h"
#include "os/system_error.h"
#include "res/tavelin.xpm"
#include "res/templates.h"
#include "romanize/jamo_tables.h"
#include "settings/session.h"
#include "text/cp949.h"
#include "text/locale_text.h"
#include "text/paths.h"
#include "text/utf8.h"
#include "ui/dialog_builder.h"
#include "ui/list_states.h"
#include "ui/native_question.h"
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
    // The filter string alternates a description and its patterns, parted by bars. The first pair,
    // all files, is what the dialog opens with.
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

// Where the output folder's dialog starts: in the folder, or while no run has made it in the
// nearest folder above it that is there (GTK's dialog shows "Recent" for one that is not).
wxString OutputDialogStart(const std::u16string& out_dir) {
    wxFileName folder = wxFileName::DirName(Utf16ToWx(out_dir.empty() ? DefaultOutDir() : out_dir));
    folder.MakeAbsolute();
    while (!folder.DirExists()) {
        // Each pass takes one folder off the end, so the loop comes to an end: with only /home/u
        // there, /home/u/Music/out gives up two parts and the dialog starts in /home/u. No parts
        // left means that even the root is missing.
        if (folder.GetDirCount() == 0) return wxGetHomeDir();  // a drive that is not there
        folder.RemoveLastDir();
    }
    return folder.GetPath();
}

void TellUser(wxWindow* owner, const wxString& message) {
    wxMessageBox(message, "Tavelin", wxOK | wxICON_WARNING, owner);
}

// The list's menu.
enum MenuId {
    // Starting above wxID_HIGHEST keeps these ids apart from the stock ones.
    kMenuRemove = wxID_HIGHEST + 1,
    kMenuClear,
    kMenuUndo,
    kMenuOpenEntry,
    kMenuOpenSourceFolder,
    kMenuOpenCopyFolder,
    kMenuCopyName,
};

void ShowPopupMenu(wxWindow& window, wxMenu& menu, const wxPoint& where) {
    window.PopupMenu(&menu, where);
}

// Controls that would change the list, the options or the output folder. The start button
// stops a run in hand.
constexpr int kEditingControls[] = {res::IDC_ADD,           res::IDC_ADD_FOLDER, res::IDC_REMOVE,
                                    res::IDC_OUTPUT_FOLDER, res::IDC_SETTINGS,   res::IDC_TIDY};
// wxTRANSLATE only marks the text for the catalog. Constants are set before the translations are
// loaded, so Translated() is called where the text is shown.
const char* const kStopLabel = wxTRANSLATE("Stop");
// Of a folder the list's menu opens.
const char* const kNotThere = wxTRANSLATE("The folder %s does not exist yet; a run makes it.");
const char* const kNotOpened =
    wxTRANSLATE("The folder %s could not be opened in a file manager: %s. Open it yourself.");

// How much smaller than its template the window may be made, in dialog units: narrower until
// the output folder's field is 40 wide, lower by 90, a third off each list (the log keeps 34,
// two lines beside a run's progress).
constexpr int kNarrowerBy = 86;
constexpr int kLowerBy = 90;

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

// The dialogs, the folder opener and the messages are called through function members, given their
// usual targets here. The callbacks of the run and the preview capture this and use list pointers
// that are set only in the body below; that works because no request is made before the lists
// exist.
CTavelinDlg::CTavelinDlg()
    : wxDialog(nullptr, res::IDD_TAVELIN_DIALOG, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_chooseFiles(ShowOpenDialog),
      m_chooseFolders(ShowFoldersDialog),
      m_chooseFolder(ShowFolderDialog),
      m_openFolder(OpenWithDesktop),
      m_confirmStop([this](wxWindow* owner) { return AskWhetherToStop(owner); }),
      m_tell(TellUser),
      m_run(*this, {[this](const std::vector<LogEntry>& lines) { m_listLog->Append(lines); },
                    [this](const RunProgress& progress) { OnRunProgress(progress); },
                    [this](const RunSummary& summary) { OnRunFinished(summary); }}),
      m_preview(*this,
                {[this](const std::vector<EntryPreview>& targets) { OnPreviewTargets(targets); },
                 [this](const std::vector<LogEntry>& lines) { OnPreviewLines(lines); },
                 [this](const std::vector<PreviewWorker::FolderFiles>& folders) {
                     OnPreviewFiles(folders);
                 }}) {
    const CustomControl file_list = [](wxWindow* parent, int id, const wxPoint& pos,
                                       const wxSize& size) -> wxWindow* {
        return new CFileList(parent, id, pos, size);
    };
    const CustomControl log_list = [](wxWindow* parent, int id, const wxPoint& pos,
                                      const wxSize& size) -> wxWindow* {
        return new CLogList(parent, id, pos, size);
    };
    // The factories above make the three lists, which is what the static_casts below rely on: each
    // must name the class its factory creates for that id. The output folder's field comes from
    // the template and must be a text control there.
    const auto controls = BuildDialog(*this, res::kMainDialog, res::kMainControls, nullptr,
                                      {{res::IDC_LIST_FILES, file_list},
                                       {res::IDC_LIST_PREVIEW, log_list},
                                       {res::IDC_LIST_LOG, log_list}});
    m_listFiles = static_cast<CFileList*>(controls.at(res::IDC_LIST_FILES));
    m_listPreview = static_cast<CLogList*>(controls.at(res::IDC_LIST_PREVIEW));
    m_listLog = static_cast<CLogList*>(controls.at(res::IDC_LIST_LOG));
    m_editOutDir = static_cast<wxTextCtrl*>(controls.at(res::IDC_EDIT_OUTDIR));
    m_popupMenu = [this](wxMenu& menu, const wxPoint& where) {
        ShowPopupMenu(*m_listFiles, menu, where);
    };
    SetIcon(wxIcon(tavelin_xpm));
    m_strTitle = GetTitle();
    m_sizeInitial = GetClientSize();
    // OnSize computes each layout from these rectangles. They are taken before the progress text
    // and gauge are created, so those two stay out of the map and are placed by
    // PlaceLogAndProgress alone.
    for (wxWindow* child : GetChildren()) m_rectsInitial[child] = child->GetRect();
    m_sizeLeast = m_sizeInitial - ConvertDialogToPixels(wxSize(kNarrowerBy, kLowerBy));
    SetMinClientSize(m_sizeLeast);
    m_textProgress = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_gaugeProgress = new wxGauge(this, wxID_ANY, kProgressRange);
    // The log's full area, which a run's progress strip is cut from. OnSize keeps it up to date.
    m_rectLog = m_rectsInitial.at(m_listLog);
    PlaceLogAndProgress();

    Bind(wxEVT_INIT_DIALOG, &CTavelinDlg::OnInit, this);
    Bind(wxEVT_DROP_FILES, &CTavelinDlg::OnDropFilesEvent, this);
    Bind(wxEVT_SIZE, &CTavelinDlg::OnSize, this);
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        KeepRestoredPlace();
    });
    m_listFiles->Bind(wxEVT_KEY_DOWN, &CTavelinDlg::OnKeyInFileList, this);
    // One click can raise several of these events, for the row left, the row taken and the focus.
    // RefreshPreviewLinesSoon folds them into one request.
    for (const wxEventTypeTag<wxListEvent>& type :
         {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED}) {
        m_listFiles->Bind(type, [this](wxListEvent&) { RefreshPreviewLinesSoon(); });
    }
    // The column is negative for a click beside the columns. Sorting is refused during a run,
    // which works through a copy of the list in its old order.
    m_listFiles->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
        if (IsRunning() || event.GetColumn() < 0) return;
        m_listFiles->SortBy(static_cast<CFileList::Column>(event.GetColumn()));
        RefreshPreview();  // the run's order is the list's
    });
    // Double click or Enter turns a folder's row open or shut. Rows of files inside an opened
    // folder do nothing, and OnOpenEntry ignores entries that are not folders.
    m_listFiles->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
        const CFileList::Row row = m_listFiles->RowAt(event.GetIndex());
        const auto entry = static_cast<unsigned>(row.entry);
        if (!row.file) OnOpenEntry(entry, !m_listFiles->IsOpen(entry));
    });
    m_listFiles->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        wxPoint where = event.GetPosition();
        // From the keyboard: under the selected row, else at the list's corner.
        if (where == wxDefaultPosition) {
            wxRect rect;
            const long row = m_listFiles->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
            where = row >= 0 && m_listFiles->GetItemRect(row, rect) ? rect.GetBottomLeft()
                                                                    : wxPoint(0, 0);
        } else {
            where = m_listFiles->ScreenToClient(where);
        }
        ShowListMenu(where);
    });
    m_editOutDir->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnOutDirTyped(); });
    // Leaving the field counts as Enter does. The event is skipped first because the native
    // control needs it to give up the focus properly.
    m_editOutDir->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        OnOutDirTyped();
    });
    // Escape cancels a dialog or clears the selection; it never ends the window.
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CHAR_HOOK, &CTavelinDlg::OnKeyInWindow, this);
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive() && m_bLogReady) RefreshMarks();
    });
    // A true answer from CloseDuringRun means that the close has been dealt with: refused, put off
    // or already carried out. The event is then vetoed, unless the system does not allow that;
    // otherwise it goes on to the dialog's own handling.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (CloseDuringRun(wxID_CANCEL) && event.CanVeto()) {
            event.Veto();
        } else {
            event.Skip();
        }
    });
    // The exit button.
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
        // The handler is copied into the lambda, since the table and the loop's variables are gone
        // by the time a button is clicked.
        Bind(
            wxEVT_BUTTON, [this, on_click = handler](wxCommandEvent&) { (this->*on_click)(); }, id);
    }
}

CTavelinDlg::~CTavelinDlg() {
    // Destroying a child can still raise events, such as the field's loss of focus. The flag makes
    // OnOutDirTyped and RefreshPreviewLinesSoon ignore them, and the children go here, while the
    // members those handlers use are still alive.
    m_closing = true;
    DestroyChildren();
}

void CTavelinDlg::LoadStartupOptions() {
    // Options come first: restoring the session adds its entries, and that asks for a preview made
    // under the options.
    LoadOptions();
    RestoreSession();
}

void CTavelinDlg::LoadOptions() {
    m_strProgramDir = ProgramFolder();
    std::string why;
    std::string read;
    // A failed load with no reason given is passed over silently. With a reason, `read` tells the
    // two cases apart: empty means that nothing was taken from the file, otherwise it says how
    // much was. The message is kept in m_optionsProblem, because the log has no sink until
    // OnInitDialog.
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
    // The init event can come again if the dialog is shown again; the flag lets the set-up run
    // once.
    if (!m_bLogReady) OnInitDialog();
}

bool CTavelinDlg::OnInitDialog() {
    DragAcceptFiles(true);
    ShowOutDir();
    FindWindow(wxID_OK)->SetFocus();
    // The sink is set before anything is logged, as the options' problem is just below. From
    // m_bLogReady on, AddEntries logs at once and a return to the window refreshes the marks.
    m_log.SetSink(this);
    m_bLogReady = true;
    if (!m_optionsProblem.empty()) m_log.LogMarkedLine(LineKind::kFailure, "%s", m_optionsProblem.c_str());
    return true;
}

// ChangeValue, unlike SetValue, sends no text event, so showing the folder in force is not
// mistaken for typing.
void CTavelinDlg::ShowOutDir() { m_editOutDir->ChangeValue(Utf16ToWx(m_options.OutDir)); }

void CTavelinDlg::AddLine(std::string_view line) { AddMarkedLine(line, LineKind::kStep); }

void CTavelinDlg::AddMarkedLine(std::string_view line, LineKind kind) {
    m_listLog->Append(LogEntry{std::string(line), kind});
}

// The format is for printf-style text. Callers pass their messages as the argument of "%s",
// because a file name in them may hold a percent sign, which would otherwise be read as a
// conversion.
void CTavelinDlg::LogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log.LogLineV(format, args);
    va_end(args);
}

void CTavelinDlg::ReportLastError(const char* what) { m_log.ReportLastError(what); }

// Appends each entry, repeated ones too, and only mentions the repeats when say_listed_again is
// set. Names join the set as the loop goes, so repeats within one batch are noticed as well: with
// A listed, adding A, B, B appends three rows and logs two lines, one for A and one for the second
// B.
void CTavelinDlg::AddEntries(const wxArrayString& entries, bool say_listed_again) {
    if (entries.empty()) return;
    std::set<wxString> listed;
    if (say_listed_again) {
        const std::vector<wxString> before = m_listFiles->GetStrings();
        listed.insert(before.begin(), before.end());
    }
    std::vector<std::string> said;
    for (const wxString& entry : entries) {
        if (say_listed_again && !listed.insert(entry).second) {
            said.push_back(WxToCp949(
                wxString::Format(_("%s is in the list already: it is copied once."), entry)));
        }
        m_listFiles->Append(entry);
    }
    // Entries from the command line come before the log is there: it says so once it is.
    const auto say = [this, said] {
        for (const std::string& line : said) LogLine("%s", line.c_str());
    };
    if (m_bLogReady) {
        say();
    } else if (!said.empty()) {
        // The lambda owns a copy of the lines, since this call has long returned when the event
        // loop runs it.
        CallAfter(say);
    }
    // What was just added is in view.
    m_listFiles->EnsureVisible(static_cast<long>(m_listFiles->GetCount()) - 1);
    RefreshPreview();
}

// Chooses in order: the folder last chosen from, the desktop's music folder, a folder named Music
// in the home folder, and home itself. A candidate must exist and differ from home to be taken.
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
    // A cancelled dialog gives no paths and leaves the remembered folder alone. Otherwise the
    // parent of the first path is kept: after /m/a/x.mp3 the next dialog starts in /m/a, and after
    // the folder /m/a it starts in /m.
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

// The common way in for files dropped on the window and, on Windows, for entries that another
// start of the program hands over.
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
    const int key = event.GetKeyCode();
    // Empty when no row is selected. Its `file` part is set for a file inside an opened folder, so
    // Right and Left open and shut folder rows, while Left on a file moves to the folder that
    // holds it.
    const std::optional<CFileList::Row> row = m_listFiles->SelectedRow();
    if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) {
        OnRemoveFile();
    } else if (event.GetModifiers() == wxMOD_CONTROL && key == 'A') {
        m_listFiles->SelectAll();
        RefreshPreviewLinesSoon();
    } else if (event.GetModifiers() == wxMOD_CONTROL && key == 'Z') {
        OnUndoRemoval();
    } else if (event.GetModifiers() == wxMOD_CONTROL && key == 'C') {
        OnListMenu(kMenuCopyName);
    } else if ((key == WXK_RIGHT || key == WXK_LEFT) && row && !row->file &&
               m_listFiles->IsFolder(static_cast<unsigned>(row->entry))) {
        OnOpenEntry(static_cast<unsigned>(row->entry), key == WXK_RIGHT);
    } else if (key == WXK_LEFT && row && row->file) {
        m_listFiles->SetSelection(static_cast<int>(row->entry));  // up to its folder, as trees do
        RefreshPreviewLinesSoon();
    } else {
        // Keys not handled here must go on, or the list would lose its own movement with arrows,
        // Home, End and the like.
        event.Skip();
    }
}

void CTavelinDlg::OnKeyInWindow(wxKeyEvent& event) {
    // The marks of the list follow what happened outside the program meanwhile: on F5, and
    // when the user comes back to the window.
    if (event.GetKeyCode() == WXK_F5) {
        RefreshMarks();
    } else if (event.GetKeyCode() == WXK_ESCAPE) {
        if (wxWindow::FindFocus() == m_editOutDir) {
            ShowOutDir();  // what was typed is dropped
            // Forgetting the refused text lets the same text be tried, and its refusal be logged,
            // again.
            m_strRefusedOutDir.clear();
        } else {
            m_listFiles->SelectNone();
            RefreshPreviewLinesSoon();
        }
    } else {
        event.Skip();
    }
}

void CTavelinDlg::OnRemoveFile() {
    if (IsRunning()) return;
    const std::vector<std::size_t> selected = m_listFiles->SelectedEntries();
    if (selected.empty()) {
        // Something is selected although no entry is, so the selection is on files inside opened
        // folders, which cannot be removed on their own.
        if (m_listFiles->GetSelection() != wxNOT_FOUND) {
            LogLine("%s", WxToCp949(_("A file of an opened folder goes with its folder: select "
                                      "the folder's row to remove it."))
                              .c_str());
        }
        return;
    }
    m_listFiles->Remove(selected);
    // The next entry takes the selection, the one before where the last went.
    const int count = static_cast<int>(m_listFiles->GetCount());
    // Taking entries 3 and 4 out of five leaves three, and min(3, 2) selects the new last one;
    // taking out entry 1 leaves four, and min(1, 3) selects the entry that moved up into its
    // place. An emptied list gets no selection.
    if (count > 0)
        m_listFiles->SetSelection(std::min(static_cast<int>(selected.front()), count - 1));
    RefreshPreview();
}

void CTavelinDlg::OnClearList() {
    if (IsRunning() || m_listFiles->GetCount() == 0) return;
    m_listFiles->Clear();
    RefreshPreview();
}

void CTavelinDlg::OnUndoRemoval() {
    if (IsRunning() || !m_listFiles->Undo()) return;
    RefreshPreview();
}

// Opens or shuts a folder's row; indexes past the end and entries that are not folders are
// ignored. Only opening asks the worker for the files, which arrive later in OnPreviewFiles.
// Shutting needs nothing from it.
void CTavelinDlg::OnOpenEntry(unsigned index, bool open) {
    if (index >= m_listFiles->GetCount() || !m_listFiles->IsFolder(index)) return;
    m_listFiles->SetOpen(index, open);
    if (open) RefreshOpenFolders(ListedEntries());
}

// Builds the menu anew for each call, so that each command is enabled by the selection and by
// whether a run is in hand. Opening folders and copying names change nothing in the list and stay
// available during a run. The choice goes to OnListMenu, which some keys use as well.
void CTavelinDlg::ShowListMenu(const wxPoint& where) {
    const std::vector<std::size_t> selected = m_listFiles->SelectedEntries();
    const std::optional<CFileList::Row> row = m_listFiles->SelectedRow();
    const bool editing = !IsRunning();
    wxMenu menu;
    menu.Append(kMenuRemove, _("&Remove") + "\tDelete")->Enable(editing && !selected.empty());
    menu.Append(kMenuUndo, _("&Undo removal") + "\tCtrl+Z")
        ->Enable(editing && m_listFiles->CanUndo());
    menu.Append(kMenuClear, _("C&lear list"))->Enable(editing && m_listFiles->GetCount() > 0);
    menu.AppendSeparator();
    if (row && !row->file && m_listFiles->IsFolder(static_cast<unsigned>(row->entry))) {
        menu.Append(kMenuOpenEntry, m_listFiles->IsOpen(static_cast<unsigned>(row->entry))
                                        ? _("&Hide its files")
                                        : _("&Show its files"));
    }
    menu.Append(kMenuOpenSourceFolder, _("Open the &source's folder"))->Enable(row.has_value());
    menu.Append(kMenuOpenCopyFolder, _("Open the c&opy's folder"))->Enable(row.has_value());
    menu.Append(kMenuCopyName, _("&Copy the new name") + "\tCtrl+C")
        ->Enable(m_listFiles->GetSelectedItemCount() > 0);
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnListMenu(event.GetId()); });
    m_popupMenu(menu, where);
}

void CTavelinDlg::OnListMenu(int id) {
    // Read afresh and possibly empty: Ctrl+C arrives here without the menu, whose enabled states
    // would have ruled that out. The commands that need a row check it themselves.
    const std::optional<CFileList::Row> row = m_listFiles->SelectedRow();
    switch (id) {
        case kMenuRemove:
            OnRemoveFile();
            return;
        case kMenuUndo:
            OnUndoRemoval();
            return;
        case kMenuClear:
            OnClearList();
            return;
        case kMenuOpenEntry:
            if (row) {
                const auto entry = static_cast<unsigned>(row->entry);
                OnOpenEntry(entry, !m_listFiles->IsOpen(entry));
            }
            return;
        case kMenuOpenSourceFolder:
            if (row)
                OpenFolderOrSay(FolderOfPath(WxToCp949(m_listFiles->SourceOf(*row))), kNotThere,
                                kNotOpened);
            return;
        case kMenuOpenCopyFolder:
            if (row) OpenFolderOrSay(m_listFiles->ShownOf(*row).folder, kNotThere, kNotOpened);
            return;
        case kMenuCopyName: {
            wxString names;
            // Walks the selected rows from the top, starting before the first. The names are
            // joined by line breaks, with none at the end, so one selected row gives just its
            // name.
            for (long item = m_listFiles->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
                 item >= 0 && item < m_listFiles->RowCount();
                 item = m_listFiles->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
                names += (names.empty() ? "" : "\n") +
                         m_listFiles->ShownOf(m_listFiles->RowAt(item)).name;
            }
            if (!names.empty() && wxTheClipboard->Open()) {
                // The clipboard takes ownership of the data object. With no names gathered it is
                // not opened at all, which leaves its old content in place.
                wxTheClipboard->SetData(new wxTextDataObject(names));
                wxTheClipboard->Close();
            }
            return;
        }
        default:
            return;
    }
}

void CTavelinDlg::OnOutputFolder() {
    if (const std::optional<wxString> folder =
            m_chooseFolder(this, OutputDialogStart(m_options.OutDir))) {
        SetOutDir(*folder);
    }
    // Runs after a cancelled dialog or a refused folder too, so the field goes back to the folder
    // in force instead of keeping text that was not taken.
    ShowOutDir();
}

// Takes a new output folder, saves it and renews the preview, or logs why not and leaves the old
// one. True means that the given folder is now in force, also if it was before. The field itself
// is left to the callers: OnOutputFolder resets it in either case, OnOutDirTyped only after
// success.
bool CTavelinDlg::SetOutDir(const wxString& folder) {
    const std::u16string given = WxToUtf16(folder);
    const std::string path = Utf16ToCp949(given, kCarried);
    const auto refuse = [&](const wxString& why) {
        m_log.LogMarkedLine(LineKind::kFailure, "%s", WxToCp949(why).c_str());
        return false;
    };
    // What no run could use is not taken: the folder in force stays.
    if (const std::optional<std::string> reserved =
            kPathSeparator == '\\' ? WindowsReservedPart(path) : std::nullopt) {
        return refuse(wxString::Format(_("Windows keeps the name %s for a device, or it ends in a "
                                         "dot or a space: %s was not taken."),
                                       Cp949ToWx(*reserved), Cp949ToWx(path)));
    }
    // A path with nothing there is accepted, and the log says that the run will make it; only
    // something that exists and is not a folder is refused.
    const bool exists = PathExists(path);
    if (exists && !LookAt(path).IsFolder()) {
        return refuse(
            wxString::Format(_("%s is a file, not a folder: it was not taken."), Cp949ToWx(path)));
    }
    // Leaving the field untouched ends here each time, without writing the options or planning the
    // names again. The checks above have run by then, so a folder in force that has since been
    // replaced by a file is still reported.
    if (given == m_options.OutDir) return true;
    m_options.OutDir = given;
    SaveOptions();
    RefreshPreview();
    if (!exists) {
        LogLine("%s", WxToCp949(wxString::Format(_("The output folder %s does not exist yet: "
                                                   "the run makes it at its start."),
                                                 Cp949ToWx(path)))
                          .c_str());
    }
    return true;
}

// Called on Enter and whenever the field loses the focus, so it must be harmless when nothing was
// changed. The text is trimmed, freed of quotes and given its home folder before it is judged; an
// empty field changes nothing.
void CTavelinDlg::OnOutDirTyped() {
    if (m_closing) return;
    // The run works with the options it was started with, so typing done before or during it is
    // replaced by the folder in force.
    if (IsRunning()) {
        ShowOutDir();
        return;
    }
    wxString typed = m_editOutDir->GetValue();
    typed.Trim().Trim(false);
    // A pasted path may come quoted, as file managers and shells copy it.
    for (const char* quote : {"\"", "'"}) {
        if (typed.length() >= 2 && typed.StartsWith(quote) && typed.EndsWith(quote)) {
            typed = typed.Mid(1, typed.length() - 2);
        }
    }
    // "~/Out" becomes the home folder followed by "/Out". A name such as "~other/Out" is not
    // expanded and is refused below as not being a whole path.
    if (typed.StartsWith("~/") || typed == "~") typed.replace(0, 1, wxGetHomeDir());
    // What was refused stays in the box to be mended (Escape brings back the folder in force),
    // and is said once, not at each leaving of the box.
    if (typed.empty() || typed == m_strRefusedOutDir) return;
    bool taken = false;
    if (!wxIsAbsolutePath(typed)) {
        m_log.LogMarkedLine(
            LineKind::kFailure, "%s",
            WxToCp949(wxString::Format(_("The output folder must be a whole path, such as %s: "
                                         "%s was not taken."),
                                       Utf16ToWx(DefaultOutDir()), typed))
                .c_str());
    } else {
        taken = SetOutDir(typed);
    }
    // Remembering the text as typed is what makes the check above pass over it the next time the
    // field is left. A success clears it, so the same text can be judged anew later.
    m_strRefusedOutDir = taken ? wxString() : typed;
    if (taken) ShowOutDir();
}

// Opens a folder in the file manager, or tells the user that it is not there or why it could not
// be opened. The first text takes the folder, the second the folder and the reason, in that order.
// Both are untranslated catalog texts.
void CTavelinDlg::OpenFolderOrSay(const std::string& folder, const char* not_there,
                                  const char* not_opened) {
    const wxString shown = Cp949ToWx(folder);
    if (!PathExists(folder)) {
        m_tell(this, wxString::Format(Translated(not_there), shown));
        return;
    }
    // The callback keeps the not_opened pointer itself, not a copy of its text, so callers must
    // pass strings that last as long as the program, as the literals and constants used here do.
    m_openFolder(Cp949ToSystemName(folder), this, [this, shown, not_opened](const wxString& why) {
        m_tell(this, wxString::Format(Translated(not_opened), shown, why));
    });
}

void CTavelinDlg::OnOpenFolder() {
    OpenFolderOrSay(OutputFolder(m_options),
                    wxTRANSLATE("The output folder %s does not exist yet; a run makes it."),
                    wxTRANSLATE("The output folder %s could not be opened in a file manager: "
                                "%s. Open it yourself."));
}

void CTavelinDlg::OnSettings() {
    COptionDlg dialog(nullptr);
    // The options dialog edits a copy. Cancelling leaves m_options as it was, and OK replaces it
    // whole before it is shown, saved and used for a new preview.
    dialog.m_options = m_options;
    if (dialog.ShowModal() != wxID_OK) return;
    m_options = dialog.m_options;
    ShowOutDir();
    SaveOptions();
    RefreshPreview();
}

// A failed save is reported but undoes nothing: m_options already holds the change, which stays in
// force for this session.
void CTavelinDlg::SaveOptions() {
    std::string why;
    if (m_options.Save(OptionsPath(), &why)) return;
    const wxString file = Cp949ToWx(OptionsPath());
    m_tell(this, wxString::Format(_("The options could not be saved to %s (%s). The changes "
                                    "apply until the program closes."),
                                  file, wxString::FromUTF8(why)));
}

// A fresh list in the list's present order. The run and the preview each get one of their own, so
// later changes to the window's list do not reach a thread at work.
std::vector<std::string> CTavelinDlg::ListedEntries() const {
    std::vector<std::string> entries;
    for (const wxString& entry : m_listFiles->GetStrings()) entries.push_back(WxToCp949(entry));
    return entries;
}

// Needed after each change to the list, its order or the options. Targets and lines are asked for
// separately and answered in their own time; the files of opened folders follow from the answer to
// the targets, in OnPreviewTargets.
void CTavelinDlg::RefreshPreview() {
    m_preview.PlanTargets(ListedEntries(), m_options);
    RefreshPreviewLines();
}

void CTavelinDlg::RefreshMarks() {
    if (!IsRunning()) RefreshPreview();  // a run's end asks anew itself
}

void CTavelinDlg::RefreshPreviewLinesSoon() {
    // The first call queues the request and the calls that follow, until it runs, find the flag
    // set and return. Selecting a hundred rows thus asks for one preview, made from the selection
    // as it stands at the end.
    if (m_closing || std::exchange(m_previewLinesAsked, true)) return;
    CallAfter([this] {
        m_previewLinesAsked = false;
        RefreshPreviewLines();
    });
}

void CTavelinDlg::RefreshPreviewLines() {
    m_previewLinesAsked = false;
    // Emptied before the answer is there, so that lines of the former selection do not stand
    // beside the new one. With nothing selected the pane stays empty.
    m_listPreview->Clear();
    const int selected = m_listFiles->GetSelection();
    if (selected == wxNOT_FOUND) return;
    std::vector<std::string> entries = ListedEntries();
    // With entry 2 of ten selected, the first three are sent: the worker reports on the last one
    // and takes the others as the entries that come before it.
    entries.resize(static_cast<std::size_t>(selected) + 1);
    // A file of an opened folder shows its own lines.
    const std::optional<CFileList::Row> row = m_listFiles->SelectedRow();
    std::string file;
    if (row && row->file) file = WxToCp949(m_listFiles->SourceOf(*row));
    m_preview.PreviewLines(std::move(entries), m_options, std::move(file));
}

// Fills the name column from the worker's plan. targets[i], entries[i] and list entry i must mean
// the same entry, which is why an answer of another length is dropped whole.
void CTavelinDlg::OnPreviewTargets(const std::vector<EntryPreview>& targets) {
    // Answers to a list that has changed since are followed by answers to the new one.
    if (targets.size() != m_listFiles->GetCount()) return;
    const std::string out = OutputFolder(m_options);
    const std::vector<std::string> entries = ListedEntries();
    m_listFiles->Freeze();
    for (unsigned i = 0; i < targets.size(); ++i) {
        const EntryPreview& target = targets[i];
        // The folder that "Open the copy's folder" will open: for a listed folder its own copy,
        // for a single file the output folder it is copied into.
        const std::string folder = target.folder ? out + kPathSeparator + target.target_name : out;
        m_listFiles->SetTarget(i, ShownOf(m_listFiles->GetString(i), target, folder,
                                          FailuresOf(entries[i], m_lastFailures)));
    }
    m_listFiles->Thaw();
    RefreshOpenFolders(entries);
}

void CTavelinDlg::RefreshOpenFolders(std::vector<std::string> entries) {
    std::vector<std::size_t> open = m_listFiles->OpenEntries();
    // With no folder open there is nothing to show, and the worker is spared the search through
    // the trees.
    if (!open.empty()) m_preview.PlanFiles(std::move(entries), std::move(open), m_options);
}

void CTavelinDlg::OnPreviewFiles(const std::vector<PreviewWorker::FolderFiles>& folders) {
    const std::string out = OutputFolder(m_options);
    for (const PreviewWorker::FolderFiles& folder : folders) {
        // The rows are built complete and handed over in one step, together with the failures of
        // the last run, which are looked up by each file's source path.
        std::vector<CFileList::TreeFile> files;
        files.reserve(folder.files.size());
        for (const FilePreview& file : folder.files) {
            // The copy's path under the output folder, as the name column shows it.
            EntryPreview preview = file.preview;
            std::string_view path = file.target_path;
            if (path.starts_with(out) && path.size() > out.size())
                path.remove_prefix(out.size() + 1);
            // With the output folder /m/out, the path /m/out/a/b.mp3 loses six characters and the
            // separator and shows as a/b.mp3. The view points into file.target_path, so it is
            // turned into a string of its own here.
            preview.target_name = std::string(path);
            const wxString source = Cp949ToWx(file.source);
            files.push_back({source, ShownOf(source, preview, FolderOfPath(file.target_path),
                                             FailuresOf(file.source, m_lastFailures))});
        }
        // The folder is found by its name and not by its position, since the list may have been
        // sorted or shortened while the worker was reading the tree.
        m_listFiles->SetFiles(Cp949ToWx(folder.entry), std::move(files));
    }
}

void CTavelinDlg::OnPreviewLines(const std::vector<LogEntry>& lines) {
    m_listPreview->Clear();
    m_listPreview->Append(lines);
    // The pane is read from the top, so its first line is brought into view.
    if (m_listPreview->GetCount() > 0) m_listPreview->EnsureVisible(0);
}

// Starts a run, or stops the one in hand, as the same button serves for both. The controls are
// locked and the button relabelled before the thread starts; OnRunFinished puts both back.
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
    // Must come before PlaceLogAndProgress, which gives room to the progress strip only while a
    // run is in hand. The clock is read just before, as the estimate of the time left counts from
    // there.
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
    // Tidying is not given the stop flag, so the button is disabled instead of turning into
    // "Stop". Its label is left alone, and the empty m_strStartLabel tells OnRunFinished so.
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
    // Only raises a flag. The run is over when its summary arrives in OnRunFinished, which enables
    // the button again.
    m_run.Stop();
    // The button about to be disabled would keep the focus, and Escape with it.
    m_listLog->SetFocus();
    FindWindow(res::IDC_START)->Disable();  // until the file in hand is done
}

void CTavelinDlg::OnRunProgress(const RunProgress& progress) {
    SetTitle(wxString::Format(wxString::FromUTF8("%s — %zu/%zu"), m_strTitle, progress.files_done,
                              progress.files));
    // The share goes by bytes, and by files when the total is zero bytes, as with empty files
    // only. An empty total counts as zero, which avoids a division by it. 250 MB of 1000 MB gives
    // 0.25, and so 250 of the gauge's 1000 steps.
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

// Brings the window back from a run or a tidying. RunThread has already cleared its running flag
// when it calls this, so PlaceLogAndProgress hides the strip and the refresh below is not held
// back.
void CTavelinDlg::OnRunFinished(const RunSummary& summary) {
    // The summary comes last, where the log keeps its newest line in view; the failures it
    // counts stand above it.
    std::vector<LogEntry> lines = SummaryLines(summary, UserLanguage(), FrontEnd::kWindow);
    // Moves the first line to the end: summary, a, b becomes a, b, summary. This relies on
    // SummaryLines giving at least one line.
    std::rotate(lines.begin(), lines.begin() + 1, lines.end());
    for (const LogEntry& entry : lines) m_log.LogMarkedLine(entry.kind, "%s", entry.line.c_str());
    PlaceLogAndProgress();
    SetTitle(m_strTitle);
    EnableEditing(true);
    m_runEnded = std::chrono::steady_clock::now();
    // A tidying copies nothing, so the failures of the last conversion stay marked. They are
    // stored before RefreshPreview, whose answers read them.
    if (!summary.tidy_only) m_lastFailures = summary.failures;
    DismissStopQuestion();
    wxWindow* start = FindWindow(res::IDC_START);
    if (!m_strStartLabel.empty()) start->SetLabel(std::exchange(m_strStartLabel, wxString()));
    start->Enable();
    RefreshPreview();  // the copies made are there now
    // A close asked for during the run is carried out last, when the controls and the title are
    // back as they were. The exchange empties the request, so it cannot end a later modal showing.
    if (m_nEndAfterRun) EndModal(*std::exchange(m_nEndAfterRun, std::nullopt));
}

void CTavelinDlg::EnableEditing(bool enable) {
    for (const int id : kEditingControls) FindWindow(id)->Enable(enable);
}

// Decides what a wish to close does while a run is in hand. False means that no run is in hand and
// the caller closes as usual; true means that the matter was handled here: the user said no, the
// close waits for the run's end, or it has just been carried out.
bool CTavelinDlg::CloseDuringRun(int return_code) {
    if (!IsRunning()) return false;
    // The user has already agreed to stop and the close is waiting for the file in hand, so a
    // second attempt is not asked about again.
    if (m_nEndAfterRun) return true;
    const bool stop = m_confirmStop(this);
    // The run may have ended while the question was open: the close asked for comes now, and
    // no later run's end may take it for its own. A question that closed itself as its run
    // ended leaves nothing to ask.
    if (std::exchange(m_stopQuestionDismissed, false) || (stop && !IsRunning())) {
        EndModal(return_code);
    } else if (stop) {
        m_run.Stop();
        // Read by OnRunFinished, which ends the dialog with this code. Ending it here would take
        // the window away while the thread still reports to it.
        m_nEndAfterRun = return_code;
    }
    return true;
}

bool CTavelinDlg::AskWhetherToStop(wxWindow* owner) {
    wxMessageDialog question(owner,
                             _("Stop the run and close the window? The file being copied is "
                               "finished first. To stop without closing the window, press "
                               "\"Stop\"."),
                             "Tavelin", wxYES_NO | wxICON_QUESTION);
    // Points at a local dialog, so it is valid only while ShowModal runs. Events are still handled
    // during that time, and this is how a run's end can find the question and close it.
    m_stopQuestion = &question;
    const int answer = question.ShowModal();
    m_stopQuestion = nullptr;
    return answer == wxID_YES;
}

void CTavelinDlg::DismissStopQuestion() {
    if (m_stopQuestion == nullptr) return;
    // Set before the question is answered, because the No given here looks just like the user's
    // own. CloseDuringRun reads the flag to tell them apart, and closes the window in this case.
    m_stopQuestionDismissed = true;
    AnswerNo(*m_stopQuestion);
}

void CTavelinDlg::KeepRestoredPlace() {
    // Keeps the last ordinary place of the window. Positions while it is maximized, minimized or
    // not yet shown are left out, so a session saved from a maximized window still knows where it
    // goes back to.
    if (!IsMaximized() && !IsIconized() && IsShown()) m_rectRestored = GetRect();
}

std::string CTavelinDlg::SessionPath() const { return SessionFilePath(OptionsPath()); }

// Saves the session before the dialog ends. The closes put off by a run pass through here as well,
// so they keep the list too.
void CTavelinDlg::EndModal(int return_code) {
    SaveSession();
    wxDialog::EndModal(return_code);
}

void CTavelinDlg::SaveSession() const {
    Session session;
    if (!IsIconized()) {
        // A maximized window stores its last ordinary rectangle along with the maximized flag. If
        // none was ever noted, the present one has to do. A minimized window stores no place at
        // all.
        const wxRect rect = IsMaximized() && !m_rectRestored.IsEmpty() ? m_rectRestored : GetRect();
        session.window = Session::Place{rect.x, rect.y, rect.width, rect.height};
    }
    session.maximized = IsMaximized();
    session.column_widths = m_listFiles->ColumnWidths();
    if (const std::optional<CFileList::Column> column = m_listFiles->SortColumn()) {
        session.sort_column = *column;
        session.sort_ascending = m_listFiles->SortAscending();
    }
    session.last_folder = WxToCp949(m_strLastFolder);
    session.entries = ListedEntries();
    // The window closes all the same: a session not kept costs the next start its list.
    std::string why;
    // The namespace is needed: inside the class, the plain name would find this method instead of
    // the function that writes the file.
    if (!tavelin::SaveSession(session, SessionPath(), &why)) {
        std::fprintf(stderr, "tavelin: %s: %s\n", Cp949ToSystemName(SessionPath()).c_str(),
                     why.c_str());
    }
}

void CTavelinDlg::RestoreSession() {
    const Session session = LoadSession(SessionPath());
    if (session.window) {
        const Session::Place& place = *session.window;
        // The test below looks at a point 40 right and 10 down from the corner, about where the
        // title bar can be grasped. A window at x = -20, y = 0 is tested at (20, 10) and keeps its
        // place on a screen that starts at (0, 0).
        const wxRect rect(place.x, place.y, place.width, place.height);
        // A place on a screen that is no longer there is not taken: the window would be out
        // of reach.
        if (wxDisplay::GetFromPoint(rect.GetTopLeft() + wxPoint(40, 10)) != wxNOT_FOUND) {
            SetSize(rect);
        } else {
            SetSize(rect.GetSize());
            CentreOnScreen();
        }
    }
    // Comes after the size is set, so that leaving the maximized state leads back to the restored
    // rectangle.
    if (session.maximized) Maximize();
    m_listFiles->SetColumnWidths(session.column_widths);
    if (!session.last_folder.empty()) m_strLastFolder = Cp949ToWx(session.last_folder);
    wxArrayString entries;
    for (const std::string& entry : session.entries) entries.Add(Cp949ToWx(entry));
    // The false keeps the log quiet about repeated entries: they were mentioned when the user
    // first added them.
    AddEntries(entries, false);
    if (session.sort_column >= 0 && session.sort_column < CFileList::kColumns) {
        // The column was read from a file as a number, so its range is checked before it is cast
        // to the list's column type.
        m_listFiles->SetSorted(static_cast<CFileList::Column>(session.sort_column),
                               session.sort_ascending);
    }
}

// The three lists take what the window grows or shrinks by, a third each in height; the
// controls between them move with the list above, those at the right edge move with it. A
// narrower window takes the width off the output folder's field and the start button.
void CTavelinDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    KeepRestoredPlace();
    if (m_rectsInitial.empty()) return;
    const wxSize grown = GetClientSize() - m_sizeInitial;
    const wxSize least = m_sizeLeast - m_sizeInitial;
    // The change is held at the least size, so a window forced smaller has its controls cut off at
    // the edge and not squeezed further. Growth has no limit.
    const int dx = std::max(least.x, grown.x);
    const int dy = std::max(least.y, grown.y);
    const int narrowed = std::min(0, dx);
    // Room gained goes half to the file list, which the user lives in; room given up comes a
    // third off each list.
    const int to_files = dy > 0 ? dy / 2 : dy / 3;
    const int to_preview = dy > 0 ? dy / 4 : dy / 3;
    // 100 pixels gained give 50 to the file list, 25 to the preview and 25 to the log; 90 lost
    // take 30 from each. The log gets what the other two leave, so pixels dropped in rounding end
    // up there: of 101 gained it takes 26.
    const int below_preview = to_files + to_preview;
    const wxRect files = m_rectsInitial.at(m_listFiles);
    const wxRect preview = m_rectsInitial.at(m_listPreview);
    const wxRect exit = m_rectsInitial.at(FindWindow(wxID_OK));
    const wxRect start = m_rectsInitial.at(FindWindow(res::IDC_START));
    for (const auto& [window, initial] : m_rectsInitial) {
        // Each control starts from its first rectangle and not from its present one, so many small
        // resizes cannot add up rounding errors.
        wxRect rect = initial;
        if (window == m_listFiles) {
            rect.width += dx;
            rect.height += to_files;
        } else if (window == m_listPreview) {
            rect.y += to_files;
            rect.width += dx;
            rect.height += to_preview;
        } else if (window == m_listLog) {
            rect.y += below_preview;
            rect.width += dx;
            rect.height += dy - below_preview;
            // Only noted here. PlaceLogAndProgress sets the log's size, since a run's progress
            // strip may have to come off its height.
            m_rectLog = rect;
            continue;
        } else if (initial.y >= preview.GetBottom()) {
            rect.y += below_preview;
            // Controls below the preview that start at or right of the exit button follow the
            // right edge. Of the rest, the start button gives up the lost width and the buttons to
            // its right in the same row move left by as much; a wider window leaves these where
            // they were.
            if (initial.x >= exit.x) {
                rect.x += dx;
            } else if (window == FindWindow(res::IDC_START)) {
                rect.width += narrowed;
            } else if (initial.y == start.y && initial.x > start.x) {
                rect.x += narrowed;  // the buttons after it
            }
        } else if (initial.y >= files.GetBottom()) {
            rect.y += to_files;
            // The output folder's row stands between the file list and the preview: its field
            // takes the whole change in width, and the button at the right edge moves along.
            // Controls above the bottom of the file list, apart from the list itself, match no
            // branch and stay put.
            if (window == m_editOutDir) rect.width += dx;
            if (initial.x >= exit.x) rect.x += dx;  // the open-folder button
        }
        window->SetSize(rect);
    }
    PlaceLogAndProgress();
}

// Lays out the log, and under it the progress text and gauge while a run is in hand. Called when
// the window is built or resized and when a conversion starts or a run ends; it works from
// m_rectLog, so repeated calls do not shrink the log further.
void CTavelinDlg::PlaceLogAndProgress() {
    const bool running = IsRunning();
    m_textProgress->Show(running);
    m_gaugeProgress->Show(running);
    wxRect log = m_rectLog;
    if (running) {
        const int strip = ConvertDialogToPixels(wxSize(0, kProgressHeight)).y;
        const int gap = ConvertDialogToPixels(wxSize(0, 2)).y;
        log.height -= strip;
        // GetBottom is the last row of pixels inside the shortened log, so one more is the first
        // row free, and the gap follows it.
        const int y = log.GetBottom() + 1 + gap;
        // With a log 500 wide the text gets 300 and the gauge the remaining 200.
        const int text_width = log.width * kProgressTextShare / 100;
        m_textProgress->SetSize(log.x, y, text_width, strip - gap);
        // The gauge is no taller than its natural height and is centred in the strip beside the
        // text.
        const int gauge_height = std::min(strip - gap, m_gaugeProgress->GetBestSize().y);
        m_gaugeProgress->SetSize(log.x + text_width, y + (strip - gap - gauge_height) / 2,
                                 log.width - text_width, gauge_height);
    }
    m_listLog->SetSize(log);
    // The newest line stays in view as the log gives room to the progress and takes it back.
    if (m_listLog->GetCount() > 0) m_listLog->EnsureVisible(m_listLog->GetItemCount() - 1);
    // Drawn anew whole: Windows' list, grown and scrolled at once, left the old last line
    // drawn over the room it gained.
    m_listLog->Refresh();
}

}  // namespace tavelin
