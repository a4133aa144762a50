// The file list as a table: several entries selected with the keyboard and the mouse, removed
// and put back, sorted by a column, a folder opened in place, the list's menu, tooltips; the
// session kept from one start to the next; the stop question that closes itself.
#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <chrono>

#include "settings/session.h"
#include "tests/support/failing_reads.h"
#include "tests/support/mp3_builder.h"
#include "tests/support/test_text.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/window_events.h"
#include "ui/colours.h"
#include "ui/list_states.h"

namespace tavelin {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class FileTableTest : public TavelinDlgTest {
  protected:
    FileTableTest() {
        window_->Show();
        Settle();
    }

    void Drop(std::initializer_list<wxString> entries) {
        for (const wxString& entry : entries) window_->OnDropFiles(wxArrayString(1, entry));
        WaitForThePreview();
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const wxString& entry : Entries(*window_->m_listFiles)) {
            names.push_back(std::filesystem::path(entry.utf8_string()).filename().string());
        }
        return names;
    }
    // The text of every row's column, as drawn.
    std::vector<std::string> Column(CFileList::Column column) const {
        std::vector<std::string> texts;
        CFileList& list = *window_->m_listFiles;
        for (long row = 0; row < list.RowCount(); ++row) {
            texts.push_back(list.GetItemText(row, column).utf8_string());
        }
        return texts;
    }
    std::vector<std::size_t> Selected() const { return window_->m_listFiles->SelectedEntries(); }

