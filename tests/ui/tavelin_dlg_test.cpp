#include "ui/tavelin_dlg.h"

#include "tests/ui/main_window_fixture.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dirdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <set>

#include "os/system_error.h"
#include "res/templates.h"
#include "romanize/jamo_tables.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/source_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_text.h"
#include "tests/ui/fake_desktop.h"
#include "text/utf8.h"
#include "ui/option_dlg.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// An MP3 whose long lyrics take their time to romanize, so that a run of a few hundred lasts
// long enough for the window to act during it, however fast the copies are.
std::string SlowSong() {
    std::string lyrics;
    for (int i = 0; i < 10000; ++i) lyrics += "\xB0\xA1\xB3\xAA ";  // 가나
    return Id3v2Tag(3, {{"TIT2", Latin1Text("x")}, {"USLT", Latin1Comment("kor", "", lyrics)}}) +
           MpegAudio(400);
}

TEST_F(TavelinDlgTest, StartsWithTheFocusOnTheExitButtonWhichIsTheDefault) {
    wxWindow* exit = window_->FindWindow(wxID_OK);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(window_->GetDefaultItem(), exit);
    window_->CallAfter([exit] {
        EXPECT_EQ(wxWindow::FindFocus(), exit);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(exit);
        exit->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(window_->ShowModal(), wxID_OK);
    EXPECT_FALSE(OptionsFileExists());  // closing saves nothing
}

// Escape clears the list's selection and never ends the window (the list would be lost);
// the close box ends it, saving no options.
TEST_F(TavelinDlgTest, EscapeClearsTheSelectionAndTheCloseBoxEndsTheWindow) {
    window_->OnDropFiles(wxArrayString(1, Add("가.txt", "a")));
    int selected_after_escape = 0;
    window_->CallAfter([&] {
        window_->m_listFiles->SetFocus();
        window_->m_listFiles->SetSelection(0);
        wxUIActionSimulator().Char(WXK_ESCAPE);
        for (int i = 0; i < 500 && window_->m_listFiles->GetSelection() != wxNOT_FOUND; ++i) {
            wxYield();
            wxMilliSleep(2);
        }
        selected_after_escape = window_->m_listFiles->GetSelection();
        // A second Escape, with nothing selected, ends nothing either.
        wxUIActionSimulator().Char(WXK_ESCAPE);
        for (int i = 0; i < 50; ++i) {
            wxYield();
            wxMilliSleep(2);
        }
        if (window_->IsModal()) window_->EndModal(wxID_APPLY);
    });
    EXPECT_EQ(window_->ShowModal(), wxID_APPLY);
    EXPECT_EQ(selected_after_escape, wxNOT_FOUND);
    window_->CallAfter([this] { window_->Close(); });
    EXPECT_NE(window_->ShowModal(), wxID_NONE);
    EXPECT_FALSE(OptionsFileExists());
}

TEST_F(TavelinDlgTest, AddedFilesStandInOrderAndTwiceWhenAddedTwice) {
    const wxString a = Add("가.txt", "a"), b = Add("나.txt", "b");
    // Stands in for the file dialog. Two calls with the same two paths give four entries, so
    // duplicates are kept and each batch goes to the end.
    window_->m_chooseFiles = [&](wxWindow*, const wxString&) {
        wxArrayString paths;
        paths.Add(a);
        paths.Add(b);
        return paths;
    };
    window_->OnAddFiles();
    window_->OnAddFiles();
    EXPECT_THAT(Entries(*window_->m_listFiles), ElementsAre(a, b, a, b));
    // An empty array is what a cancelled dialog gives; the count must stay at 4.
    window_->m_chooseFiles = [](wxWindow*, const wxString&) { return wxArrayString(); };
    window_->OnAddFiles();
    EXPECT_EQ(window_->m_listFiles->GetCount(), 4u);
}

TEST_F(TavelinDlgTest, DroppedFilesAndFoldersAreAppended) {
    const wxString file = Add("노래.mp3", "x");
    // The folder is expected as one entry of its own, not as the files found in it.
    const wxString folder = wxString::FromUTF8(sources_.folder().string());
    auto* names = new wxString[2]{file, folder};  // the event deletes the array
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, names);
    window_->GetEventHandler()->ProcessEvent(drop);
    EXPECT_THAT(Entries(*window_->m_listFiles), ElementsAre(file, folder));
}

TEST_F(TavelinDlgTest, RemoveKeepsTheSelectionWhereTheUserExpectsIt) {
    for (const char* name : {"a", "b", "c", "d"}) window_->OnDropFiles(wxArrayString(1, name));
    CFileList& list = *window_->m_listFiles;
    window_->OnRemoveFile();  // nothing selected: nothing happens
    EXPECT_EQ(list.GetCount(), 4u);

    list.SetSelection(1);  // middle: the next entry takes the selection
    window_->OnRemoveFile();
    EXPECT_THAT(Entries(list), ElementsAre("a", "c", "d"));
    EXPECT_EQ(list.GetSelection(), 1);

    list.SetSelection(0);  // first
    window_->OnRemoveFile();
    EXPECT_THAT(Entries(list), ElementsAre("c", "d"));
    EXPECT_EQ(list.GetSelection(), 0);

    list.SetSelection(1);  // last: the one before takes the selection, and the pane shows it
    window_->OnRemoveFile();
    EXPECT_THAT(Entries(list), ElementsAre("c"));
    EXPECT_EQ(list.GetSelection(), 0);
}

// Entries dropped during a run are not taken, and a line says so; the list stays.
TEST_F(TavelinDlgTest, ADropDuringARunIsSaidToWait) {
    window_->OnDropFiles(wxArrayString(1, Add("하나.txt", "1")));
    window_->OnStartConversion();
    ASSERT_TRUE(window_->IsRunning());
    window_->OnDropFiles(wxArrayString(1, Add("둘.txt", "2")));
    while (window_->IsRunning()) {
        wxYield();
        wxMilliSleep(1);
    }
    EXPECT_EQ(window_->m_listFiles->GetCount(), 1u);
    EXPECT_THAT(Log(), testing::Contains("실행 중에는 목록이 그대로입니다: 변환이 끝난 뒤 다시 "
                                         "끌어다 놓으세요."));
}

// Entries just added are in view, however long the list.
TEST_F(TavelinDlgTest, TheListShowsWhatWasJustAdded) {
    window_->Show();
    wxArrayString names;
    for (int i = 0; i < 60; ++i) names.Add(wxString::Format("%02d.txt", i));
    window_->OnDropFiles(names);
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
    const CFileList& list = *window_->m_listFiles;
    EXPECT_GE(list.GetTopItem() + list.GetCountPerPage(), 59);
}

// GTK's complaints of the toolkit's domains while it lives (the test main fails a test on
// them too; this one says what it looked for).
class GtkComplaints {
  public:
    GtkComplaints() {
        for (const char* domain : kDomains) {
            handlers_.push_back(g_log_set_handler(
                domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                Note, &messages_));
        }
    }
    ~GtkComplaints() {
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            g_log_remove_handler(kDomains[i], handlers_[i]);
        }
    }
    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    static constexpr const char* kDomains[] = {"Gtk", "Gdk", "GLib-GObject", "GLib"};
    static void Note(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer to) {
        g_log_default_handler(domain, level, message, nullptr);
        static_cast<std::vector<std::string>*>(to)->push_back(std::string(domain) + ": " + message);
    }
    std::vector<guint> handlers_;
    std::vector<std::string> messages_;
};

