#include "ui/tavelin_dlg.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/icon.h>
#include <wx/utils.h>

#include <cstdarg>

#include "conversion/conversion_run.h"
#include "engine/jamo_tables.h"
#include "platform/folders.h"
#include "platform/utf8.h"
#include "res/tavelin.xpm"
#include "res/templates.h"
#include "ui/dialog_builder.h"
#include "ui/option_dlg.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

wxArrayString ShowOpenDialog(wxWindow* owner) {
    wxFileDialog dialog(owner, wxFileSelectorPromptStr, wxString(), wxString(),
                        wxString::FromUTF8("변환할 파일 (*.*)|*"), wxFD_OPEN | wxFD_MULTIPLE);
    wxArrayString paths;
    if (dialog.ShowModal() == wxID_OK) dialog.GetPaths(paths);
    return paths;
}

std::optional<wxString> ShowFolderDialog(wxWindow* owner) {
    wxDirDialog dialog(owner, wxString::FromUTF8("경로 선택"), wxString(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

}  // namespace

void OpenFolderInFileManager(const std::string& folder) {
    const char* const argv[] = {"xdg-open", folder.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}

CTavelinDlg::CTavelinDlg()
    : wxDialog(nullptr, res::IDD_TAVELIN_DIALOG, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_chooseFiles(ShowOpenDialog),
      m_chooseFolder(ShowFolderDialog),
      m_openFolder(OpenFolderInFileManager) {
    const auto controls = BuildDialog(*this, res::kMainDialog, res::kMainControls);
    m_listFiles = static_cast<wxListBox*>(controls.at(res::IDC_LIST_FILES));
    m_listLog = static_cast<wxListBox*>(controls.at(res::IDC_LIST_LOG));
    m_editOutDir = static_cast<wxTextCtrl*>(controls.at(res::IDC_EDIT_OUTDIR));
    SetIcon(wxIcon(tavelin_xpm));

    Bind(wxEVT_INIT_DIALOG, &CTavelinDlg::OnInit, this);
    Bind(wxEVT_DROP_FILES, &CTavelinDlg::OnDropFilesEvent, this);
    const std::pair<int, void (CTavelinDlg::*)()> buttons[] = {
        {res::IDC_ADD, &CTavelinDlg::OnAddFiles},
        {res::IDC_REMOVE, &CTavelinDlg::OnRemoveFile},
        {res::IDC_OUTPUT_FOLDER, &CTavelinDlg::OnOutputFolder},
        {res::IDC_START, &CTavelinDlg::OnStartConversion},
        {res::IDC_SETTINGS, &CTavelinDlg::OnSettings},
        {res::IDC_OPEN_FOLDER, &CTavelinDlg::OnOpenFolder},
    };
    for (const auto& [id, handler] : buttons) {
        Bind(
            wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    }
}

void CTavelinDlg::LoadStartupOptions() {
    m_strProgramDir = ProgramFolder();
    m_options.Load(OptionsPath());
    SetActiveTables(m_options.sound_1, m_options.sound_2, m_options.sound_3);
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
    return true;
}

void CTavelinDlg::ShowOutDir() { m_editOutDir->ChangeValue(Utf16ToWx(m_options.OutDir)); }

void CTavelinDlg::AddLine(std::string_view line) {
    m_listLog->Append(Cp949ToWx(line));
    if (m_listLog->IsShownOnScreen()) m_listLog->Update();  // a long run shows each line
}

void CTavelinDlg::LogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log.LogLineV(format, args);
    va_end(args);
}

void CTavelinDlg::ReportLastError(const char* what) { m_log.ReportLastError(what); }

void CTavelinDlg::OnAddFiles() {
    for (const wxString& path : m_chooseFiles(this)) m_listFiles->Append(path);
}

void CTavelinDlg::OnDropFilesEvent(wxDropFilesEvent& event) {
    wxArrayString names;
    for (int i = 0; i < event.GetNumberOfFiles(); ++i) names.Add(event.GetFiles()[i]);
    OnDropFiles(names);
}

void CTavelinDlg::OnDropFiles(const wxArrayString& names) {
    for (const wxString& name : names) m_listFiles->Append(name);
}

void CTavelinDlg::OnRemoveFile() {
    const int selected = m_listFiles->GetSelection();
    if (selected == wxNOT_FOUND) return;
    m_listFiles->Delete(static_cast<unsigned>(selected));
    if (static_cast<unsigned>(selected) < m_listFiles->GetCount()) {
        m_listFiles->SetSelection(selected);
    }
}

void CTavelinDlg::OnOutputFolder() {
    if (const std::optional<wxString> folder = m_chooseFolder(this)) {
        m_options.OutDir = WxToUtf16(*folder);
        m_options.Save(OptionsPath());
    }
    ShowOutDir();
}

void CTavelinDlg::OnOpenFolder() { m_openFolder(Utf16ToUtf8(m_options.OutDir)); }

void CTavelinDlg::OnSettings() {
    COptionDlg dialog(nullptr);
    dialog.m_options = m_options;
    if (dialog.ShowModal() != wxID_OK) return;
    m_options = dialog.m_options;
    SetActiveTables(m_options.sound_1, m_options.sound_2, m_options.sound_3);
    ShowOutDir();
    m_options.Save(OptionsPath());
}

void CTavelinDlg::OnStartConversion() {
    std::vector<std::string> entries;
    for (const wxString& entry : m_listFiles->GetStrings()) entries.push_back(WxToCp949(entry));
    RunConversion(entries, m_options, m_log);
}

}  // namespace tavelin