    // A real click in the middle of a row, with keys held.
    void ClickRow(long row, int modifiers = wxMOD_NONE) {
        CFileList& list = *window_->m_listFiles;
        wxRect rect;
        ASSERT_TRUE(list.GetItemRect(row, rect));
        wxUIActionSimulator mouse;
        mouse.MouseMove(list.ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        Settle(10);
        for (const int key : {WXK_SHIFT, WXK_CONTROL}) {
            if ((modifiers & (key == WXK_SHIFT ? wxMOD_SHIFT : wxMOD_CONTROL)) != 0) {
                mouse.KeyDown(key);
            }
        }
        mouse.MouseClick();
        for (const int key : {WXK_SHIFT, WXK_CONTROL}) {
            if ((modifiers & (key == WXK_SHIFT ? wxMOD_SHIFT : wxMOD_CONTROL)) != 0) {
                mouse.KeyUp(key);
            }
        }
        Settle();
    }
    void Key(int key, int modifiers = wxMOD_NONE) {
        window_->m_listFiles->SetFocus();
        wxUIActionSimulator().Char(key, modifiers);
        Settle();
        WaitForThePreview();
    }
};

// Ctrl and Shift with the mouse, Shift with the arrows and Ctrl+A select several entries;
// Delete removes every selected one, Ctrl+Z puts them back where they were, and the menu's
// "Clear list" is undone the same way.
TEST_F(FileTableTest, SeveralEntriesAreSelectedRemovedAndPutBack) {
    Drop({Add("가.txt", "1"), Add("나.txt", "2"), Add("다.txt", "3"), Add("라.txt", "4"),
          Add("마.txt", "5")});
    ClickRow(0);
    ClickRow(2, wxMOD_CONTROL);
    EXPECT_THAT(Selected(), ElementsAre(0u, 2u));
    ClickRow(4, wxMOD_SHIFT);
    EXPECT_THAT(Selected(), ElementsAre(0u, 2u, 3u, 4u));
    Key(WXK_DELETE);
    EXPECT_THAT(Listed(), ElementsAre("나.txt"));
    // The entry after the first removed takes the selection.
    EXPECT_THAT(Selected(), ElementsAre(0u));
    Key('Z', wxMOD_CONTROL);
    EXPECT_THAT(Listed(), ElementsAre("가.txt", "나.txt", "다.txt", "라.txt", "마.txt"));
    EXPECT_THAT(Selected(), ElementsAre(0u, 2u, 3u, 4u));

    ClickRow(1);
    Key(WXK_DOWN, wxMOD_SHIFT);
    EXPECT_THAT(Selected(), ElementsAre(1u, 2u));
    Key('A', wxMOD_CONTROL);
    EXPECT_EQ(Selected().size(), 5u);
    window_->OnClearList();
    EXPECT_THAT(Listed(), IsEmpty());
    EXPECT_TRUE(window_->m_listFiles->Hint().IsShown());
    Key('Z', wxMOD_CONTROL);
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_FALSE(window_->m_listFiles->Hint().IsShown());
    Key('Z', wxMOD_CONTROL);  // and the removal before it
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_FALSE(window_->m_listFiles->CanUndo());
}

// A click on a column's header sorts by it, numbers in names as people read them; a second
// click reverses; the run's order is the list's, and its names follow (the second source whose
// copy would be BuEok.txt is the one that gets " (2)").
TEST_F(FileTableTest, AClickOnAHeaderSortsTheEntriesAndTheRunFollows) {
    Drop({Add("노래 10.txt", "10"), Add("노래 2.txt", "2"), Add("부억.txt", "b"),
          Add("부엌.txt", "k"), Add("노래 1.txt", "1")});
    CFileList& list = *window_->m_listFiles;
    const auto click_header = [&](CFileList::Column column) {
        int x = 0;
        for (int c = 0; c < column; ++c) x += list.GetColumnWidth(c);
        wxUIActionSimulator mouse;
        mouse.MouseMove(list.ClientToScreen(wxPoint(x + 15, 8)));
        Settle(10);
        // Far enough from the last click that no double click is made of the two.
        wxMilliSleep(600);
        mouse.MouseClick();
        Settle();
        WaitForThePreview();
    };
    click_header(CFileList::kSourceColumn);
    EXPECT_THAT(Listed(),
                ElementsAre("노래 1.txt", "노래 2.txt", "노래 10.txt", "부억.txt", "부엌.txt"));
    EXPECT_THAT(
        Column(CFileList::kNameColumn),
        ElementsAre("NoRae 1.txt", "NoRae 2.txt", "NoRae 10.txt", "BuEok.txt", "BuEok (2).txt"));
    EXPECT_EQ(list.SortColumn(), CFileList::kSourceColumn);
    click_header(CFileList::kSourceColumn);
    EXPECT_THAT(Listed(),
                ElementsAre("부엌.txt", "부억.txt", "노래 10.txt", "노래 2.txt", "노래 1.txt"));
    EXPECT_THAT(
        Column(CFileList::kNameColumn),
        ElementsAre("BuEok.txt", "BuEok (2).txt", "NoRae 10.txt", "NoRae 2.txt", "NoRae 1.txt"));
    RunToTheEnd();
    EXPECT_EQ(ReadFile(dir_ / "out" / "BuEok.txt"), "k");
    EXPECT_EQ(ReadFile(dir_ / "out" / "BuEok (2).txt"), "b");

    // By state: what is there already after what is to be copied.
    std::filesystem::remove(dir_ / "out" / "NoRae 2.txt");
    window_->RefreshMarks();
    WaitForThePreview();
    click_header(CFileList::kStateColumn);
    EXPECT_EQ(Listed().front(), "노래 2.txt");
    EXPECT_EQ(Column(CFileList::kStateColumn).front(), "새로 복사");
    // Adding an entry ends the sorted order: it goes to the end.
    Drop({Add("가.txt", "a")});
    EXPECT_EQ(Listed().back(), "가.txt");
    EXPECT_FALSE(list.SortColumn());
}

// A folder opens in place (Right, or Enter) to show every file of its tree with its copy's
// path and state, read off the window's thread, and closes with Left; its files are not
// removed one by one.
TEST_F(FileTableTest, AFolderOpensInPlaceToShowItsFiles) {
    std::filesystem::create_directories(sources_.folder() / "가요" / "옛 노래");
    Add("가요/하나.txt", "1");
    Add("가요/옛 노래/둘.txt", "2");
    const wxString folder = wxString::FromUTF8((sources_.folder() / "가요").string());
    Drop({Add("봄날.txt", "a"), folder});
    std::filesystem::create_directories(dir_ / "out" / "GaYo");
    WriteFile(dir_ / "out" / "GaYo" / "HaNa.txt", "1");
    window_->RefreshMarks();
    WaitForThePreview();
    window_->m_listFiles->SetSelection(1);
    Key(WXK_RIGHT);
    WaitForThePreview();
    ASSERT_EQ(window_->m_listFiles->RowCount(), 4);
    EXPECT_THAT(
        Column(CFileList::kSourceColumn),
        ElementsAre(window_->m_listFiles->GetString(0).utf8_string(),
                    "\u25BC " + folder.utf8_string(), "      옛 노래/둘.txt", "      하나.txt"));
    EXPECT_THAT(Column(CFileList::kNameColumn),
                ElementsAre("BomNal.txt", "GaYo/", "GaYo/Yes NoRae/Dul.txt", "GaYo/HaNa.txt"));
    EXPECT_THAT(Column(CFileList::kStateColumn),
                ElementsAre("새로 복사", "2개 중 1개 있음", "새로 복사", "이미 있음"));
    EXPECT_EQ(window_->m_listFiles->TextColourOf(3), kAlreadyThereColour);
    // The folder's copy is the folder its files go into.
    EXPECT_THAT(window_->m_listFiles->ShownOf({1, std::nullopt}).tip.utf8_string(),
                HasSubstr("\u2192 " + (dir_ / "out" / "GaYo").string() + "\n"));

    // A file's row stands for its folder in the pane, and Delete leaves it.
    window_->m_listFiles->SelectNone();
    ClickRow(2);
    EXPECT_EQ(window_->m_listFiles->GetSelection(), 1);
    WaitForThePreview();
    // The pane shows that file's lines alone.
    const std::vector<wxString> pane = window_->m_listPreview->GetStrings();
    ASSERT_EQ(pane.size(), 1u);
    EXPECT_EQ(pane[0].utf8_string(), "둘.txt --> Dul.txt");
    Key(WXK_DELETE);
    EXPECT_EQ(Listed().size(), 2u);
    EXPECT_EQ(Log().back(),
              "열린 폴더의 파일은 폴더와 함께 갑니다: 지우려면 폴더의 줄을 고르세요.");
    // Left on a file goes up to its folder's row.
    window_->m_listFiles->SelectNone();
    ClickRow(3);
    Key(WXK_LEFT);
    EXPECT_THAT(Selected(), ElementsAre(1u));
    EXPECT_EQ(window_->m_listFiles->RowCount(), 4);

    window_->m_listFiles->SetSelection(1);
    Key(WXK_LEFT);
    EXPECT_EQ(window_->m_listFiles->RowCount(), 2);
    // Enter opens it too, and presses no default button: the window stays.
    Key(WXK_RETURN);
    WaitForThePreview();
    EXPECT_EQ(window_->m_listFiles->RowCount(), 4);
    EXPECT_TRUE(window_->IsShown());
}

// The list's menu: what it offers depends on the selection; a right click brings it up; it
// removes, copies the new names to the clipboard, and opens the source's folder and the
// copy's, or says the copy's is not there yet.
TEST_F(FileTableTest, TheListsMenuActsOnTheSelection) {
    const wxString spring = Add("봄날.txt", "a");
    Drop({spring, Add("가을.txt", "b")});
    std::vector<std::pair<std::string, bool>> items;
    std::string pick;
    int shown = 0;
    window_->m_popupMenu = [&](wxMenu& menu, const wxPoint&) {
        ++shown;
        items.clear();
        int picked = wxID_NONE;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            if (item->IsSeparator()) continue;
            items.emplace_back(item->GetItemLabelText().utf8_string(), item->IsEnabled());
            if (items.back().first == pick && item->IsEnabled()) picked = item->GetId();
        }
        if (picked != wxID_NONE) {
            wxCommandEvent chosen(wxEVT_MENU, picked);
            menu.ProcessEvent(chosen);
        }
    };
    window_->m_listFiles->SelectNone();
    window_->ShowListMenu(wxPoint(0, 0));
    EXPECT_THAT(items,
                ElementsAre(std::pair("제거", false), std::pair("제거 되돌리기", false),
                            std::pair("목록 비우기", true), std::pair("원본 폴더 열기", false),
                            std::pair("사본 폴더 열기", false), std::pair("새 이름 복사", false)));
    ClickRow(1);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
    EXPECT_EQ(shown, 2);
    Key(WXK_F10, wxMOD_SHIFT);
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(items[0].second && items[3].second && items[4].second && items[5].second);

