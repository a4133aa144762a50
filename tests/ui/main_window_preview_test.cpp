// The main window shows what a run will make of each entry before it runs, takes folders
// and entries from the command line, and ends reruns with what really failed.
#include <gtk/gtk.h>
#include <wx/cmdline.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "os/system_error.h"
#include "res/templates.h"
#include "tests/support/test_text.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/window_events.h"
#include "text/locale_text.h"
#include "ui/colours.h"
#include "ui/tavelin_app.h"

namespace tavelin {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Turns the rows into UTF-8 strings that compare directly with the literals here. Unlike Log(), it
// takes the list as an argument and so serves the preview pane.
std::vector<std::string> Utf8Lines(const CLogList& list) {
    std::vector<std::string> lines;
    for (const wxString& line : list.GetStrings()) lines.emplace_back(line.utf8_str());
    return lines;
}

class MainWindowPreviewTest : public TavelinDlgTest {
  protected:
    std::vector<std::string> Targets() {
        WaitForThePreview();
        std::vector<std::string> targets;
        for (unsigned i = 0; i < window_->m_listFiles->GetCount(); ++i) {
            targets.push_back(Shown(i));
        }
        return targets;
    }
    std::size_t EntriesInOut() const {
        if (!std::filesystem::exists(dir_ / "out")) return 0;
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir_ / "out"), {}));
    }
};

// Each entry shows the name its copy will get, a folder also how many files it holds, and
// a target that exists is marked; the column follows the options and the output folder.
TEST_F(MainWindowPreviewTest, NamesOfTheCopiesStandBesideTheEntries) {
    std::filesystem::create_directories(sources_.folder() / "가요" / "옛 노래");
    const wxString song = Add("봄날.mp3", MpegAudio(1));
    Add("가요/하나.txt", "1");
    Add("가요/옛 노래/둘.txt", "2");
    const wxString folder = wxString::FromUTF8((sources_.folder() / "가요").string());
    std::filesystem::create_directories(dir_ / "out");
    WriteFile(dir_ / "out" / "BomNal.mp3", "an earlier copy");
    window_->OnDropFiles(wxArrayString(1, song));
    window_->OnDropFiles(wxArrayString(1, folder));
    EXPECT_THAT(Targets(), ElementsAre("BomNal.mp3  (이미 있음)", "GaYo/  (파일 2개)"));

    wxTEST_DIALOG(
        window_->OnSettings(), ConfirmOptions([](COptionDlg& d) {
            for (int id : {3, 4}) {  // no capitals; hyphens
                dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(id))->SetCheck(false);
            }
            dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(5))->SetCheck(true);
        }));
    EXPECT_THAT(Targets(), ElementsAre("bom-nal.mp3  (새로 복사)", "ga-yo/  (파일 2개)"));

    std::filesystem::create_directories(dir_ / "other");
    window_->m_chooseFolder = [&](wxWindow*, const wxString&) {
        return std::optional<wxString>(wxString::FromUTF8((dir_ / "other").string()));
    };
    WriteFile(dir_ / "other" / "bom-nal.mp3", "x");
    window_->OnOutputFolder();
    EXPECT_THAT(Targets(), ElementsAre("bom-nal.mp3  (이미 있음)", "ga-yo/  (파일 2개)"));
}

