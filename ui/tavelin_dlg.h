// The main window: the file list with the names the copies will get, a preview of one
// entry's conversion, the output folder, the settings, the run and its log.
#pragma once

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "conversion/conversion_log.h"
#include "conversion/failure.h"
#include "settings/options.h"
#include "settings/options_location.h"
#include "ui/file_list.h"
#include "ui/launch.h"
#include "ui/log_list.h"
#include "ui/preview_worker.h"
#include "ui/run_thread.h"

namespace tavelin {

class CTavelinDlg : public wxDialog, private LogSink {
  public:
    CTavelinDlg();
    // The controls go first, while the window is whole: a list being destroyed still tells of
    // its selection, and the output box of losing the focus.
    ~CTavelinDlg() override;

    // The program folder, the options file in it into m_options, its tables into the engine;
    // then the session kept at the last close.
    void LoadStartupOptions();
    void LoadOptions();
    bool OnInitDialog();

    void OnAddFiles();
    void OnAddFolders();
    void OnDropFiles(const wxArrayString& names);
    // Removes every selected entry; Ctrl+Z (OnUndoRemoval) puts them back.
    void OnRemoveFile();
    void OnClearList();
    void OnUndoRemoval();
    // A folder entry's files shown under it, or hidden again.
    void OnOpenEntry(unsigned index, bool open);
    // The list's menu at a point of the list (its own coordinates).
    void ShowListMenu(const wxPoint& where);
    // What a menu item of the list does (the kMenu ids).
    void OnListMenu(int id);
    // The output folder typed or pasted into its box, taken when the box is left or Enter
    // pressed.
    void OnOutDirTyped();
    void OnOutputFolder();
    void OnOpenFolder();
    void OnSettings();
    // Deletes the copies of the output folder's record that no longer match a source of the
    // list (see TidyCopies), on the run's thread.
    void OnTidy();
    // Starts a run; during one, stops it after the file in hand (the button reads 멈춤 then).
    void OnStartConversion();
    // The start button's click: within half a second of a run's end it does nothing, as it
    // was meant for 멈춤.
    void OnStartClicked();

    // Entries to the end of the list, in order: from the command line, dropped or chosen.
    // say_listed_again: an entry the list holds already is said to be copied once.
    void AddEntries(const wxArrayString& entries, bool say_listed_again = true);

    // The window's place, its list and its columns, and the dialogs' last folder: saved when
    // the window ends, back at the next start (see Session).
    void SaveSession() const;
    void RestoreSession();
    std::string SessionPath() const;
    void EndModal(int return_code) override;

    // The log: the log list once the window is ready, standard output before.
    [[gnu::format(TAVELIN_PRINTF, 2, 3)]] void LogLine(const char* format, ...);
    void ReportLastError(const char* what);

    std::string OptionsPath() const { return OptionsFilePath(m_strProgramDir); }

    // A run works on its own thread; the window stays alive and shows its progress.
    bool IsRunning() const { return m_run.Running(); }

    bool m_bLogReady = false;
    std::string m_strProgramDir;
    std::string m_optionsProblem;  // why options.xml gave no options, for the log (CP949)
    COptions m_options;
    CFileList* m_listFiles = nullptr;
    CLogList* m_listPreview = nullptr;
    CLogList* m_listLog = nullptr;
    wxTextCtrl* m_editOutDir = nullptr;
    // Under the log during a run: files and bytes done of the total, and the time left.
    wxStaticText* m_textProgress = nullptr;
    wxGauge* m_gaugeProgress = nullptr;
    // The folder the Open and folder dialogs last took something from in this session.
    wxString m_strLastFolder;

    // Seams for what leaves the program: the Open and folder dialogs' choices (GTK's dialogs
    // return no paths when a test answers them) and the file manager started on a folder.
    using ChoosePaths = std::function<wxArrayString(wxWindow* owner, const wxString& start)>;
    ChoosePaths m_chooseFiles;
    ChoosePaths m_chooseFolders;
    std::function<std::optional<wxString>(wxWindow* owner, const wxString& start)> m_chooseFolder;
    DesktopOpener m_openFolder;
    // Asked when the window is closed during a run: true stops it after the file in hand and
    // closes the window. The question closes itself where the run ends meanwhile (see
    // DismissStopQuestion), and the window then closes.
    std::function<bool(wxWindow* owner)> m_confirmStop;
    // Shows the list's menu; a test picks an item instead.
    std::function<void(wxMenu& menu, const wxPoint& where)> m_popupMenu;
    // Tells the user what went wrong outside a run (the options file not saved, say).
    std::function<void(wxWindow* owner, const wxString& message)> m_tell;

