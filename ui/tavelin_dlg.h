// The main window: the file list, the output folder, the settings, the run and its log.
#pragma once

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "conversion/conversion_log.h"
#include "settings/options.h"
#include "settings/options_location.h"
#include "ui/run_thread.h"

namespace tavelin {

class CTavelinDlg : public wxDialog, private LogSink {
  public:
    CTavelinDlg();

    // The program folder, the options file in it into m_options, its tables into the engine.
    void LoadStartupOptions();
    bool OnInitDialog();

    void OnAddFiles();
    void OnDropFiles(const wxArrayString& names);
    void OnRemoveFile();
    void OnOutputFolder();
    void OnOpenFolder();
    void OnSettings();
    void OnStartConversion();

    // The log: the log list once the window is ready, standard output before.
    [[gnu::format(printf, 2, 3)]] void LogLine(const char* format, ...);
    void ReportLastError(const char* what);

    std::string OptionsPath() const { return OptionsFilePath(m_strProgramDir); }

    // A run works on its own thread; the window stays alive and shows its progress.
    bool IsRunning() const { return m_run.Running(); }

    bool m_bLogReady = false;
    std::string m_strProgramDir;
    COptions m_options;
    wxListBox* m_listFiles = nullptr;
    wxListBox* m_listLog = nullptr;
    wxTextCtrl* m_editOutDir = nullptr;

    // Seams for what leaves the program: the Open and folder dialogs' choices (GTK's dialogs
    // return no paths when a test answers them) and the file manager started on a folder.
    std::function<wxArrayString(wxWindow* owner)> m_chooseFiles;
    std::function<std::optional<wxString>(wxWindow* owner, const wxString& start)> m_chooseFolder;
    std::function<void(const std::string& folder)> m_openFolder;
    // Asked when the window is closed during a run: true stops it after the file in hand.
    std::function<bool(wxWindow* owner)> m_confirmStop;

  private:
    void AddLine(std::string_view line) override;
    void AddLines(const std::vector<std::string>& lines);
    void ShowOutDir();
    void OnInit(wxInitDialogEvent& event);
    void OnDropFilesEvent(wxDropFilesEvent& event);
    void OnKeyInFileList(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    // Closing during a run asks whether to stop it; true when the close was taken care of.
    bool CloseDuringRun(int return_code);
    void OnRunProgress(std::size_t done, std::size_t total);
    void OnRunFinished(const RunSummary& summary);
    void EnableEditing(bool enable);

    ConversionLog m_log;
    RunThread m_run;
    std::optional<int> m_nEndAfterRun;  // the window's return code, once the run has stopped
    wxString m_strTitle;
    wxSize m_sizeInitial;  // the client size the template gives, the smallest allowed
    std::map<wxWindow*, wxRect> m_rectsInitial;
};

// Starts the desktop's file manager on a folder (a file-system name), without a shell and
// without waiting for it.
void OpenFolderInFileManager(const std::string& folder);

}  // namespace tavelin