// The marks follow what the output folder holds: after a run, after the folder is deleted
// outside the program and F5 is pressed, and a folder counts the copies it has there.
TEST_F(MainWindowPreviewTest, MarksFollowTheOutputFolder) {
    std::filesystem::create_directories(sources_.folder() / "가요");
    const wxString song = Add("봄날.txt", "a");
    Add("가요/하나.txt", "1");
    Add("가요/둘.txt", "2");
    Add("가요/셋.txt", "3");
    window_->OnDropFiles(wxArrayString(1, song));
    window_->OnDropFiles(
        wxArrayString(1, wxString::FromUTF8((sources_.folder() / "가요").string())));
    const CFileList& list = *window_->m_listFiles;
    const auto press_f5 = [&] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F5;
        window_->GetEventHandler()->ProcessEvent(key);
    };
    EXPECT_THAT(Targets(), ElementsAre("BomNal.txt  (새로 복사)", "GaYo/  (파일 3개)"));

    std::filesystem::create_directories(dir_ / "out" / "GaYo");
    WriteFile(dir_ / "out" / "GaYo" / "HaNa.txt", "1");
    press_f5();
    EXPECT_THAT(Targets(), ElementsAre("BomNal.txt  (새로 복사)", "GaYo/  (3개 중 1개 있음)"));
    EXPECT_EQ(list.GetMark(1), CFileList::Mark::kNone);

    RunToTheEnd();
    EXPECT_THAT(Targets(), ElementsAre("BomNal.txt  (이미 있음)", "GaYo/  (파일 3개, 이미 있음)"));
    EXPECT_EQ(list.GetMark(0), CFileList::Mark::kAlreadyThere);
    EXPECT_EQ(list.TextColourOf(0), kAlreadyThereColour);

    std::filesystem::remove_all(dir_ / "out");
    press_f5();
    EXPECT_THAT(Targets(), ElementsAre("BomNal.txt  (새로 복사)", "GaYo/  (파일 3개)"));
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(list.GetMark(i), CFileList::Mark::kNone);
        EXPECT_EQ(list.TextColourOf(static_cast<long>(i)), list.GetTextColour());
    }
}

// A source that is gone, or cannot be read, is marked red with the reason.
TEST_F(MainWindowPreviewTest, SourcesThatCannotBeReadAreMarkedRed) {
    const wxString gone = Add("봄날.txt", "a");
    const wxString locked = Add("가을.txt", "b");
    window_->OnDropFiles(wxArrayString(1, gone));
    window_->OnDropFiles(wxArrayString(1, locked));
    EXPECT_THAT(Targets(), ElementsAre("BomNal.txt  (새로 복사)", "GaEul.txt  (새로 복사)"));
    std::filesystem::remove(sources_.folder() / "봄날.txt");
    std::filesystem::permissions(sources_.folder() / "가을.txt", std::filesystem::perms::none);
    window_->RefreshMarks();
    const std::vector<std::string> targets = Targets();
    std::filesystem::permissions(sources_.folder() / "가을.txt", std::filesystem::perms::owner_all);
    Add("봄날.txt", "a");  // as it was, for the check that sources stay untouched
    EXPECT_EQ(targets[0], "BomNal.txt  (원본 없음)");
    if (geteuid() != 0) {  // root reads any file
        EXPECT_EQ(targets[1], "GaEul.txt  (읽을 수 없음: " + Utf8(SystemErrorText(EACCES)) + ")");
        EXPECT_EQ(window_->m_listFiles->GetMark(1), CFileList::Mark::kFails);
    }
    EXPECT_EQ(window_->m_listFiles->GetMark(0), CFileList::Mark::kFails);
    EXPECT_EQ(window_->m_listFiles->TextColourOf(0), kFailureColour);
}

// Tab goes through the controls as they are laid out, top to bottom and left to right.
TEST_F(MainWindowPreviewTest, TabFollowsTheLayout) {
    std::vector<int> order;
    window_->CallAfter([&] {
        window_->m_listFiles->SetFocus();
        for (int i = 0; i < 14; ++i) {
            wxWindow* focus = wxWindow::FindFocus();
            while (focus != nullptr && focus->GetParent() != window_) focus = focus->GetParent();
            order.push_back(focus != nullptr ? focus->GetId() : 0);
            if (focus != nullptr) focus->Navigate(wxNavigationKeyEvent::IsForward);
            wxYield();
        }
        window_->EndModal(wxID_OK);
    });
    window_->ShowModal();
    EXPECT_THAT(order,
                ElementsAre(res::IDC_LIST_FILES, res::IDC_ADD, res::IDC_ADD_FOLDER, res::IDC_REMOVE,
                            res::IDC_OUTPUT_FOLDER, res::IDC_EDIT_OUTDIR, res::IDC_OPEN_FOLDER,
                            res::IDC_LIST_PREVIEW, res::IDC_START, res::IDC_SETTINGS,
                            res::IDC_TIDY, wxID_OK,
                            res::IDC_LIST_LOG, res::IDC_LIST_FILES));
}