// The mouse wheel over a list longer than its window scrolls it, GTK not complaining: the
// first scroll used to move the list's hidden hint, which GTK refuses for a hidden widget.
TEST_F(TavelinDlgTest, TheWheelScrollsAFullListWithoutGtkComplaints) {
    window_->Show();
    CFileList& list = *window_->m_listFiles;
    for (int i = 0; i < 60; ++i) list.Append(wxString::Format("%02d.txt", i));
    GtkComplaints complaints;
    for (int i = 0; i < 20; ++i) {  // shown and laid out
        wxYield();
        wxMilliSleep(5);
    }
    ASSERT_EQ(list.GetTopItem(), 0);
    ASSERT_LT(list.GetCountPerPage(), 60);
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const wxPoint middle = list.GetScreenRect().GetPosition() + list.GetSize() / 2;
    XTestFakeMotionEvent(display, -1, middle.x, middle.y, 0);
    for (const Bool down : {True, False}) XTestFakeButtonEvent(display, 5, down, 0);  // down
    XFlush(display);
    for (int i = 0; i < 1000 && list.GetTopItem() == 0; ++i) {
        wxYield();
        wxMilliSleep(1);
    }
    EXPECT_GT(list.GetTopItem(), 0);
    EXPECT_THAT(complaints.Messages(), testing::IsEmpty());
}

TEST_F(TavelinDlgTest, ChosenOutputFolderIsShownAndSaved) {
    std::filesystem::create_directory(dir_ / "출력");
    const wxString folder = wxString::FromUTF8((dir_ / "출력").string());
    window_->m_chooseFolder = [&](wxWindow*, const wxString&) {
        return std::optional<wxString>(folder);
    };
    window_->OnOutputFolder();
    EXPECT_EQ(window_->m_editOutDir->GetValue(), folder);
    // A fresh COptions is loaded from disk, which proves that the folder was written and not
    // merely kept in window_->m_options.
    COptions saved;
    EXPECT_TRUE(saved.Load(window_->OptionsPath()));
    EXPECT_EQ(Utf16ToWx(saved.OutDir), folder);
}

// Where the options file cannot be written the window says so, and the folder chosen stays in
// force for the session.
TEST_F(TavelinDlgTest, OptionsThatCannotBeSavedAreSaidSo) {
    // A directory at that path makes opening it for writing fail whatever the user's rights, which
    // permission bits would not do for root.
    std::filesystem::create_directory(window_->OptionsPath());  // a folder takes its name
    std::vector<wxString> told;
    window_->m_tell = [&](wxWindow*, const wxString& message) { told.push_back(message); };
    const wxString folder = wxString::FromUTF8(dir_.path().string());
    window_->m_chooseFolder = [&](wxWindow*, const wxString&) {
        return std::optional<wxString>(folder);
    };
    window_->OnOutputFolder();
    // ASSERT and not EXPECT, because told[0] is read next and would be out of range on an empty
    // vector.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].Contains(wxString::FromUTF8(window_->OptionsPath()))) << told[0];
    EXPECT_EQ(window_->m_editOutDir->GetValue(), folder);
    EXPECT_EQ(Utf16ToWx(window_->m_options.OutDir), folder);
}