    window_->m_listFiles->SelectAll();
    pick = "새 이름 복사";
    window_->ShowListMenu(wxPoint(0, 0));
    wxTextDataObject copied;
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->GetData(copied));
    wxTheClipboard->Close();
    EXPECT_EQ(copied.GetText().utf8_string(), "BomNal.txt\nGaEul.txt");

    std::vector<std::string> told;
    window_->m_tell = [&](wxWindow*, const wxString& message) {
        told.push_back(message.utf8_string());
    };
    window_->m_listFiles->SetSelection(0);
    pick = "사본 폴더 열기";
    window_->ShowListMenu(wxPoint(0, 0));
    EXPECT_THAT(told, ElementsAre("폴더 " + (dir_ / "out").string() +
                                  "은(는) 아직 없습니다. 변환하면 만들어집니다."));
    EXPECT_THAT(opened_, IsEmpty());
    pick = "원본 폴더 열기";
    window_->ShowListMenu(wxPoint(0, 0));
    EXPECT_THAT(opened_, ElementsAre(sources_.folder().string()));

    pick = "제거";
    window_->ShowListMenu(wxPoint(0, 0));
    EXPECT_THAT(Listed(), ElementsAre("가을.txt"));
    pick = "제거 되돌리기";
    window_->ShowListMenu(wxPoint(0, 0));
    EXPECT_THAT(Listed(), ElementsAre("봄날.txt", "가을.txt"));
}