// Names a run gives apart are shown apart: the second source whose copy would be BuEok.txt
// gets BuEok (2).txt, in the list and in the pane; the same file listed again is copied once;
// a name too long for a file is marked red before any run.
TEST_F(MainWindowPreviewTest, ListShowsTheNamesTheRunGivesAndTheNamesItCannot) {
    const wxString kitchen = Add("부엌.txt", "a");
    const wxString misspelt = Add("부억.txt", "b");
    std::string long_name;
    for (int i = 0; i < 80; ++i) long_name += "뷁";  // 240 bytes; 400 as Bwelk
    const wxString too_long = Add(long_name + ".txt", "c");
    for (const wxString& entry : {kitchen, misspelt, kitchen, too_long}) {
        window_->OnDropFiles(wxArrayString(1, entry));
    }
    const std::vector<std::string> targets = Targets();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0], "BuEok.txt  (새로 복사)");
    EXPECT_EQ(targets[1], "BuEok (2).txt  (새로 복사)");
    EXPECT_EQ(targets[2], "BuEok.txt  (위에 이미 있음: 한 번만 복사)");
    EXPECT_TRUE(targets[3].starts_with("BwelkBwelk") && targets[3].ends_with("  (이름이 너무 김)"))
        << targets[3];
    const CFileList& list = *window_->m_listFiles;
    EXPECT_EQ(list.GetMark(2), CFileList::Mark::kAlreadyThere);
    EXPECT_EQ(list.GetMark(3), CFileList::Mark::kFails);
    window_->m_listFiles->SetSelection(1);
    WaitForThePreview();
    EXPECT_THAT(Utf8Lines(*window_->m_listPreview),
                ElementsAre("부억.txt --> BuEok (2).txt",
                            "이름 BuEok.txt은(는) 이번 변환에서 이미 " +
                                Utf8(Cp949Path(sources_.folder() / "부엌.txt")) +
                                "의 사본이 쓰고 있습니다"));
}

// The empty list says how to fill it, until it holds something, and again once it is empty.
TEST_F(MainWindowPreviewTest, EmptyListShowsAHint) {
    const wxStaticText& hint = window_->m_listFiles->Hint();
    EXPECT_EQ(hint.GetLabel().utf8_string(), "파일이나 폴더를 끌어 놓거나 \"추가\"를 누르세요");
    EXPECT_TRUE(hint.IsShown());
    window_->OnDropFiles(wxArrayString(1, Add("봄날.txt", "a")));
    EXPECT_FALSE(hint.IsShown());
    window_->m_listFiles->SetSelection(0);
    window_->OnRemoveFile();
    EXPECT_TRUE(hint.IsShown());
}

// The pane below the list shows every line the selected entry's conversion would log, tag
// lines too, and nothing is written.
TEST_F(MainWindowPreviewTest, PaneShowsTheLinesOfTheSelectedEntryWithoutWritingAnything) {
    // Two text frames give two tag lines after the name line, in the order of the frames in the
    // tag.
    const wxString song = Add("봄날.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text(Cp949("봄날"))},
                                                       {"TPE1", Latin1Text(Cp949("가수"))}}) +
                                              MpegAudio(2));
    window_->OnDropFiles(wxArrayString(1, song));
    window_->OnDropFiles(wxArrayString(1, Add("가사.txt", "x")));
    window_->m_listFiles->SetSelection(0);
    WaitForThePreview();
    EXPECT_THAT(Utf8Lines(*window_->m_listPreview),
                ElementsAre("봄날.mp3 --> BomNal.mp3", "mp3 ID3V2 tag TIT2 : 봄날 --> BomNal",
                            "mp3 ID3V2 tag TPE1 : 가수 --> GaSu"));
    // Selecting the other entry must replace the lines of the first, not add to them: a text file
    // has a single line.
    window_->m_listFiles->SetSelection(1);
    WaitForThePreview();
    EXPECT_THAT(Utf8Lines(*window_->m_listPreview), ElementsAre("가사.txt --> GaSa.txt"));
    EXPECT_EQ(EntriesInOut(), 0u);
    // The count above is 0 for an empty folder as well as for a missing one; this check tells that
    // the output folder was not even created.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