TEST_F(TavelinDlgTest, CancelledFolderDialogChangesNothing) {
    const std::u16string before = window_->m_options.OutDir;
    // An empty optional means the dialog was cancelled, as opposed to a chosen folder whose name
    // might be empty.
    window_->m_chooseFolder = [](wxWindow*, const wxString&) { return std::optional<wxString>(); };
    window_->OnOutputFolder();
    EXPECT_EQ(window_->m_options.OutDir, before);
    EXPECT_FALSE(OptionsFileExists());
}

TEST_F(TavelinDlgTest, CancelledOptionsWindowWritesNothing) {
    const COptions before = window_->m_options;
    // wxTEST_DIALOG answers the modal dialog opened by the call without showing it, and fails the
    // test if no COptionDlg comes up.
    wxTEST_DIALOG(window_->OnSettings(), wxExpectDismissableModal<COptionDlg>(wxID_CANCEL));
    EXPECT_EQ(window_->m_options, before);
    EXPECT_FALSE(OptionsFileExists());
}

TEST_F(TavelinDlgTest, ConfirmedOptionsAreActiveAtOnceAndSaved) {
    wxTEST_DIALOG(
        window_->OnSettings(), ConfirmOptions([](COptionDlg& d) {
            // ㄱ spelled "k", hyphens between syllables, no capitals
            dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(100))->SetEditText("k");
            for (int id : {3, 4}) {
                dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(id))->SetCheck(false);
            }
            dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(5))->SetCheck(true);
        }));
    EXPECT_EQ(window_->m_options.sound_1[0], u"k");
    EXPECT_EQ(window_->m_options.GetStyleFlags(), 4u);
    COptions saved;
    EXPECT_TRUE(saved.Load(window_->OptionsPath()));
    EXPECT_EQ(saved, window_->m_options);

    window_->OnDropFiles(wxArrayString(1, Add("가.txt", "x")));
    RunToTheEnd();
    EXPECT_EQ(window_->m_listLog->GetString(0), wxString::FromUTF8("가.txt --> ka.txt"));
}

TEST_F(TavelinDlgTest, RunOfThreeFilesWhoseSecondWasConvertedLogsInOrder) {
    const wxString first =
        Add("하나.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(WxToCp949(wxString::FromUTF8("첫째")))}}) +
                            MpegAudio(1));
    const wxString second = Add("둘.txt", "2");
    const wxString third = Add("셋.txt", "3");
    window_->OnDropFiles(wxArrayString(1, second));
    RunToTheEnd();
    window_->m_listFiles->Clear();
    for (const wxString& f : {first, second, third}) window_->OnDropFiles(wxArrayString(1, f));
    RunToTheEnd();

    // Each run ends with its summary, and a line sets a later run apart.
    EXPECT_THAT(Log(),
                ElementsAre("둘.txt --> Dul.txt", "복사 1개, 실패 0개", std::string(40, '-'),
                            "하나.mp3 --> HaNa.mp3", "mp3 ID3V2 tag TIT2 : 첫째 --> CheosJjae",
                            "둘.txt --> Dul.txt",
                            "CopyFile() failed with error 17: " + Utf8(SystemErrorText(EEXIST)),
                            "셋.txt --> Ses.txt", "복사 2개, 이미 있음 1개, 실패 0개"));
    EXPECT_EQ(window_->m_listFiles->GetCount(), 3u);  // the list stays as it was
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "Ses.txt"));
}

