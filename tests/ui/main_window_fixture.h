// The main window in a temporary folder, with the seams a test needs.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/testing.h>

#include <functional>
#include <string>
#include <vector>

#include "romanize/jamo_tables.h"
#include "text/utf8.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/source_files.h"
#include "ui/option_dlg.h"
#include "ui/tavelin_dlg.h"
#include "ui/wx_text.h"

namespace tavelin::test {

// Answers the options window as a user would: it builds its rows, edit changes them, and
// OK reads them back.
class ConfirmOptions : public wxExpectModalBase<COptionDlg, ConfirmOptions> {
  public:
    explicit ConfirmOptions(std::function<void(COptionDlg&)> edit) : edit_(std::move(edit)) {}

  protected:
    int OnInvoked(COptionDlg* dialog) const override {
        dialog->OnInitDialog();
        edit_(*dialog);
        dialog->ReadRows();
        return wxID_OK;
    }

  private:
    std::function<void(COptionDlg&)> edit_;
};

inline std::vector<wxString> Entries(const CFileList& list) { return list.GetStrings(); }

class TavelinDlgTest : public testing::Test {
  protected:
    TavelinDlgTest() : sources_(dir_) {
        // The program folder of a test is a temporary one: nothing lands beside the binary.
        window_->m_strProgramDir = Cp949Path(dir_.path());
        window_->m_options.OutDir = Utf8ToUtf16((dir_ / "out").string());
        window_->m_openFolder = [this](const std::string& folder, wxWindow*, const LaunchFailed&) {
            opened_.push_back(folder);
        };
        window_->InitDialog();
    }
    ~TavelinDlgTest() override {
        window_->Destroy();
    }
    void TearDown() override { EXPECT_TRUE(sources_.Untouched()); }

    wxString Add(const std::string& name, const std::string& content) {
        sources_.Add(name, content);
        return wxString::FromUTF8((sources_.folder() / name).string());
    }
    // An entry's row as it reads: "copy's name  (state)".
    std::string Shown(unsigned index) const {
        const CFileList& list = *window_->m_listFiles;
        return (list.GetTarget(index) + "  (" + list.GetState(index) + ")").utf8_string();
    }
    bool OptionsFileExists() const { return std::filesystem::exists(dir_ / "options.xml"); }

    // Handles the window's events until the preview has answered.
    void WaitForThePreview() {
        while (!window_->PreviewIdle()) {
            wxYield();
            wxMilliSleep(1);
        }
        wxYield();
    }

    // Starts a run and handles the window's events until it has ended.
    void RunToTheEnd() {
        window_->OnStartConversion();
        while (window_->IsRunning()) {
            wxYield();
            wxMilliSleep(1);
        }
    }
    std::vector<std::string> Log() const {
        std::vector<std::string> log;
        for (const wxString& line : window_->m_listLog->GetStrings())
            log.emplace_back(line.utf8_str());
        return log;
    }

    TempDir dir_;
    SourceFiles sources_;
    CTavelinDlg* window_ = new CTavelinDlg();
    std::vector<std::string> opened_;
};

}  // namespace tavelin::test