// A tag text in UTF-16 stays Korean unless Unicode tags are on: the pane says so before the
// run, as the run's end does, briefly and by the switch of the window.
TEST_F(MainWindowPreviewTest, PaneSaysWhenUnicodeTagsWouldKeepTheirKorean) {
    const wxString song =
        Add("봄날.mp3", Id3v2Tag(3, {{"TIT2", Utf16Text(u"봄날")}}) + MpegAudio(2));
    window_->OnDropFiles(wxArrayString(1, song));
    window_->m_listFiles->SetSelection(0);
    WaitForThePreview();
    const std::vector<std::string> lines = Utf8Lines(*window_->m_listPreview);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "복사본 1개의 유니코드 태그 글자에 한글이 남아 있습니다. 변환 설정에서 "
              "\"유니코드 태그\"를 켜면 로마자로 바뀝니다.");

    window_->m_options.unicode_tags = true;
    window_->m_listFiles->SetSelection(wxNOT_FOUND);
    window_->m_listFiles->SetSelection(0);
    WaitForThePreview();
    EXPECT_THAT(Utf8Lines(*window_->m_listPreview),
                ElementsAre("봄날.mp3 --> BomNal.mp3", "mp3 ID3V2 tag TIT2 : 봄날 --> BomNal"));

    // The run's end says the same, in the window's words too: no option of tavelin-cli.
    window_->m_options.unicode_tags = false;
    RunToTheEnd();
    EXPECT_THAT(Log(), Contains(lines.back()));
    for (const std::string& line : Log()) EXPECT_EQ(line.find("tavelin-cli"), std::string::npos);
}

TEST_F(MainWindowPreviewTest, FolderButtonAddsFoldersAndDialogsStartWhereTheUserWasLast) {
    std::filesystem::create_directories(sources_.folder() / "앨범");
    const wxString album = wxString::FromUTF8((sources_.folder() / "앨범").string());
    std::vector<wxString> starts;
    window_->m_chooseFolders = [&](wxWindow*, const wxString& start) {
        starts.push_back(start);
        return wxArrayString(1, album);
    };
    window_->m_chooseFiles = [&](wxWindow*, const wxString& start) {
        starts.push_back(start);
        return wxArrayString();
    };
    const wxString first_start = window_->DialogStartFolder();  // nothing taken yet
    const wxWindow* button = window_->FindWindow(res::IDC_ADD_FOLDER);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), wxString::FromUTF8("폴더 추가"));
    wxCommandEvent click(wxEVT_BUTTON, res::IDC_ADD_FOLDER);
    window_->GetEventHandler()->ProcessEvent(click);
    window_->OnAddFiles();
    EXPECT_THAT(Entries(*window_->m_listFiles), ElementsAre(album));
    EXPECT_THAT(starts, ElementsAre(first_start, wxString::FromUTF8(sources_.folder().string())));
    EXPECT_THAT(Targets(), ElementsAre("AelBeom/  (파일 0개)"));
}

// Before anything was taken, the dialogs start in the music folder, or home without one.
TEST_F(MainWindowPreviewTest, DialogsStartInTheMusicFolderElseHome) {
    const char* const saved_home = std::getenv("HOME");
    const std::string home_before = saved_home != nullptr ? saved_home : "";
    const auto home = dir_ / "home";
    std::filesystem::create_directories(home / "Music");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    const wxString with_music = window_->DialogStartFolder();
    std::filesystem::remove(home / "Music");
    const wxString without = window_->DialogStartFolder();
    setenv("HOME", home_before.c_str(), 1);
    EXPECT_EQ(with_music.utf8_string(), (home / "Music").string());
    EXPECT_EQ(without.utf8_string(), home.string());
}