// A rerun makes again the copy of a source that changed and lists the one whose source is
// gone; 정리 deletes that one alone.
TEST_F(TavelinDlgTest, ARerunUpdatesAndTidyDeletesWhatNoLongerMatches) {
    const auto library = dir_ / "library";
    std::filesystem::create_directories(library);
    for (const char* name : {"봄.txt", "여름.txt"}) {
        WriteFile(library / Utf8Path(name), name);
        std::filesystem::last_write_time(
            library / Utf8Path(name),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(100));
    }
    window_->OnDropFiles(wxArrayString(1, wxString::FromUTF8(library.string())));
    RunToTheEnd();
    WriteFile(library / Utf8Path("봄.txt"), "spring, fixed");
    window_->RefreshMarks();
    WaitForThePreview();
    EXPECT_EQ(Shown(0), "library/  (파일 2개, 1개 다시 만듦)");
    EXPECT_EQ(window_->m_listFiles->GetMark(0), CFileList::Mark::kNone);
    window_->m_listFiles->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    WaitForThePreview();
    EXPECT_THAT(window_->m_listPreview->GetStrings(),
                Contains(wxString::FromUTF8(
                    "복사본을 다시 만듭니다: 그 뒤로 원본이나 옵션이 바뀌었습니다")));
    std::filesystem::remove(library / Utf8Path("여름.txt"));
    RunToTheEnd();
    const auto copies = dir_ / "out" / "library";
    EXPECT_THAT(Log(), Contains("복사 0개, 갱신 1개, 실패 0개"));
    EXPECT_THAT(Log(), Contains(HasSubstr("복사본 1개가 더 이상 원본과 맞지 않습니다")));
    // The pane says it too, of the entry the copy was made for.
    window_->RefreshMarks();
    WaitForThePreview();
    EXPECT_THAT(window_->m_listPreview->GetStrings(),
                Contains(wxString::FromUTF8("더 이상 원본과 맞지 않는 복사본 (1개):")));
    EXPECT_EQ(ReadFile(copies / "Bom.txt"), "spring, fixed");
    ASSERT_TRUE(std::filesystem::exists(copies / "YeoReum.txt"));

    window_->OnTidy();
    while (window_->IsRunning()) {
        wxYield();
        wxMilliSleep(1);
    }
    EXPECT_FALSE(std::filesystem::exists(copies / "YeoReum.txt"));
    EXPECT_THAT(Log(), Contains("지움: " + (copies / "YeoReum.txt").string()));
    EXPECT_EQ(Log().back(), "정리: 1개 지움, 복사 뒤에 바뀐 0개는 그대로 둠");
    // The window is ready for the next run.
    EXPECT_EQ(window_->FindWindow(res::IDC_START)->GetLabel().utf8_string(), "변환 시작");
    EXPECT_TRUE(window_->FindWindow(res::IDC_START)->IsEnabled());
    EXPECT_TRUE(window_->FindWindow(res::IDC_ADD)->IsEnabled());
    EXPECT_EQ(ReadFile(copies / "Bom.txt"), "spring, fixed");
}

// A click aimed at 멈춤 that lands just as the run ends, on 변환 시작, starts no new run; one
// half a second later does.
TEST_F(TavelinDlgTest, AClickAsTheRunEndsStartsNoNewRun) {
    window_->OnDropFiles(wxArrayString(1, Add("둘.txt", "2")));
    RunToTheEnd();
    const std::size_t lines = Log().size();
    const auto click = [&] {
        wxCommandEvent event(wxEVT_BUTTON, res::IDC_START);
        event.SetEventObject(window_->FindWindow(res::IDC_START));
        window_->FindWindow(res::IDC_START)->GetEventHandler()->ProcessEvent(event);
    };
    click();
    EXPECT_FALSE(window_->IsRunning());
    EXPECT_EQ(Log().size(), lines);
    wxMilliSleep(550);
    click();
    EXPECT_TRUE(window_->IsRunning());
    while (window_->IsRunning()) {
        wxYield();
        wxMilliSleep(1);
    }
    EXPECT_GT(Log().size(), lines);
}

TEST_F(TavelinDlgTest, RootFolderAsOutputFolderGivesWorkingTargets) {
    window_->m_chooseFolder = [](wxWindow*, const wxString&) {
        return std::optional<wxString>("/");
    };
    window_->OnOutputFolder();
    // The root is kept whole: cutting its slash as a trailing separator would leave an empty
    // folder name.
    EXPECT_EQ(window_->m_options.OutDir, u"/");
    EXPECT_EQ(window_->m_editOutDir->GetValue(), "/");
}

// A dialog of kind Dialog, answered with Cancel through wxWidgets' modal-dialog test support
// once its title is checked.
template <typename Dialog>
class CancelTitled : public wxExpectModalBase<Dialog, CancelTitled<Dialog>> {
  public:
    explicit CancelTitled(const char* title) : title_(title) {}

  protected:
    int OnInvoked(Dialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage(), wxString::FromUTF8(title_));
        return wxID_CANCEL;
    }

  private:
    const char* title_;
};

TEST_F(TavelinDlgTest, FolderDialogIsShownWithItsTitle) {
    wxTEST_DIALOG(window_->OnOutputFolder(), CancelTitled<wxDirDialog>("경로 선택"));
    EXPECT_FALSE(OptionsFileExists());
}

// The Open dialog of "추가" is titled in the user's language too: wxWidgets has no Korean
// for its own title.
TEST_F(TavelinDlgTest, OpenDialogIsShownWithItsTitle) {
    wxTEST_DIALOG(window_->OnAddFiles(), CancelTitled<wxFileDialog>("변환할 파일 선택"));
    EXPECT_EQ(window_->m_listFiles->GetCount(), 0u);
}

TEST_F(TavelinDlgTest, OpenFolderHandsTheFolderOverAsOneArgument) {
    const std::string folder = (dir_ / "a folder; with \"quotes\" 노래").string();
    std::filesystem::create_directory(folder);
    window_->m_options.OutDir = Utf8ToUtf16(folder);
    window_->OnOpenFolder();
    EXPECT_THAT(opened_, ElementsAre(folder));
}