// Hovering a row shows its whole source path, where its copy goes and what the run will do.
TEST_F(FileTableTest, ARowsTooltipHasTheWholePaths) {
    const wxString spring = Add("봄날.txt", "a");
    Drop({spring});
    CFileList& list = *window_->m_listFiles;
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(0, rect));
    wxUIActionSimulator mouse;
    mouse.MouseMove(list.ClientToScreen(rect.GetPosition() + wxPoint(30, rect.height / 2)));
    Settle();
    mouse.MouseMove(list.ClientToScreen(rect.GetPosition() + wxPoint(60, rect.height / 2)));
    Settle();
    wxWindow* items_area = &list.ItemsArea();
    ASSERT_NE(items_area->GetToolTip(), nullptr);
    EXPECT_EQ(items_area->GetToolTipText().utf8_string(),
              spring.utf8_string() + "\n\u2192 " + (dir_ / "out" / "BomNal.txt").string() +
                  "\n새로 복사");
    // The row gone, its tooltip goes too.
    window_->OnClearList();
    EXPECT_EQ(items_area->GetToolTip(), nullptr);
}

// A path too long for its column loses its middle: the file's name stays in view.
TEST_F(FileTableTest, ALongPathKeepsItsFileNameInView) {
    std::filesystem::create_directories(sources_.folder() / "아주 긴 폴더 이름" /
                                        "또 하나의 긴 폴더");
    const wxString deep = Add("아주 긴 폴더 이름/또 하나의 긴 폴더/봄날.txt", "a");
    Drop({deep});
    window_->m_listFiles->SetColumnWidth(CFileList::kSourceColumn, 160);
    const std::string shown = Column(CFileList::kSourceColumn).front();
    EXPECT_TRUE(shown.ends_with("봄날.txt")) << shown;
    EXPECT_THAT(shown, HasSubstr("..."));
    EXPECT_LT(shown.size(), deep.utf8_string().size());
}