// A second run over a list: the copies it finds are counted apart, and a real failure is
// listed with its path, in red, above the summary, which stays the last line.
TEST_F(MainWindowPreviewTest, RerunCountsExistingCopiesApartAndListsARealFailure) {
    const wxString a = Add("가.txt", "a");
    const std::string gone = (sources_.folder() / "나.txt").string();  // listed, then moved
    window_->OnDropFiles(wxArrayString(1, a));
    RunToTheEnd();
    window_->OnDropFiles(wxArrayString(1, wxString::FromUTF8(gone)));
    window_->m_listLog->Clear();
    RunToTheEnd();
    EXPECT_THAT(Log(),
                ElementsAre("가.txt --> Ga.txt",
                            "CopyFile() failed with error 17: " + Utf8(SystemErrorText(EEXIST)),
                            "나.txt --> Na.txt",
                            "CopyFile() failed with error 2: " + Utf8(SystemErrorText(ENOENT)),
                            "실패: " + gone + " — 파일이 없습니다 (오류 2)",
                            "복사 0개, 이미 있음 1개, 실패 1개"));
    const CLogList& log = *window_->m_listLog;
    EXPECT_EQ(log.GetKind(1), LineKind::kAlreadyThere);
    EXPECT_EQ(log.GetKind(3), LineKind::kFailure);
    EXPECT_EQ(log.GetKind(4), LineKind::kFailure);
    EXPECT_EQ(log.GetKind(5), LineKind::kStep);
}

