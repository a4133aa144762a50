// The main window: the file list, the output folder, the settings, the run and its log.
#pragma once

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>
#include <optional>
#include <string>

#include "conversion/conversion_log.h"
#include "settings/options.h"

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

    std::string OptionsPath() const { return m_strProgramDir + "/options.xml"; }

    bool m_bLogReady = false;
    std::string m_strProgramDir;
    COptions m_options;
    wxListBox* m_listFiles = nullptr;
    wxListBox* m_listLog = nullptr;
    wxTextCtrl* m_editOutDir = nullptr;

    // Seams for what leaves the program: the Open and folder dialogs' choices (GTK's dialogs
    // return no paths when a test answers them) and the file manager started on a folder.
    std::function<wxArrayString(wxWindow* owner)> m_chooseFiles;
    std::function<std::optional<wxString>(wxWindow* owner)> m_chooseFolder;
    std::function<void(const std::string& folder)> m_openFolder;

  private:
    void AddLine(std::string_view line) override;
    void ShowOutDir();
    void OnInit(wxInitDialogEvent& event);
    void OnDropFilesEvent(wxDropFilesEvent& event);

    ConversionLog m_log;
};

// Starts the desktop's file manager on a folder (a file-system name), without a shell and
// without waiting for it.
void OpenFolderInFileManager(const std::string& folder);

}  // namespace tavelin