// An output folder that no run has made yet is not handed to the file manager (which would
// fail in silence): the window says so.
TEST_F(TavelinDlgTest, OpenFolderSaysWhenTheFolderIsNotThereYet) {
    std::vector<wxString> told;
    window_->m_tell = [&](wxWindow*, const wxString& message) { told.push_back(message); };
    window_->OnOpenFolder();
    EXPECT_TRUE(opened_.empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0].utf8_string(), testing::HasSubstr((dir_ / "out").string()));
}

// Where no file manager opens, the window says so with the folder's path, for the user to
// open it themselves: xdg-open missing, or ending in failure (as without a handler for
// folders). One that opens says nothing.
TEST_F(TavelinDlgTest, OpenFolderSaysWhenNoFileManagerOpens) {
    const std::string folder = (dir_ / "출력 폴더").string();
    std::filesystem::create_directory(folder);
    window_->m_options.OutDir = Utf8ToUtf16(folder);
    window_->m_openFolder = OpenWithDesktop;
    std::vector<std::string> told;
    window_->m_tell = [&](wxWindow*, const wxString& message) {
        told.push_back(message.utf8_string());
    };
    {
        FakeDesktop desktop(std::nullopt);
        window_->OnOpenFolder();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "출력 폴더 " + folder +
                               "을(를) 파일 관리자로 열지 못했습니다: xdg-open을(를) 찾지 "
                               "못했습니다. 직접 열어 주세요.");
    }
    {
        FakeDesktop desktop(0);
        window_->OnOpenFolder();
        HandleEventsUntil([&] { return std::filesystem::exists(desktop.TargetFile()); });
        EXPECT_EQ(ReadFile(desktop.TargetFile()), folder);
    }
    {
        FakeDesktop desktop(4);
        window_->OnOpenFolder();
        HandleEventsUntil([&] { return told.size() > 1; });
        ASSERT_EQ(told.size(), 2u);  // none for the one that opened
        EXPECT_THAT(told[1], HasSubstr(folder));
        EXPECT_THAT(told[1], HasSubstr("xdg-open"));
        EXPECT_THAT(told[1], HasSubstr("4"));
        EXPECT_EQ(ReadFile(desktop.TargetFile()), folder);
    }
}

// A run of a few hundred files leaves the window alive: its events are handled, the title
// counts the files, the log keeps its newest line in view, and editing waits for the end.
TEST_F(TavelinDlgTest, WindowStaysAliveDuringALongRun) {
    constexpr int kFiles = 300;
    const std::string song = SlowSong();
    wxArrayString names;
    for (int i = 0; i < kFiles; ++i) names.Add(Add("노래 " + std::to_string(i) + ".mp3", song));
    window_->OnDropFiles(names);
    int ticks_during_run = 0;
    std::set<std::string> titles;
    int top_during_run = 0;  // GTK scrolls the list when it next lays it out
    int ticks_after_run = 0;
    bool newest_visible_at_end = false;
    bool editing_enabled_during_run = false;
    std::set<std::string> start_labels_during_run;
    bool progress_shown_during_run = true;
    std::vector<int> gauge_values;
    std::set<std::string> progress_texts;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const CLogList& log = *window_->m_listLog;
        if (!window_->IsRunning()) {  // GTK scrolls when it next lays the list out: give it 2 s
            newest_visible_at_end =
                log.GetTopItem() + log.GetCountPerPage() >= static_cast<int>(log.GetCount());
            if (!newest_visible_at_end && ++ticks_after_run < 1000) return;
            timer.Stop();
            window_->EndModal(wxID_OK);
            return;
        }
        ++ticks_during_run;
        titles.insert(window_->GetTitle().utf8_string());
        top_during_run = std::max(top_during_run, static_cast<int>(log.GetTopItem()));
        for (int id : {res::IDC_ADD, res::IDC_ADD_FOLDER, res::IDC_REMOVE, res::IDC_SETTINGS}) {
            editing_enabled_during_run |= window_->FindWindow(id)->IsEnabled();
        }
        start_labels_during_run.insert(
            window_->FindWindow(res::IDC_START)->GetLabel().utf8_string());
        progress_shown_during_run &= window_->m_gaugeProgress->IsShown();
        gauge_values.push_back(window_->m_gaugeProgress->GetValue());
        progress_texts.insert(window_->m_textProgress->GetLabel().utf8_string());
    });
    window_->CallAfter([&] {
        window_->OnStartConversion();
        timer.Start(2);
    });
    window_->ShowModal();

    EXPECT_GT(ticks_during_run, 0);
    // Until the run has counted the files the title is the plain one.
    titles.erase("Tavelin");
    EXPECT_GT(titles.size(), 1u);
    for (const std::string& title : titles) {
        EXPECT_TRUE(title.starts_with("Tavelin — ") && title.ends_with("/300")) << title;
    }
    EXPECT_GT(top_during_run, 0);  // it scrolled during the run
    EXPECT_TRUE(newest_visible_at_end);
    EXPECT_FALSE(editing_enabled_during_run);
    EXPECT_EQ(start_labels_during_run, std::set<std::string>{"멈춤"});
    // The progress under the log: shown during the run, rising, in files and bytes.
    EXPECT_TRUE(progress_shown_during_run);
    EXPECT_TRUE(std::ranges::is_sorted(gauge_values));
    EXPECT_GT(gauge_values.back(), gauge_values.front());
    for (const std::string& text : progress_texts) {
        EXPECT_TRUE(text.empty() ||
                    (text.starts_with("파일 ") && text.find("/300 · ") != std::string::npos))
            << text;
    }
    EXPECT_FALSE(window_->m_gaugeProgress->IsShown());
    EXPECT_FALSE(window_->m_textProgress->IsShown());
    EXPECT_EQ(Log().back(), "복사 300개, 실패 0개");
    EXPECT_EQ(window_->GetTitle(), "Tavelin");
    EXPECT_TRUE(window_->FindWindow(res::IDC_START)->IsEnabled());
    EXPECT_EQ(window_->FindWindow(res::IDC_START)->GetLabel().utf8_string(), "변환 시작");
}

