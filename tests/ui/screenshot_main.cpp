// Shows a window in a given state for a few seconds, so that docs/screenshots.sh can take
// its picture:  tavelin_screenshot main|main-preview|main-after-run|options|dictionary
#include <wx/app.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "romanize/jamo_tables.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/temp_dir.h"
#include "text/utf8.h"
#include "ui/dictionary_dlg.h"
#include "ui/option_dlg.h"
#include "ui/tavelin_app.h"
#include "ui/tavelin_dlg.h"
#include "ui/wx_text.h"

namespace {

// Long enough for Wine, whose start takes seconds, to be photographed too.
constexpr int kShowMilliseconds = 9000;

using tavelin::test::Utf8Path;

// The path goes through UTF-8, so Korean names survive whatever the locale's narrow encoding is;
// the cast is needed because FromUTF8 takes char, not char8_t.
wxString PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return wxString::FromUTF8(reinterpret_cast<const char*>(text.data()), text.size());
}

// The stream is a temporary, so the file is flushed and closed when the statement ends. The parent
// folder has to exist already.
void Write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

// Outside the unnamed namespace: wxIMPLEMENT_APP defines wxGetApp() for it, with the class's
// linkage.
class ScreenshotApp : public wxApp {
  public:
    bool OnInit() override {
        tavelin::SpeakTheUsersLanguage(locale_);
        // With no argument, or one that matches no mode, the plain main window comes up.
        const std::string mode = argc > 1 ? std::string(argv[1].utf8_str()) : "main";
        if (mode == "dictionary") {
            auto* dialog = new tavelin::CDictionaryDlg(
                nullptr, {{"아이유", "IU"}, {"서태지", "Seo Taiji"}, {"방탄소년단", "BTS"}});
            // Show, not ShowModal, which would keep OnInit from returning before the timer below
            // is started.
            dialog->Show();
            SetTopWindow(dialog);
        } else if (mode == "options") {
            auto* dialog = new tavelin::COptionDlg(nullptr);
            dialog->Show();
            dialog->InitDialog();
            SetTopWindow(dialog);
        } else {
            auto* dialog = new tavelin::CTavelinDlg();
            dialog->Show();
            dialog->InitDialog();
            SetTopWindow(dialog);
            // Filling waits for InitDialog: lines logged before it go to standard output instead
            // of the log list.
            if (mode == "main-after-run") FillAndRun(*dialog, true);
            if (mode == "main-preview") FillAndRun(*dialog, false);
        }
        // Destroying the last top-level window ends the event loop, and with it the program.
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { GetTopWindow()->Destroy(); });
        timer_.StartOnce(kShowMilliseconds);
        return true;
    }

  private:
    wxLocale locale_;

    void FillAndRun(tavelin::CTavelinDlg& dialog, bool run) {
        using namespace tavelin::test;
        const auto folder = std::filesystem::temp_directory_path() / "tavelin-screenshot";
        // The output folder lies in here too, so copies from an earlier start don't count as
        // already there.
        std::filesystem::remove_all(folder);
        const auto music = folder / Utf8Path("음악");
        std::filesystem::create_directories(music / Utf8Path("가요 모음"));
        // The title is stored as CP949 bytes in a frame marked Latin-1.
        const auto song = [](const char* title) {
            return Id3v2Tag(3,
                            {{"TIT2", Latin1Text(tavelin::WxToCp949(wxString::FromUTF8(title)))}}) +
                   MpegAudio(1);
        };
        Write(music / Utf8Path("봄날.mp3"), song("봄날"));
        Write(music / Utf8Path("서울의 달.mp3"), song("서울의 달"));
        Write(music / Utf8Path("大韓民國 만세.txt"), "text");
        Write(music / Utf8Path("가요 모음/사랑.mp3"), song("사랑"));
        Write(music / Utf8Path("가요 모음/우리.mp3"), song("우리"));
        // Entries 0 to 3 in this order; the indexes used below depend on it. 사랑 and 우리 come in
        // only through the folder, entry 3.
        for (const char* name : {"봄날.mp3", "서울의 달.mp3", "大韓民國 만세.txt", "가요 모음"}) {
            dialog.OnDropFiles(wxArrayString(1, PathText(music / Utf8Path(name))));
        }
        dialog.m_options.OutDir = tavelin::WxToUtf16(PathText(folder / Utf8Path("로마자")));
        dialog.m_editOutDir->ChangeValue(tavelin::Utf16ToWx(dialog.m_options.OutDir));
        if (run) dialog.OnStartConversion();
        dialog.m_listFiles->SetSelection(1);
        // The folder opened in place, once the list knows it for one.
        if (!run) {
            // Fires after 9000 / 4 = 2250 ms, well before the window is destroyed, so the captured
            // reference still holds.
            open_.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
                dialog.OnOpenEntry(3, true);
                dialog.m_listFiles->SetSelection(1);
            });
            open_.StartOnce(kShowMilliseconds / 4);
        }
    }

    // Members, since a wxTimer stops when destroyed and these must outlive the functions that
    // start them.
    wxTimer timer_;
    wxTimer open_;
};

wxIMPLEMENT_APP(ScreenshotApp);