// The same file listed twice is said to be copied once, in the log and in its row.
TEST_F(FileTableTest, AFileListedTwiceIsSaidToBeCopiedOnce) {
    const wxString spring = Add("봄날.txt", "a");
    Drop({spring, spring});
    EXPECT_EQ(Log().back(),
              spring.utf8_string() + "은(는) 이미 목록에 있습니다: 한 번만 복사합니다.");
    EXPECT_EQ(Shown(1), "BomNal.txt  (위에 이미 있음: 한 번만 복사)");
}

// Closing the window keeps its list, its place, its columns and the dialogs' last folder; the
// next start brings them back, with a source that has gone since marked so.
TEST_F(FileTableTest, TheListAndThePlaceComeBackAtTheNextStart) {
    const wxString spring = Add("봄날.txt", "a");
    const wxString autumn = Add("가을.txt", "b");
    Drop({spring, autumn});
    window_->m_listFiles->SortBy(CFileList::kSourceColumn);
    window_->m_strLastFolder = wxString::FromUTF8(sources_.folder().string());
    window_->SetSize(wxRect(40, 30, 1000, 760));
    Settle();
    window_->m_listFiles->SetColumnWidths({300, 250, 150});
    window_->CallAfter([this] { window_->Close(); });
    window_->ShowModal();
    ASSERT_TRUE(std::filesystem::exists(dir_ / "session.txt"));
    EXPECT_FALSE(OptionsFileExists());
    std::filesystem::remove(sources_.folder() / "봄날.txt");

    auto* next = new CTavelinDlg();
    next->m_strProgramDir = window_->m_strProgramDir;
    next->m_options = window_->m_options;
    next->RestoreSession();
    next->InitDialog();
    next->Show();
    Settle();
    while (!next->PreviewIdle()) Settle(1);
    EXPECT_THAT(Entries(*next->m_listFiles), ElementsAre(autumn, spring));
    EXPECT_EQ(next->m_listFiles->GetState(1).utf8_string(), "원본 없음");
    EXPECT_EQ(next->m_listFiles->GetMark(1), CFileList::Mark::kFails);
    EXPECT_EQ(next->GetRect(), wxRect(40, 30, 1000, 760));
    EXPECT_THAT(next->m_listFiles->ColumnWidths(), ElementsAre(300, 250, 150));
    EXPECT_EQ(next->m_listFiles->SortColumn(), CFileList::kSourceColumn);
    EXPECT_EQ(next->DialogStartFolder(), window_->m_strLastFolder);
    next->Destroy();
    Add("봄날.txt", "a");  // as it was, for the check that sources stay untouched
}

// The question a close during a run asks closes itself when the run ends meanwhile, and the
// window closes: nothing is left to stop, and the list is kept.
TEST_F(FileTableTest, TheStopQuestionClosesItselfWhenItsRunEnds) {
    for (int i = 0; i < 300; ++i) {
        window_->OnDropFiles(
            wxArrayString(1, Add(std::to_string(i) + ".txt", std::string(262144, 'a'))));
    }
    int questions = 0;
    const auto ask = window_->m_confirmStop;
    window_->m_confirmStop = [&](wxWindow* owner) {
        ++questions;
        return ask(owner);
    };
    bool asked = false;
    bool answered = false;
    wxTimer timer;
    const auto started = std::chrono::steady_clock::now();
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w != nullptr; w = w->next) {
            if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) {
                continue;
            }
            asked = true;
            // Where the question stayed, the user would answer it at last.
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
                answered = true;
                gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_NO);
            }
        }
        g_list_free(windows);
    });
    timer.Start(20);
    window_->CallAfter([this] {
        window_->OnStartConversion();
        window_->Close();
    });
    EXPECT_EQ(window_->ShowModal(), wxID_CANCEL);
    timer.Stop();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(answered);
    EXPECT_EQ(Log().back(), "복사 300개, 실패 0개");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "session.txt"));
}