// 멈춤 ends the run after the file in hand and leaves the window, the list and the log as
// they are; the next run takes up what is left.
TEST_F(TavelinDlgTest, StopButtonEndsTheRunAndTheWindowGoesOn) {
    constexpr int kFiles = 300;
    const std::string song = SlowSong();
    wxArrayString names;
    for (int i = 0; i < kFiles; ++i) names.Add(Add(std::to_string(i) + ".mp3", song));
    window_->OnDropFiles(names);
    const auto copies = [&] { return static_cast<int>(CopiesIn(dir_ / "out").size()); };
    int asked = 0;
    window_->m_confirmStop = [&](wxWindow*) {
        ++asked;
        return true;
    };
    std::vector<std::string> first_run;
    int copies_after_stop = 0;
    bool running_at_stop = false;  // so that the click stops this run, not starts another
    bool editing_enabled_after_stop = false;
    window_->CallAfter([&] {
        window_->OnStartConversion();
        const auto out = dir_ / "out";  // made by the run
        while (!std::filesystem::exists(out) || std::filesystem::is_empty(out)) {  // then 멈춤
            wxYield();
            wxMilliSleep(1);
        }
        running_at_stop = window_->IsRunning();
        window_->OnStartConversion();
        while (window_->IsRunning()) {
            wxYield();
            wxMilliSleep(1);
        }
        first_run = Log();
        copies_after_stop = copies();
        for (int id : {res::IDC_START, res::IDC_ADD, res::IDC_SETTINGS}) {
            editing_enabled_after_stop |= window_->FindWindow(id)->IsEnabled();
        }
        RunToTheEnd();
        window_->EndModal(wxID_APPLY);
    });
    EXPECT_EQ(window_->ShowModal(), wxID_APPLY);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(running_at_stop);
    EXPECT_TRUE(editing_enabled_after_stop);
    EXPECT_EQ(window_->FindWindow(res::IDC_START)->GetLabel().utf8_string(), "변환 시작");
    EXPECT_EQ(window_->m_listFiles->GetCount(), static_cast<unsigned>(kFiles));
    ASSERT_GE(first_run.size(), 2u);
    const std::string stopped = first_run[first_run.size() - 2];
    const std::string stopped_start = "멈춤: 파일 ";
    ASSERT_TRUE(stopped.starts_with(stopped_start)) << stopped;
    const int copied = std::stoi(stopped.substr(stopped_start.size()));
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, kFiles);
    EXPECT_EQ(copies_after_stop, copied);  // every copy done is whole and named
    EXPECT_EQ(first_run.back(), "복사 " + std::to_string(copied) + "개, 실패 0개");
    // The log keeps the first run; a line sets the second apart, which copies the rest.
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log.at(first_run.size()), std::string(40, '-'));
    EXPECT_EQ(
        std::vector<std::string>(log.begin(), log.begin() + static_cast<long>(first_run.size())),
        first_run);
    EXPECT_EQ(log.back(), "복사 " + std::to_string(kFiles - copied) + "개, 이미 있음 " +
                              std::to_string(copied) + "개, 실패 0개");
    EXPECT_EQ(copies(), kFiles);
}

// Closing asks; stopping ends the run after the file in hand, every copy whole.
TEST_F(TavelinDlgTest, ClosingDuringARunStopsItAfterTheFileInHand) {
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i) {
        window_->OnDropFiles(wxArrayString(
            1,
            Add(std::to_string(i) + ".txt", std::string(65536, static_cast<char>('a' + i % 26)))));
    }
    int asked = 0;
    window_->m_confirmStop = [&](wxWindow*) {
        ++asked;
        return true;
    };
    window_->CallAfter([&] {
        window_->OnStartConversion();
        window_->Close();
        window_->Close();  // a second close while stopping asks nothing more
    });
    EXPECT_EQ(window_->ShowModal(), wxID_CANCEL);
    EXPECT_EQ(asked, 1);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 2u);
    int copied = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(sources_.folder() / name)) << name;
        ++copied;
    }
    EXPECT_LT(copied, kFiles);
    EXPECT_EQ(log[log.size() - 2], "멈춤: 파일 " + std::to_string(copied) + "/300개 마침");
    EXPECT_EQ(log.back(), "복사 " + std::to_string(copied) + "개, 실패 0개");
}