    // Where the Open and folder dialogs start: the folder last used, else the music folder
    // (XDG_MUSIC_DIR, ~/Music), else home.
    wxString DialogStartFolder() const;

    // The names of the copies and the preview pane are up to date.
    bool PreviewIdle() const { return !m_previewLinesAsked && m_preview.Idle(); }
    // Asks for the names and marks of the list anew (F5, and coming back to the window): the
    // files may have changed outside the program.
    void RefreshMarks();

  private:
    // Writes the options file; where that fails the window says so, and the options stay in
    // force for this session.
    void SaveOptions();
    void AddLine(std::string_view line) override;
    void AddMarkedLine(std::string_view line, LineKind kind) override;
    // Adds what the dialog chose, and starts the next dialog where this one ended.
    void AddChosen(const ChoosePaths& choose);

    void ShowOutDir();
    // The output folder the user gave, saved; one that is not there yet is said to be made.
    // False, with a line saying why, where no run could use it: the folder in force stays.
    bool SetOutDir(const wxString& folder);
    // The file manager on a folder, or a word where the folder is not there yet.
    // not_there, not_opened: the formats of what is said (marked for the catalog).
    void OpenFolderOrSay(const std::string& folder, const char* not_there, const char* not_opened);
    // Asks for the names of the copies anew, and for the selected entry's lines.
    // The list's entries as the core takes them (CP949).
    std::vector<std::string> ListedEntries() const;
    void RefreshPreview();
    void RefreshPreviewLines();
    void OnPreviewTargets(const std::vector<EntryPreview>& targets);
    void OnPreviewLines(const std::vector<LogEntry>& lines);
    void OnPreviewFiles(const std::vector<PreviewWorker::FolderFiles>& folders);
    // Asks for the files of the open folders' trees; entries: the list's (see ListedEntries).
    void RefreshOpenFolders(std::vector<std::string> entries);
    // The pane's lines asked for once the selection has settled: selecting all selects rows
    // one by one.
    void RefreshPreviewLinesSoon();
    bool AskWhetherToStop(wxWindow* owner);
    void DismissStopQuestion();
    void OnKeyInWindow(wxKeyEvent& event);
    void OnInit(wxInitDialogEvent& event);
    void OnDropFilesEvent(wxDropFilesEvent& event);
    void OnKeyInFileList(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void KeepRestoredPlace();
    // Closing during a run asks whether to stop it; true when the close was taken care of.
    bool CloseDuringRun(int return_code);
    void OnRunProgress(const RunProgress& progress);
    // The log, and during a run the progress under it, in the log's place.
    void PlaceLogAndProgress();
    void OnRunFinished(const RunSummary& summary);
    void EnableEditing(bool enable);
    void StopRun();

    ConversionLog m_log;
    RunThread m_run;
    PreviewWorker m_preview;
    std::optional<int> m_nEndAfterRun;  // the window's return code, once the run has stopped
    wxString m_strTitle;
    wxString m_strStartLabel;  // the start button's own label, while it reads 멈춤
    wxSize m_sizeInitial;      // the client size the template gives
    wxSize m_sizeLeast;        // the smallest allowed
    std::map<wxWindow*, wxRect> m_rectsInitial;
    wxRect m_rectLog;  // the log's place, which a run's progress shares
    wxRect m_rectRestored;  // the window's place when not maximized
    wxString m_strRefusedOutDir;  // the output folder last typed and not taken
    std::chrono::steady_clock::time_point m_runStarted;
    std::chrono::steady_clock::time_point m_runEnded;  // of the last run
    std::vector<Failure> m_lastFailures;               // of the last run, for the list
    bool m_previewLinesAsked = false;
    bool m_closing = false;  // the controls are being destroyed: their events are not taken
    wxDialog* m_stopQuestion = nullptr;  // while the stop question is open
    bool m_stopQuestionDismissed = false;
};

}  // namespace tavelin