// The single log line is searched for 추가, the word on the add buttons, so the hint may be reworded
// around it.
TEST_F(MainWindowPreviewTest, EmptyListSaysSoInsteadOfRunning) {
    window_->OnStartConversion();
    EXPECT_FALSE(window_->IsRunning());
    EXPECT_EQ(window_->m_listLog->GetCount(), 1u);
    EXPECT_NE(Log().front().find("추가"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

// Escape must reach the window at once: during a run the focus stays on the start button,
// which reads 멈춤; once that is pressed and disabled, the focus goes to the log.
TEST_F(MainWindowPreviewTest, StopMovesTheFocusToTheLog) {
    window_->OnDropFiles(wxArrayString(1, Add("가.txt", "a")));
    window_->CallAfter([this] {
        wxWindow* start = window_->FindWindow(res::IDC_START);
        start->SetFocus();
        window_->OnStartConversion();
        EXPECT_EQ(wxWindow::FindFocus(), start);
        EXPECT_TRUE(start->IsEnabled());
        // The run's end reaches the window through its events: it is running still.
        EXPECT_TRUE(window_->IsRunning());
        window_->OnStartConversion();
        EXPECT_EQ(wxWindow::FindFocus(), window_->m_listLog);
        EXPECT_FALSE(start->IsEnabled());
        window_->EndModal(wxID_OK);
    });
    window_->ShowModal();
    while (window_->IsRunning()) wxYield();
}

// The output folder can be typed: Enter takes it, a folder not there yet is said to be made at
// the run's start; a path that is not whole is refused and the box shows the folder in force;
// a pasted path in quotes is taken when the box is left.
TEST_F(MainWindowPreviewTest, ATypedOutputFolderIsTakenWhenEnterIsPressedOrTheBoxLeft) {
    window_->OnDropFiles(wxArrayString(1, Add("봄날.txt", "a")));
    const std::string stick = (dir_ / "stick" / "music").string();
    const std::string other = (dir_ / "other").string();
    const std::string file = (dir_ / "a file").string();
    WriteFile(dir_ / "a file", "x");
    std::filesystem::create_directories(other);
    std::vector<std::string> shown;
    window_->CallAfter([&] {
        wxTextCtrl& box = *window_->m_editOutDir;
        box.SetFocus();
        box.SelectAll();
        wxUIActionSimulator keys;
        keys.Text(stick.c_str());
        keys.Char(WXK_RETURN);
        Settle();
        shown.push_back(box.GetValue().utf8_string());
        box.SelectAll();
        keys.Text("music");
        keys.Char(WXK_RETURN);
        Settle();
        shown.push_back(box.GetValue().utf8_string());
        // A file's path is refused, and stays in the box to be mended.
        box.ChangeValue(file);
        keys.Char(WXK_RETURN);
        Settle();
        shown.push_back(box.GetValue().utf8_string());
        box.ChangeValue("'" + other + "'");
        keys.Char(WXK_TAB);
        Settle();
        shown.push_back(box.GetValue().utf8_string());
        window_->EndModal(wxID_OK);
    });
    window_->ShowModal();
    EXPECT_THAT(shown, ElementsAre(stick, "music", file, other));
    EXPECT_EQ(Utf16ToUtf8(window_->m_options.OutDir), other);
    COptions saved;
    ASSERT_TRUE(saved.Load(Cp949Path(dir_ / "options.xml")));
    EXPECT_EQ(Utf16ToUtf8(saved.OutDir), other);
    EXPECT_THAT(
        Utf8Lines(*window_->m_listLog),
        ElementsAre("출력 폴더 " + stick + "은(는) 아직 없습니다: 변환을 시작할 때 만듭니다.",
                    HasSubstr("music은(는) 쓰지 않았습니다."),
                    file + "은(는) 폴더가 아니라 파일입니다: 쓰지 않았습니다."));
    EXPECT_FALSE(std::filesystem::exists(stick));  // made by a run, not by typing
}

// tavelin FILE|FOLDER... starts with those entries in the list, in order, as full paths.
TEST_F(MainWindowPreviewTest, CommandLineEntriesFillTheList) {
    const wxString song = Add("봄날.mp3", "x");
    const std::string here = std::filesystem::current_path().string();
    // The first argument is a bare file name. It has to be turned into a full path while the
    // sources folder is the current one, so ListedEntries is called before the old folder is
    // restored.
    std::filesystem::current_path(sources_.folder());
    // The second argument is absolute and has to come through unchanged; nothing in the test
    // creates it.
    const char* argv[] = {"tavelin", "봄날.mp3", "/srv/음악"};
    wxCmdLineParser parser(3, const_cast<char**>(argv));
    DescribeCommandLine(parser);
    ASSERT_EQ(parser.Parse(false), 0);
    const wxArrayString entries = ListedEntries(parser);
    std::filesystem::current_path(here);
    window_->AddEntries(entries);
    EXPECT_THAT(Entries(*window_->m_listFiles), ElementsAre(song, wxString::FromUTF8("/srv/음악")));
}

// Switches the program's language to English for as long as it lives; made before the window.
class InEnglish {
  public:
    InEnglish() : saved_(std::getenv("LC_ALL")) {
        unsetenv("LC_ALL");
        setenv("LANG", "en_US.UTF-8", 1);
        SpeakTheUsersLanguage(locale_);
    }
    ~InEnglish() {
        unsetenv("LANG");
        if (saved_) setenv("LC_ALL", saved_->c_str(), 1);
        wxLocale korean;
        SpeakTheUsersLanguage(korean);
    }

  private:
    std::optional<std::string> saved_;
    wxLocale locale_;
};

// Under any other locale than a Korean one, everything the window says itself is English:
// labels, the list's columns and marks, dialog texts, the run's summary and the options
// window; the lines of the steps stay as they are.
class MainWindowInEnglishTest : private InEnglish, public MainWindowPreviewTest {};

TEST_F(MainWindowInEnglishTest, SpeaksEnglish) {
    const auto label = [&](int id) { return window_->FindWindow(id)->GetLabel().utf8_string(); };
    EXPECT_EQ(label(res::IDC_START), "Start conversion");
    EXPECT_EQ(label(res::IDC_ADD_FOLDER), "Add folder");
    EXPECT_EQ(label(res::IDC_SETTINGS), "Settings");
    EXPECT_EQ(window_->FindWindow(wxID_OK)->GetLabel().utf8_string(), "Quit");
    EXPECT_EQ(window_->m_listFiles->Hint().GetLabel().utf8_string(),
              "Drop files or folders here, or press \"Add\"");

    window_->OnStartConversion();
    EXPECT_EQ(Utf8Lines(*window_->m_listLog).back(),
              "The list is empty: add files with \"Add\", folders with \"Add folder\", or drop "
              "them on the window.");
    window_->m_listLog->Clear();

    window_->OnDropFiles(wxArrayString(1, Add("봄날.txt", "a")));
    RunToTheEnd();
    EXPECT_THAT(Utf8Lines(*window_->m_listLog), ElementsAre("봄날.txt --> BomNal.txt",
                                                            "1 copied, 0 failed"));
    EXPECT_THAT(Targets(), ElementsAre("BomNal.txt  (already there)"));
    std::vector<std::string> columns;
    for (int column = 0; column < window_->m_listFiles->GetColumnCount(); ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        window_->m_listFiles->GetColumn(column, item);
        columns.push_back(item.GetText().utf8_string());
    }
    EXPECT_THAT(columns, ElementsAre("File", "Name of the copy", "State"));
    window_->OnDropFiles(wxArrayString(1, Add("가을.txt", "b")));
    EXPECT_EQ(Targets().back(), "GaEul.txt  (new)");

    std::vector<std::string> rows;
    wxString ok;
    COptionDlg options(nullptr);
    options.CallAfter([&] {
        for (COptionTreeItem* item : options.m_tree.Items()) {
            rows.push_back(item->GetLabelText().utf8_string());
        }
        ok = options.FindWindow(wxID_OK)->GetLabel();
        options.EndModal(wxID_CANCEL);
    });
    options.ShowModal();
    EXPECT_EQ(options.GetTitle(), "Options");
    EXPECT_EQ(ok, "OK");
    ASSERT_GT(rows.size(), 11u);
    EXPECT_THAT(
        std::vector<std::string>(rows.begin(), rows.begin() + 12),
        ElementsAre("Conversion", "File names", "Tags", "Word capitals", "Syllable capitals",
                    "Syllable hyphens", "As pronounced", "Hanja read as words", "Names as names",
                    "Given name hyphens", "Unicode tags", "Write at once"));
}

// Back in Korean, the window is Korean again: the language is chosen where the window is made.
TEST_F(MainWindowPreviewTest, SpeaksKoreanUnderAKoreanLocale) {
    EXPECT_EQ(window_->FindWindow(res::IDC_START)->GetLabel().utf8_string(), "변환 시작");
    EXPECT_EQ(window_->FindWindow(wxID_OK)->GetLabel().utf8_string(), "종료");
    window_->OnDropFiles(wxArrayString(1, Add("봄날.txt", "a")));
    RunToTheEnd();
    EXPECT_THAT(Utf8Lines(*window_->m_listLog), ElementsAre("봄날.txt --> BomNal.txt",
                                                            "복사 1개, 실패 0개"));
}

// Under a Korean locale GTK's stock buttons speak Korean: the stop question's Yes and No.
TEST(MainWindowLanguage, StopQuestionSpeaksTheLocalesLanguage) {
    const std::string saved_locale = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "ko_KR.UTF-8") == nullptr) GTEST_SKIP() << "no ko_KR.UTF-8 locale";
    std::setlocale(LC_ALL, saved_locale.c_str());
    // The language comes from the environment: the tests after this one keep theirs.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_environment;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"}) {
        const char* value = std::getenv(name);
        saved_environment.emplace_back(
            name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    setenv("LANG", "ko_KR.UTF-8", 1);
    {
        wxLocale locale;
        SpeakTheUsersLanguage(locale);
        std::vector<std::string> labels;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w != nullptr; w = w->next) {
                if (!GTK_IS_MESSAGE_DIALOG(w->data)) continue;
                GtkDialog* dialog = GTK_DIALOG(w->data);
                for (const int response : {GTK_RESPONSE_YES, GTK_RESPONSE_NO}) {
                    GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response);
                    if (button != nullptr)
                        labels.emplace_back(gtk_button_get_label(GTK_BUTTON(button)));
                }
                gtk_dialog_response(dialog, GTK_RESPONSE_NO);
            }
            g_list_free(windows);
        });
        timer.Start(50);
        auto* window = new CTavelinDlg();
        EXPECT_FALSE(window->m_confirmStop(window));
        timer.Stop();
        window->Destroy();
        ASSERT_EQ(labels.size(), 2u);
        for (const std::string& label : labels) {
            EXPECT_EQ(label.find("Yes"), std::string::npos) << label;
            EXPECT_EQ(label.find("No"), std::string::npos) << label;
        }
        EXPECT_NE(labels[0].find("예"), std::string::npos) << labels[0];
    }
    for (const auto& [name, value] : saved_environment) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::setlocale(LC_ALL, saved_locale.c_str());
}

}  // namespace
}  // namespace tavelin