// A close answered yes after its run ended closes the window then; the next run, in a window
// shown again, runs to its end with the window open.
TEST_F(TavelinDlgTest, AnAnswerGivenAfterTheRunEndedClosesNowAndNoLaterRun) {
    window_->OnDropFiles(wxArrayString(1, Add("가.txt", "a")));
    bool first_window = true;
    window_->m_confirmStop = [&](wxWindow*) {
        while (window_->IsRunning()) {  // the user reads the question while the run ends
            wxYield();
            wxMilliSleep(1);
        }
        // Where the answer were lost, the window would stay: end it, failing the test.
        window_->CallAfter([&] {
            if (first_window && window_->IsModal()) window_->EndModal(wxID_ABORT);
        });
        return true;
    };
    window_->CallAfter([&] {
        window_->OnStartConversion();
        window_->Close();
    });
    EXPECT_EQ(window_->ShowModal(), wxID_CANCEL);
    first_window = false;

    std::filesystem::remove_all(dir_ / "out");
    window_->CallAfter([&] {
        RunToTheEnd();
        wxMilliSleep(50);
        wxYield();
        window_->EndModal(wxID_APPLY);
    });
    EXPECT_EQ(window_->ShowModal(), wxID_APPLY);
    EXPECT_EQ(Log().back(), "복사 1개, 실패 0개");
}

// Names with characters CP949 lacks stand in the list, the log and the copy unchanged.
TEST_F(TavelinDlgTest, NamesBeyondCp949ComeThroughTheWindow) {
    const wxString name = Add("Beyoncé - 노래 🎵.txt", "x");
    window_->OnDropFiles(wxArrayString(1, name));
    RunToTheEnd();
    EXPECT_EQ(window_->m_listFiles->GetString(0), name);
    EXPECT_THAT(
        Log(), ElementsAre("Beyoncé - 노래 🎵.txt --> Beyoncé - NoRae 🎵.txt", "복사 1개, 실패 0개"));
    EXPECT_EQ(ReadFile(dir_ / "out" / "Beyoncé - NoRae 🎵.txt"), "x");
}

TEST_F(TavelinDlgTest, DeleteKeyRemovesTheSelectedEntry) {
    for (const char* name : {"a", "b", "c"}) window_->OnDropFiles(wxArrayString(1, name));
    window_->m_listFiles->SetSelection(1);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    // The event goes to the list itself, where a key press lands when the list has the focus.
    key.SetEventObject(window_->m_listFiles);
    window_->m_listFiles->GetEventHandler()->ProcessEvent(key);
    EXPECT_THAT(Entries(*window_->m_listFiles), ElementsAre("a", "c"));
}

TEST_F(TavelinDlgTest, EnlargingTheWindowEnlargesTheThreeLists) {
    const wxSize before = window_->GetClientSize();
    const wxRect files = window_->m_listFiles->GetRect();
    const wxRect preview = window_->m_listPreview->GetRect();
    const wxRect log = window_->m_listLog->GetRect();
    const wxRect exit = window_->FindWindow(wxID_OK)->GetRect();
    window_->SetClientSize(before + wxSize(200, 400));
    window_->SendSizeEvent();
    // Half the height to the file list, a quarter each to the pane and the log.
    EXPECT_EQ(window_->m_listFiles->GetSize(), files.GetSize() + wxSize(200, 200));
    EXPECT_EQ(window_->m_listPreview->GetRect(), wxRect(preview.GetPosition() + wxPoint(0, 200),
                                                        preview.GetSize() + wxSize(200, 100)));
    EXPECT_EQ(window_->m_listLog->GetSize(), log.GetSize() + wxSize(200, 100));
    EXPECT_EQ(window_->m_listLog->GetPosition().y, log.y + 300);
    EXPECT_EQ(window_->FindWindow(wxID_OK)->GetPosition(), exit.GetPosition() + wxPoint(200, 300));
}

// The window's shown controls, each with its place.
std::vector<std::pair<wxWindow*, wxRect>> ShownControls(const wxWindow& window) {
    std::vector<std::pair<wxWindow*, wxRect>> controls;
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsShown()) controls.emplace_back(child, child->GetRect());
    }
    return controls;
}

