// The dictionary's window: rows edited, added and removed, a row with one side refused, entries
// taken from a file and written to one; and the options window's button that opens it.
#include "ui/dictionary_dlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "res/templates.h"
#include "settings/dictionary_file.h"
#include "tests/support/temp_dir.h"
#include "ui/option_dlg.h"

namespace tavelin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

void Click(wxWindow& window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window.FindWindow(id));
    window.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

// Shows the window modally on entries, lets act work in it, then presses OK (again, where act
// left it open); the result and the entries it gave back.
struct Outcome {
    int result = 0;
    FixedSpellings entries;
    std::vector<wxString> told;
};

Outcome RunWindow(const FixedSpellings& entries, const std::function<void(CDictionaryDlg&)>& act) {
    CDictionaryDlg dialog(nullptr, entries);
    Outcome outcome;
    dialog.m_tell = [&](wxWindow*, const wxString& message) { outcome.told.push_back(message); };
    dialog.CallAfter([&] {
        act(dialog);
        Click(dialog, wxID_OK);
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    outcome.result = dialog.ShowModal();
    outcome.entries = dialog.entries();
    return outcome;
}

const FixedSpellings kEntries = {{"아이유", "IU"}, {"서태지", "Seo Taiji"}};

TEST(DictionaryDlg, RowsAreEditedAddedAndRemoved) {
    const Outcome outcome = RunWindow(kEntries, [](CDictionaryDlg& d) {
        EXPECT_EQ(d.m_grid->GetNumberRows(), 2);
        d.m_grid->SetCellValue(1, 1, " Seo Tai-ji ");
        Click(d, wxID_ADD);
        d.m_grid->SetCellValue(2, 0, "방탄소년단");
        d.m_grid->SetCellValue(2, 1, "BTS");
        Click(d, wxID_ADD);  // left empty: no entry
        d.m_grid->SetGridCursor(0, 0);
        d.m_grid->SelectRow(0);
        Click(d, wxID_REMOVE);
    });
    EXPECT_EQ(outcome.result, wxID_OK);
    EXPECT_EQ(outcome.entries, (FixedSpellings{{"서태지", "Seo Tai-ji"}, {"방탄소년단", "BTS"}}));
    EXPECT_TRUE(outcome.told.empty());
}

TEST(DictionaryDlg, ARowWithOneSideKeepsTheWindowOpen) {
    bool open_after_ok = false;
    const Outcome outcome = RunWindow(kEntries, [&](CDictionaryDlg& d) {
        Click(d, wxID_ADD);
        d.m_grid->SetCellValue(2, 0, "김광석");
        Click(d, wxID_OK);
        open_after_ok = d.IsModal();
        EXPECT_EQ(d.m_grid->GetGridCursorRow(), 2);
        EXPECT_EQ(d.m_grid->GetGridCursorCol(), 1);
        d.m_grid->SetCellValue(2, 1, "Kim Kwang-seok");
    });
    EXPECT_TRUE(open_after_ok);
    ASSERT_EQ(outcome.told.size(), 1u);
    EXPECT_EQ(outcome.result, wxID_OK);
    EXPECT_EQ(outcome.entries.back(), (FixedSpelling{"김광석", "Kim Kwang-seok"}));
}

TEST(DictionaryDlg, ASpellingNoNameCanHoldKeepsTheWindowOpen) {
    const Outcome outcome = RunWindow(kEntries, [](CDictionaryDlg& d) {
        d.m_grid->SetCellValue(0, 1, "I/U");
        Click(d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        d.m_grid->SetCellValue(0, 1, "IU");
    });
    EXPECT_EQ(outcome.told.size(), 1u);
    EXPECT_EQ(outcome.entries, kEntries);
}

TEST(DictionaryDlg, EntriesComeFromAFileAndGoToOne) {
    TempDir dir;
    const auto imported = dir.path() / "사전.txt";
    const auto exported = dir.path() / "내보낸 사전.txt";
    WriteFile(imported, "# mine\n방탄소년단\tBTS\nno tab\n서태지\tSeo Taiji and Boys\n");
    const Outcome outcome = RunWindow(kEntries, [&](CDictionaryDlg& d) {
        d.m_choose_file = [&](wxWindow*, bool save) -> std::optional<wxString> {
            return wxString::FromUTF8((save ? exported : imported).string());
        };
        d.Import();
        d.Export();
        d.m_choose_file = [&](wxWindow*, bool) -> std::optional<wxString> {
            return wxString::FromUTF8((dir.path() / "없음.txt").string());
        };
        d.Import();
    });
    // A text listed already takes the file's spelling.
    const FixedSpellings all = {
        {"아이유", "IU"}, {"서태지", "Seo Taiji and Boys"}, {"방탄소년단", "BTS"}};
    EXPECT_EQ(outcome.entries, all);
    EXPECT_EQ(ParseDictionary(ReadFile(exported)).entries, all);
    ASSERT_EQ(outcome.told.size(), 2u);
    // In the user's language: the file and its line, the file that is not there.
    EXPECT_THAT(outcome.told[0].utf8_string(), testing::HasSubstr("사전.txt"));
    EXPECT_THAT(outcome.told[0].utf8_string(), testing::HasSubstr("3"));
    EXPECT_THAT(outcome.told[1].utf8_string(), testing::HasSubstr("없음.txt"));
}

// The options window's button opens it on the options' dictionary and keeps what OK gives.
TEST(DictionaryDlg, OptionsWindowKeepsWhatItGives) {
    COptionDlg options(nullptr);
    options.m_options.dictionary = kEntries;
    bool shown_rows = false;
    options.m_edit_dictionary = [&](CDictionaryDlg& d) {
        d.CallAfter([&d, &shown_rows] {
            shown_rows = d.m_grid->GetNumberRows() == 2;
            d.m_grid->DeleteRows(0);
            Click(d, wxID_OK);
        });
    };
    options.CallAfter([&] {
        Click(options, res::IDC_DICTIONARY);
        Click(options, wxID_OK);
    });
    EXPECT_EQ(options.ShowModal(), wxID_OK);
    EXPECT_TRUE(shown_rows);
    EXPECT_EQ(options.m_options.dictionary, (FixedSpellings{{"서태지", "Seo Taiji"}}));
}

}  // namespace
}  // namespace tavelin