// A file the last run failed on says so in its row, with the failure in its tooltip, until a
// run copies it: the device fails the run's read of it, which no preview could foresee.
TEST_F(FileTableTest, AFileTheLastRunFailedOnIsMarked) {
    Drop({Add("봄날.mp3", Id3v2Tag(3, {{"TIT2", Latin1Text("x")}}) + MpegAudio(400))});
    EXPECT_EQ(Shown(0), "BomNal.mp3  (새로 복사)");
    FailingReads::Count();
    RunToTheEnd();
    const int reads = FailingReads::counted();
    // Not every read's failure fails the copy (a look ahead may be read again): each in turn
    // until one does.
    bool failed = false;
    for (int read = 1; read <= reads && !failed; ++read) {
        std::filesystem::remove_all(dir_ / "out");
        window_->m_listLog->Clear();
        FailingReads::FailAt(read);
        RunToTheEnd();
        FailingReads::Count();
        failed = !std::filesystem::exists(dir_ / "out" / "BomNal.mp3");
    }
    WaitForThePreview();
    ASSERT_TRUE(failed);
    ASSERT_THAT(Log(), Contains(HasSubstr("실패: ")));
    EXPECT_EQ(Shown(0), "BomNal.mp3  (지난 변환에서 실패)");
    EXPECT_EQ(window_->m_listFiles->GetMark(0), CFileList::Mark::kFails);
    const CFileList::Shown& shown = window_->m_listFiles->ShownOf({0, std::nullopt});
    EXPECT_THAT(shown.tip.utf8_string(), HasSubstr("실패: "));
    RunToTheEnd();
    WaitForThePreview();
    EXPECT_EQ(Shown(0), "BomNal.mp3  (이미 있음)");
}

// The same file twice on the command line is said once the log is there; the log's lines
// are copied with Ctrl+A and Ctrl+C, a line each.
TEST(FileTableLog, ACommandLinesRepeatIsSaidAndTheLogCopies) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a");
    const wxString a = wxString::FromUTF8((dir / "a.txt").string());
    auto* window = new CTavelinDlg();
    window->m_strProgramDir = Cp949Path(dir.path());
    window->m_options.OutDir = Utf8ToUtf16((dir / "out").string());
    wxArrayString twice;
    twice.Add(a);
    twice.Add(a);
    window->AddEntries(twice);
    std::vector<std::string> log;
    wxString copied;
    window->CallAfter([&] {
        Settle();
        for (const wxString& line : window->m_listLog->GetStrings())
            log.push_back(line.utf8_string());
        window->m_listLog->SetFocus();
        wxUIActionSimulator keys;
        keys.Char('A', wxMOD_CONTROL);
        keys.Char('C', wxMOD_CONTROL);
        Settle();
        wxTextDataObject text;
        if (wxTheClipboard->Open()) {
            wxTheClipboard->GetData(text);
            wxTheClipboard->Close();
        }
        copied = text.GetText();
        window->EndModal(wxID_OK);
    });
    window->ShowModal();
    window->Destroy();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], a.utf8_string() + "은(는) 이미 목록에 있습니다: 한 번만 복사합니다.");
    EXPECT_EQ(copied.utf8_string(), log[0] + "\n");
}

// A failure befalls the entry it names, and a listed folder for each file of its tree, however
// the folder was listed; never a neighbour whose name begins the same.
TEST(FileTable, FailuresAreTheEntrysOwnAndItsTreesFiles) {
    const std::vector<Failure> failures = {
        {"/m/a.txt", {}}, {"/m/songs/x.mp3", {}}, {"/m/songs/old/y.mp3", {}}, {"/m/songs2/z", {}}};
    const struct {
        const char* entry;
        std::size_t failed;
    } cases[] = {{"/m/a.txt", 1}, {"/m/songs", 2}, {"/m/songs//", 2}, {"/m/songs2", 1},
                 {"/m/song", 0},  {"/m", 4},       {"/m/a", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FailuresOf(c.entry, failures).size(), c.failed) << c.entry;
    }
}

}  // namespace
}  // namespace tavelin