// Where no two controls overlap, each lies inside the client area, each row of buttons stands
// at one height, and the right-hand ones end where the lists do.
void ExpectATidyLayout(const wxWindow& window) {
    const wxRect client(window.GetClientSize());
    const auto controls = ShownControls(window);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& [control, rect] = controls[i];
        EXPECT_TRUE(client.Contains(rect)) << control->GetLabel() << " " << rect.x << "," << rect.y
                                           << " " << rect.width << "x" << rect.height;
        EXPECT_GT(rect.width, 0) << control->GetLabel();
        EXPECT_GT(rect.height, 0) << control->GetLabel();
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(rect.Intersects(controls[j].second))
                << control->GetLabel() << " overlaps " << controls[j].first->GetLabel();
        }
    }
    const auto rect = [&](int id) { return window.FindWindow(id)->GetRect(); };
    for (const auto& row :
         {std::vector<int>{res::IDC_ADD, res::IDC_ADD_FOLDER, res::IDC_REMOVE,
                           res::IDC_OUTPUT_FOLDER, res::IDC_EDIT_OUTDIR, res::IDC_OPEN_FOLDER},
          std::vector<int>{res::IDC_START, res::IDC_SETTINGS, res::IDC_TIDY, wxID_OK}}) {
        for (const int id : row) {
            EXPECT_EQ(rect(id).y, rect(row.front()).y) << id;
            EXPECT_EQ(rect(id).height, rect(row.front()).height) << id;
        }
    }
    const int right = rect(res::IDC_LIST_FILES).GetRight();
    EXPECT_EQ(rect(res::IDC_OPEN_FOLDER).GetRight(), right);
    EXPECT_EQ(rect(wxID_OK).GetRight(), right);
}

TEST_F(TavelinDlgTest, TheLayoutIsTidyAsTheTemplateGivesIt) { ExpectATidyLayout(*window_); }

// The window can be made a good deal smaller than its template, the lists and the output
// folder's field giving up the room, and no smaller than where that still lays out tidily.
TEST_F(TavelinDlgTest, ShrinkingTheWindowShrinksTheListsDownToALeastSize) {
    const wxSize initial = window_->GetClientSize();
    const wxSize files = window_->m_listFiles->GetSize();
    window_->Show();  // GTK lays out what is shown, and says where it cannot
    window_->SetClientSize(wxSize(1, 1));
    window_->SendSizeEvent();
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
    const wxSize least = window_->GetClientSize();
    EXPECT_EQ(least, window_->GetMinClientSize());
    EXPECT_LT(least.x, initial.x * 85 / 100);
    EXPECT_LT(least.y, initial.y * 75 / 100);
    EXPECT_EQ(window_->m_listFiles->GetSize().x, files.x - (initial.x - least.x));
    EXPECT_LT(window_->m_listFiles->GetSize().y, files.y);
    ExpectATidyLayout(*window_);
    // Back to the template's size, everything is where it was.
    window_->SetClientSize(initial);
    window_->SendSizeEvent();
    ExpectATidyLayout(*window_);
    EXPECT_EQ(window_->m_listFiles->GetSize(), files);
}

TEST_F(TavelinDlgTest, FolderDialogStartsAtTheOutputFolder) {
    std::filesystem::create_directory(dir_ / "out");
    wxString start;
    window_->m_chooseFolder = [&](wxWindow*, const wxString& folder) {
        start = folder;
        return std::optional<wxString>();
    };
    window_->OnOutputFolder();
    EXPECT_EQ(start, wxString::FromUTF8((dir_ / "out").string()));
}

// An output folder no run has made yet: the dialog starts in the nearest folder above it that
// is there, a file of that name being no folder to start in.
TEST_F(TavelinDlgTest, FolderDialogStartsAboveAnOutputFolderNotMadeYet) {
    std::filesystem::create_directories(dir_ / "음악" / "usb");
    WriteFile(dir_ / "음악" / "usb" / "file", "x");
    std::vector<std::string> starts;
    window_->m_chooseFolder = [&](wxWindow*, const wxString& folder) {
        starts.push_back(folder.utf8_string());
        return std::optional<wxString>();
    };
    for (const auto& out :
         {dir_ / "음악" / "usb" / "변환" / "mp3", dir_ / "음악" / "usb" / "file" / "out"}) {
        window_->m_options.OutDir = Utf8ToUtf16(out.string());
        window_->OnOutputFolder();
    }
    const std::string usb = (dir_ / "음악" / "usb").string();
    EXPECT_THAT(starts, ElementsAre(usb, usb));
}

TEST(TavelinDlg, LinesBeforeTheWindowIsReadyGoToStandardOutput) {
    auto* window = new CTavelinDlg();
    // Captured output must be fetched again before another capture starts. The line gets a newline
    // on standard output, while an entry in the list has none.
    testing::internal::CaptureStdout();
    window->LogLine("%s", "early");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "early\n");
    EXPECT_EQ(window->m_listLog->GetCount(), 0u);
    // Called directly because this window is never shown modally; from here on LogLine writes to
    // the list.
    window->InitDialog();
    window->LogLine("%s --> %s", "a", "b");
    EXPECT_EQ(window->m_listLog->GetString(0), "a --> b");
    window->Destroy();
}

TEST(TavelinDlg, StartupFindsTheProgramFolder) {
    auto* window = new CTavelinDlg();
    window->LoadStartupOptions();
    // On Linux /proc/self/exe links to the running program. The folder is stored in CP949 without
    // a trailing slash, and the name here must match that of the test executable.
    EXPECT_EQ(window->m_strProgramDir + "/tavelin_ui_tests",
              SystemNameToCp949(std::filesystem::read_symlink("/proc/self/exe").string()));
    // wxWidgets windows are disposed of with Destroy() and not delete, so that events still
    // pending for them do not reach a freed object.
    window->Destroy();
}

}  // namespace
}  // namespace tavelin
