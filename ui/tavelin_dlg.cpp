#include "ui/tavelin_dlg.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdarg>
#include <utility>

#include "conversion/conversion_run.h"
#include "engine/jamo_tables.h"
#include "platform/folders.h"
#include "platform/locale_text.h"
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

std::optional<wxString> ShowFolderDialog(wxWindow* owner, const wxString& start) {
    wxDirDialog dialog(owner, wxString::FromUTF8("경로 선택"), start,
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
}

bool AskWhetherToStop(wxWindow* owner) {
    return wxMessageBox(
               wxString::FromUTF8("변환을 멈출까요? 지금 복사 중인 파일은 마치고 멈춥니다."),
               "Tavelin", wxYES_NO | wxICON_QUESTION, owner) == wxYES;
}

// Controls that would change the list, the options or the output folder, or start a run.
constexpr int kEditingControls[] = {res::IDC_ADD, res::IDC_REMOVE, res::IDC_OUTPUT_FOLDER,
                                    res::IDC_SETTINGS, res::IDC_START};

}  // namespace

void OpenFolderInFileManager(const std::string& folder) {
    const char* const argv[] = {"xdg-open", folder.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}

CTavelinDlg::CTavelinDlg()
    : wxDialog(nullptr, res::IDD_TAVELIN_DIALOG, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_chooseFiles(ShowOpenDialog),
      m_chooseFolder(ShowFolderDialog),
      m_openFolder(OpenFolderInFileManager),
      m_confirmStop(AskWhetherToStop),
      m_run(*this, {[this](const std::vector<std::string>& lines) { AddLines(lines); },
                    [this](std::size_t done, std::size_t total) { OnRunProgress(done, total); },
                    [this](const RunSummary& summary) { OnRunFinished(summary); }}) {
    const auto controls = BuildDialog(*this, res::kMainDialog, res::kMainControls);
    m_listFiles = static_cast<wxListBox*>(controls.at(res::IDC_LIST_FILES));
    m_listLog = static_cast<wxListBox*>(controls.at(res::IDC_LIST_LOG));
    m_editOutDir = static_cast<wxTextCtrl*>(controls.at(res::IDC_EDIT_OUTDIR));
    SetIcon(wxIcon(tavelin_xpm));
    m_strTitle = GetTitle();
    m_sizeInitial = GetClientSize();
    for (wxWindow* child : GetChildren()) m_rectsInitial[child] = child->GetRect();
    SetMinClientSize(m_sizeInitial);

    Bind(wxEVT_INIT_DIALOG, &CTavelinDlg::OnInit, this);
    Bind(wxEVT_DROP_FILES, &CTavelinDlg::OnDropFilesEvent, this);
    Bind(wxEVT_SIZE, &CTavelinDlg::OnSize, this);
    m_listFiles->Bind(wxEVT_KEY_DOWN, &CTavelinDlg::OnKeyInFileList, this);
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
    m_listLog->AppendAndEnsureVisible(Cp949TextToWx(line));
}

void CTavelinDlg::AddLines(const std::vector<std::string>& lines) {
    wxArrayString texts;
    for (const std::string& line : lines) texts.Add(Cp949TextToWx(line));
    m_listLog->Append(texts);
    m_listLog->EnsureVisible(static_cast<int>(m_listLog->GetCount()) - 1);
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
    if (IsRunning()) return;
    for (const wxString& name : names) m_listFiles->Append(name);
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
    if (static_cast<unsigned>(selected) < m_listFiles->GetCount()) {
        m_listFiles->SetSelection(selected);
    }
}

void CTavelinDlg::OnOutputFolder() {
    if (const std::optional<wxString> folder = m_chooseFolder(this, Utf16ToWx(m_options.OutDir))) {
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
    if (IsRunning()) return;
    std::vector<std::string> entries;
    for (const wxString& entry : m_listFiles->GetStrings()) entries.push_back(WxToCp949(entry));
    EnableEditing(false);
    m_run.Start(std::move(entries), m_options);
}

void CTavelinDlg::OnRunProgress(std::size_t done, std::size_t total) {
    SetTitle(wxString::Format(wxString::FromUTF8("%s — %zu/%zu"), m_strTitle, done, total));
}

void CTavelinDlg::OnRunFinished(const RunSummary& summary) {
    for (const std::string& line : SummaryLines(summary, UserLanguage())) {
        LogLine("%s", line.c_str());
    }
    SetTitle(m_strTitle);
    EnableEditing(true);
    if (m_nEndAfterRun) EndModal(*std::exchange(m_nEndAfterRun, std::nullopt));
}

void CTavelinDlg::EnableEditing(bool enable) {
    for (const int id : kEditingControls) FindWindow(id)->Enable(enable);
}

bool CTavelinDlg::CloseDuringRun(int return_code) {
    if (!IsRunning()) return false;
    if (!m_nEndAfterRun && m_confirmStop(this)) {
        m_run.Stop();
        m_nEndAfterRun = return_code;
    }
    return true;
}

// The lists take what the window grows by, half each in height; the controls between them
// move down with the file list's lower edge, those at the right edge move with it.
void CTavelinDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_rectsInitial.empty()) return;
    const wxSize grown = GetClientSize() - m_sizeInitial;
    const int dx = std::max(0, grown.x);
    const int dy = std::max(0, grown.y);
    const int half = dy / 2;
    const wxRect files = m_rectsInitial.at(m_listFiles);
    const wxRect exit = m_rectsInitial.at(FindWindow(wxID_OK));
    for (const auto& [window, initial] : m_rectsInitial) {
        wxRect rect = initial;
        if (window == m_listFiles) {
            rect.width += dx;
            rect.height += half;
        } else if (window == m_listLog) {
            rect.y += half;
            rect.width += dx;
            rect.height += dy - half;
        } else if (initial.y >= files.GetBottom()) {
            rect.y += half;
            if (window == m_editOutDir) rect.width += dx;
            if (initial.x >= exit.x) rect.x += dx;  // the exit and open-folder buttons
        }
        window->SetSize(rect);
    }
}

}  // namespace tavelin
