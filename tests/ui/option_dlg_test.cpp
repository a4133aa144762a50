#include "ui/option_dlg.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "formats/device_profile.h"
#include "i18n/messages.h"
#include "res/templates.h"
#include "romanize/jamo_tables.h"
#include "tests/ui/window_events.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

using test::Settle;

// Shows the window modally on record, lets act look and change, then closes it with the
// given button (or the close box) and returns the result and the window's record.
struct Outcome {
    // The id that ShowModal returned: wxID_OK or wxID_CANCEL in these tests.
    int result;
    // The window's record after closing, copied out because the window itself ends with RunWindow.
    COptions options;
};

Outcome RunWindow(const COptions& record, const std::function<void(COptionDlg&)>& act,
                  int close_with) {
    COptionDlg dialog(nullptr);
    dialog.m_options = record;
    // Queued before ShowModal, which does not return until the window closes. The callback runs
    // once the modal loop handles pending events, and by then the rows exist.
    dialog.CallAfter([&] {
        act(dialog);
        // The close box has no button to click, so it is imitated with Close(); the other ids go
        // through the real button's handler.
        if (close_with == wxID_CLOSE) {
            dialog.Close();
        } else {
            wxCommandEvent click(wxEVT_BUTTON, close_with);
            click.SetEventObject(dialog.FindWindow(close_with));
            dialog.FindWindow(close_with)->GetEventHandler()->ProcessEvent(click);
        }
    });
    const int result = dialog.ShowModal();
    return {result, dialog.m_options};
}

// Real key presses, to the window with the focus, each handled before the next.
void Press(std::initializer_list<int> keys) {
    wxUIActionSimulator keyboard;
    for (const int key : keys) {
        keyboard.Char(key);
        Settle(10);
    }
}

// A record that differs from the default in switches and table entries. It uses the first entry of
// one table and the last of another, and its text mixes Hangul, a Hanja and the markup characters
// & and <.
COptions KoreanRecord() {
    COptions record;
    record.syllable_strip = true;
    record.word_cap = false;
    record.sound_1[0] = u"ㄱ가";
    record.sound_2[0] = u"아\u674E";  // a Hanja too
    record.sound_3[27] = u"똠 & <x>";
    return record;
}

TEST(OptionDlg, RowsAndIdsInOrder) {
    std::vector<std::pair<int, wxString>> rows;
    std::vector<int> parents;
    RunWindow(
        COptions(),
        [&](COptionDlg& d) {
            for (COptionTreeItem* item : d.m_tree.Items()) {
                rows.emplace_back(item->GetCtrlID(), item->GetLabelText());
                parents.push_back(item->GetParent() ? item->GetParent()->GetCtrlID() : 0);
            }
        },
        wxID_CANCEL);

    std::vector<int> expected_ids = {50001, 1, 2, 3, 4, 5, 7, 9, 10, 11, 6, 8, 12, 50002};
    for (int i = 0; i < 19; ++i) expected_ids.push_back(100 + i);
    expected_ids.push_back(50003);
    for (int i = 0; i < 21; ++i) expected_ids.push_back(200 + i);
    expected_ids.push_back(50004);
    for (int i = 0; i < 28; ++i) expected_ids.push_back(300 + i);
    expected_ids.push_back(50007);
    for (std::size_t i = 0; i < DefaultSurnames().size(); ++i)
        expected_ids.push_back(1000 + static_cast<int>(i));
    // The program's version; no e-mail, home page or feature request where the build names
    // no address; the credits.
    for (int id : {50005, -1, 50006, -1, -1, -1, -1, -1}) expected_ids.push_back(id);
    std::vector<int> ids;
    for (const auto& row : rows) ids.push_back(row.first);
    EXPECT_EQ(ids, expected_ids);

    EXPECT_EQ(rows[0].second, wxString::FromUTF8("변환 옵션"));
    EXPECT_EQ(rows[1].second, wxString::FromUTF8("파일 이름"));
    EXPECT_EQ(rows[2].second, wxString::FromUTF8("태그"));
    EXPECT_EQ(rows[5].second, wxString::FromUTF8("음절 하이픈"));
    EXPECT_EQ(rows[6].second, wxString::FromUTF8("발음대로"));
    EXPECT_EQ(rows[7].second, wxString::FromUTF8("한자 낱말 읽기"));
    EXPECT_EQ(rows[8].second, wxString::FromUTF8("이름은 이름으로"));
    EXPECT_EQ(rows[9].second, wxString::FromUTF8("이름 음절 사이 하이픈"));
    EXPECT_EQ(rows[10].second, wxString::FromUTF8("유니코드 태그"));
    EXPECT_EQ(rows[11].second, wxString::FromUTF8("바로 기록"));
    EXPECT_EQ(rows[12].second, wxString::FromUTF8("장치"));
    EXPECT_EQ(rows[14].second, wxString::FromUTF8("ㄱ"));
    constexpr std::size_t kFirstFinal = 13 + 1 + 19 + 1 + 21 + 1;
    EXPECT_EQ(rows[kFirstFinal].second, wxString());  // id 300: no label
    EXPECT_EQ(rows[kFirstFinal].first, 300);
    constexpr std::size_t kSurnames = kFirstFinal + 28;
    EXPECT_EQ(rows[kSurnames].second, wxString::FromUTF8("성씨"));
    EXPECT_EQ(rows[kSurnames + 1].second, wxString::FromUTF8("김"));
    EXPECT_EQ(rows[kSurnames + 1 + DefaultSurnames().size()].second,
              wxString::FromUTF8("프로그램 정보"));
    EXPECT_EQ(rows[kSurnames + 2 + DefaultSurnames().size()].second, wxString::FromUTF8("버전"));
    EXPECT_EQ(parents[1], 50001);
    EXPECT_EQ(parents[11], 50001);
    EXPECT_EQ(parents[12], 50001);
    EXPECT_EQ(parents[14], 50002);
    EXPECT_EQ(parents[kSurnames + 1], 50007);
    EXPECT_EQ(parents.back(), 50006);  // no heading of nothing at the end
}

// Every row says something: a heading has rows, a read-only row or a link has a value (the
// version is the build's, not a date), and every row has help beyond its label.
TEST(OptionDlg, NoRowIsEmpty) {
    RunWindow(
        COptions(),
        [](COptionDlg& d) {
            std::map<COptionTreeItem*, int> rows_under;
            for (COptionTreeItem* item : d.m_tree.Items()) {
                if (item->GetParent() != nullptr) ++rows_under[item->GetParent()];
            }
            for (COptionTreeItem* item : d.m_tree.Items()) {
                const wxString label = item->GetLabelText();
                if (item->GetParent() == nullptr) {
                    EXPECT_GT(rows_under[item], 0) << label;
                    continue;
                }
                const wxString value = item->GetProperty()->GetValueAsString();
                if (item->GetProperty()->HasFlag(wxPG_PROP_READONLY)) {
                    EXPECT_FALSE(value.empty()) << label;
                }
                EXPECT_FALSE(item->GetInfoText().empty()) << label;
                EXPECT_NE(item->GetInfoText(), label);
            }
            const std::vector<COptionTreeItem*> items = d.m_tree.Items();
            const auto version = std::ranges::find(items, wxString::FromUTF8("버전"),
                                                   &COptionTreeItem::GetLabelText);
            ASSERT_NE(version, items.end());
            EXPECT_TRUE((*version)->GetProperty()->GetValueAsString().Matches("*.*"));
            for (const char* stale : {"2007", "1.0c"}) {
                for (COptionTreeItem* item : d.m_tree.Items()) {
                    EXPECT_FALSE(item->GetLabelText().Contains(stale)) << item->GetLabelText();
                    EXPECT_FALSE(item->GetProperty()->GetValueAsString().Contains(stale));
                }
            }
        },
        wxID_CANCEL);
}

// The Korean help gives its examples in words: the Korean font draws an arrow too small to
// read, and "문자" is no word for a syllable.
TEST(OptionDlg, KoreanHelpSaysItsExamplesInWords) {
    if (UserLanguage() != Language::kKorean) GTEST_SKIP() << "the suite speaks Korean";
    const struct {
        int id;
        const char* help;
    } rows[] = {
        {3, "단어마다 첫 로마자를 대문자로 쓴다. 예) Hangeul"},
        {4, "음절마다 첫 로마자를 대문자로 쓴다. 예) HanGeul"},
        {5, "음절 사이에 하이픈을 넣는다. 예) han-geul"},
        {10,
         "가수, 작곡가, 작사가 등의 태그에 있는 사람 이름을 성과 이름으로 나누어 적습니다. 성은 "
         "흔히 쓰는 표기로, 이름은 소리 바뀜 없이 적습니다. 다른 이름은 낱말로 적습니다. "
         "예컨대 김광석은 Kim Gwangseok이 됩니다."},
        {50007,
         "\"이름은 이름으로\"가 성을 적는 표기입니다. \"RR 표기\"는 국어의 로마자 "
         "표기법대로(김은 Gim), \"기본값\"은 흔히 쓰는 표기대로(김은 Kim) 채웁니다."},
    };
    RunWindow(
        COptions(),
        [&](COptionDlg& d) {
            for (const auto& row : rows) {
                EXPECT_EQ(d.m_tree.FindItem(row.id)->GetInfoText(), wxString::FromUTF8(row.help))
                    << row.id;
            }
            for (COptionTreeItem* item : d.m_tree.Items()) {
                for (const char* arrow : {"→", "›"}) {
                    EXPECT_FALSE(item->GetInfoText().Contains(wxString::FromUTF8(arrow)))
                        << item->GetLabelText();
                }
            }
        },
        wxID_CANCEL);
}

bool IsHangulSyllable(gunichar c) { return c >= 0xAC00 && c <= 0xD7A3; }

// The message of a refused entry, as GTK lays it out in its message box, breaks its lines only
// between words: "기본값" once stood as "기본" at a line's end and "값" at the next one's start.
TEST(OptionDlg, RefusalMessageBreaksLinesBetweenWords) {
    std::vector<std::pair<std::string, std::vector<int>>> laid_out;  // text, lines' starts
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w != nullptr; w = w->next) {
            if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                continue;
            GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(w->data));
            GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
            for (GList* l = labels; l != nullptr; l = l->next) {
                if (!GTK_IS_LABEL(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data)))
                    continue;
                PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(l->data));
                std::vector<int> starts;
                for (GSList* line = pango_layout_get_lines_readonly(layout); line != nullptr;
                     line = line->next) {
                    starts.push_back(static_cast<PangoLayoutLine*>(line->data)->start_index);
                }
                laid_out.emplace_back(pango_layout_get_text(layout), starts);
            }
            g_list_free(labels);
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
        }
        g_list_free(windows);
    });
    COptionDlg dialog(nullptr);
    dialog.CallAfter([&] {
        Settle();
        dynamic_cast<COptionTreeItemEdit*>(dialog.m_tree.FindItem(103))->SetEditText("d/");
        timer.Start(50);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);  // the real message box, until answered
        timer.Stop();
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    ASSERT_FALSE(laid_out.empty());
    bool several_lines = false;
    for (const auto& [text, starts] : laid_out) {
        several_lines = several_lines || starts.size() > 1;
        for (const int start : starts) {
            if (start == 0) continue;
            // The letters on either side of the break, past any zero-width joiner.
            const gchar* at = text.c_str() + start;
            const gchar* before = g_utf8_find_prev_char(text.c_str(), at);
            while (before != nullptr && g_utf8_get_char(before) == 0x2060)
                before = g_utf8_find_prev_char(text.c_str(), before);
            gunichar next = g_utf8_get_char(at);
            if (next == 0x2060) next = g_utf8_get_char(g_utf8_next_char(at));
            ASSERT_NE(before, nullptr);
            EXPECT_FALSE(IsHangulSyllable(g_utf8_get_char(before)) && IsHangulSyllable(next))
                << "a line starts inside a word at " << start << " of " << text;
        }
    }
    EXPECT_TRUE(several_lines);  // the message is long enough to be wrapped at all
}

// The window's words in English while it lives, then in the suite's language again.
class EnglishWords {
  public:
    EnglishWords() {
        auto* english = new wxTranslations;
        english->SetLanguage(wxLANGUAGE_ENGLISH_US);
        wxTranslations::Set(english);
    }
    ~EnglishWords() {
        auto* back = new wxTranslations;
        back->SetLanguage(UserLanguage() == Language::kKorean ? wxLANGUAGE_KOREAN
                                                              : wxLANGUAGE_ENGLISH_US);
        back->AddStdCatalog();
        back->AddCatalog(kCatalogDomain);
        wxTranslations::Set(back);
    }
    EnglishWords(const EnglishWords&) = delete;
    EnglishWords& operator=(const EnglishWords&) = delete;
};

// At the size it opens with, in either language, the window shows every label and value whole
// (the links too), scrolls no way but down, and no button cuts its label.
TEST(OptionDlg, OpensWideEnoughForItsTexts) {
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "the suite's language");
        std::optional<EnglishWords> words;
        if (english) words.emplace();
        COptionDlg dialog(nullptr);
        dialog.SetClientSize(dialog.GetMinClientSize());  // the size a first opening has
        wxString labels_seen;
        dialog.CallAfter([&] {
            Settle();
            wxPropertyGrid* grid = dialog.m_tree.GetManager()->GetGrid();
            int virtual_width = 0;
            grid->GetVirtualSize(&virtual_width, nullptr);
            EXPECT_LE(virtual_width, grid->GetClientSize().x);
            const int splitter = grid->GetSplitterPosition();
            for (COptionTreeItem* item : dialog.m_tree.Items()) {
                const wxString label = item->GetLabelText();
                labels_seen += label + "|";
                int depth = 1;
                for (COptionTreeItem* p = item->GetParent(); p != nullptr; p = p->GetParent())
                    ++depth;
                const int label_end = grid->GetMarginWidth() * depth + grid->GetTextExtent(label).x;
                if (item->GetParent() == nullptr) {  // a heading's title spans both columns
                    EXPECT_LE(label_end, grid->GetClientSize().x) << label;
                    continue;
                }
                EXPECT_LE(label_end, splitter) << label;
                if (dynamic_cast<COptionTreeItemCheckBox*>(item) != nullptr) continue;
                const wxString value = item->GetProperty()->GetValueAsString();
                EXPECT_LE(grid->GetTextExtent(value).x, grid->GetClientSize().x - splitter)
                    << label << ": " << value;
            }
            for (wxWindow* child : dialog.GetChildren()) {
                if (auto* button = dynamic_cast<wxButton*>(child)) {
                    EXPECT_LE(button->GetBestSize().x, button->GetSize().x) << button->GetLabel();
                }
            }
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
        EXPECT_EQ(labels_seen.Contains("Credits"), english) << labels_seen;
    }
}

// A table's row tells what it sets and how to change it, not only its jamo.
TEST(OptionDlg, TableRowsHaveHelp) {
    const struct {
        int id;
        const char* help;
    } rows[] = {
        {100,
         "초성 ㄱ의 로마자 표기입니다. 값을 눌러 고치고, \"기본값\"을 누르면 기본 변환표로 "
         "돌아갑니다."},
        {204,
         "중성 ㅓ의 로마자 표기입니다. 값을 눌러 고치고, \"기본값\"을 누르면 기본 변환표로 "
         "돌아갑니다."},
        {301,
         "종성 ㄱ의 로마자 표기입니다. 값을 눌러 고치고, \"기본값\"을 누르면 기본 변환표로 "
         "돌아갑니다."},
        {300,
         "받침이 없는 음절 끝에 붙는 로마자입니다(기본 변환표에서는 없음). 값을 눌러 고치고, "
         "\"기본값\"을 누르면 기본 변환표로 돌아갑니다."},
    };
    RunWindow(
        COptions(),
        [&](COptionDlg& d) {
            for (const auto& row : rows) {
                EXPECT_EQ(d.m_tree.FindItem(row.id)->GetInfoText(), wxString::FromUTF8(row.help))
                    << row.id;
            }
        },
        wxID_CANCEL);
}

TEST(OptionDlg, TablesStartCollapsedAndTheRestExpanded) {
    RunWindow(
        COptions(),
        [](COptionDlg& d) {
            for (int id : {50001, 50005, 50006})
                EXPECT_TRUE(d.m_tree.FindItem(id)->IsExpanded()) << id;
            for (int id : {50002, 50003, 50004, 50007})
                EXPECT_FALSE(d.m_tree.FindItem(id)->IsExpanded()) << id;
        },
        wxID_CANCEL);
}

TEST(OptionDlg, DefaultRecordShowsTheFirstFourSwitchesOn) {
    RunWindow(
        COptions(),
        [](COptionDlg& d) {
            for (int id = 1; id <= 5; ++id) {
                auto* box = dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(id));
                // ASSERT_NE returns from the callback, not from the test, so RunWindow still
                // closes the window after a failure.
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->GetCheck(), id != 5) << id;
            }
        },
        wxID_CANCEL);
}

// A surname's row edits its spelling; "RR surnames" fills the table with the romanization's own
// spellings, "Defaults" brings back the customary ones; the names switches come back too.
// The device row offers every profile, shows the record's and gives back the one chosen.
TEST(OptionDlg, DeviceRowChoosesAProfile) {
    COptions record;
    record.device = "car";
    const Outcome outcome = RunWindow(
        record,
        [](COptionDlg& d) {
            auto* row = dynamic_cast<COptionTreeItemChoice*>(d.m_tree.FindItem(12));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->GetChoice(), 1);
            EXPECT_EQ(row->GetProperty()->GetChoices().GetCount(), DeviceProfiles().size());
            row->SetChoice(0);
        },
        wxID_OK);
    EXPECT_EQ(outcome.options.device, "modern");
    const Outcome kept = RunWindow(
        record, [](COptionDlg&) {}, wxID_OK);
    EXPECT_EQ(kept.options.device, "car");
}

TEST(OptionDlg, SurnameRowsAndTheirButtons) {
    COptions record;
    record.names = true;
    const auto spelling = [](COptionDlg& d, std::size_t row) {
        return dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(1000 + static_cast<int>(row)));
    };
    const Outcome edited = RunWindow(
        record, [&](COptionDlg& d) { spelling(d, 0)->SetEditText("Ghim"); }, wxID_OK);
    EXPECT_TRUE(edited.options.names);
    EXPECT_EQ(edited.options.surnames[0], (FixedSpelling{"김", "Ghim"}));
    EXPECT_EQ(edited.options.surnames[1], DefaultSurnames()[1]);

    const Outcome revised = RunWindow(
        record,
        [&](COptionDlg& d) {
            wxCommandEvent click(wxEVT_BUTTON, res::IDC_RR_SURNAMES);
            d.GetEventHandler()->ProcessEvent(click);
        },
        wxID_OK);
    EXPECT_EQ(revised.options.surnames[0].roman, "Gim");
    EXPECT_EQ(revised.options.surnames[1].roman, "I");
    EXPECT_EQ(revised.options.surnames[2].roman, "Bak");

    // A spelling that is empty, or no name can hold, keeps the window open with its row shown.
    bool open_after_ok = false;
    std::vector<wxString> told;
    const Outcome mended = RunWindow(
        record,
        [&](COptionDlg& d) {
            d.m_tell = [&](wxWindow*, const wxString& message) { told.push_back(message); };
            spelling(d, 1)->SetEditText("L/ee");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            d.GetEventHandler()->ProcessEvent(ok);
            open_after_ok = d.IsModal();
            EXPECT_EQ(d.m_tree.SelectedItem(), spelling(d, 1));
            spelling(d, 1)->SetEditText("");
            d.GetEventHandler()->ProcessEvent(ok);
            spelling(d, 1)->SetEditText("Yi");
        },
        wxID_OK);
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(mended.options.surnames[1].roman, "Yi");

    const Outcome restored = RunWindow(
        revised.options,
        [&](COptionDlg& d) {
            wxCommandEvent click(wxEVT_BUTTON, res::IDC_DEFAULTS);
            d.GetEventHandler()->ProcessEvent(click);
        },
        wxID_OK);
    EXPECT_EQ(restored.options.surnames, DefaultSurnames());
}

// OK reads the rows back even if nothing was touched. Equality therefore shows that Hangul, the
// Hanja and the markup characters survive the way into the rows and out again.
TEST(OptionDlg, OkWithoutChangesGivesBackAnEqualRecord) {
    const COptions record = KoreanRecord();
    const Outcome outcome = RunWindow(
        record, [](COptionDlg&) {}, wxID_OK);
    EXPECT_EQ(outcome.result, wxID_OK);
    EXPECT_EQ(outcome.options, record);
}

TEST(OptionDlg, OkReadsChangedRowsBack) {
    const Outcome outcome = RunWindow(
        KoreanRecord(),
        [](COptionDlg& d) {
            // An emptied row is a value of its own: the entry becomes an empty string and does not
            // fall back to the default.
            dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(100))->SetEditText("");
            // Rows hold CP949 text: the bytes C7 D1 are 한, and the record gets it back as UTF-16.
            // Id 327 is entry 27 of the third table.
            dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(327))->SetEditText("\xC7\xD1 h");
            dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(1))->SetCheck(false);
            dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(3))->SetCheck(true);
        },
        wxID_OK);
    EXPECT_EQ(outcome.options.sound_1[0], u"");
    EXPECT_EQ(outcome.options.sound_3[27], u"한 h");
    EXPECT_FALSE(outcome.options.file_name);
    EXPECT_TRUE(outcome.options.word_cap);
}

// The switches added after the first five: each row shows and sets its own.
TEST(OptionDlg, LaterSwitchRowsToggleTheirSwitches) {
    const struct {
        int id;
        bool COptions::*field;
        const char* info;
    } rows[] = {
        {7, &COptions::pronunciation,
         "국어의 로마자 표기법처럼 소리 나는 대로 적는다(연음, 비음화, 유음화 등). 예컨대 신라는 "
         "Silla가 된다."},
        {9, &COptions::hanja_words,
         "한자를 낱말 사전에 따라 읽고 두음 법칙을 따른다. 끄면 한자를 한 글자씩 KS X 1001의 "
         "음으로 읽는다. 예컨대 女子는 Yeoja가 된다."},
        {6, &COptions::unicode_tags,
         "UTF-16, UTF-8 및 ID3v2.4 태그의 한글도 로마자로 바꿉니다. 끄면 그런 태그 글자의 한글이 "
         "복사본에 그대로 남고, 미리 보기와 변환이 끝날 때 몇 개인지 알려 줍니다. MP3의 ID3v1 "
         "태그는 그래도 로마자로 바뀌므로, ID3v1을 읽는 플레이어와 ID3v2를 읽는 플레이어는 서로 "
         "다른 제목을 보여 줍니다. 명령줄에서는 tavelin-cli --unicode-tags입니다."},
        {8, &COptions::sync_copies,
         "복사본마다 저장 장치에 다 기록될 때까지 기다립니다. USB 메모리처럼 FAT, exFAT, NTFS인 "
         "곳에서는 늘 그렇게 합니다."},
    };
    for (const auto& r : rows) {
        for (const bool on : {true, false}) {
            COptions record;
            record.*r.field = !on;
            const Outcome outcome = RunWindow(
                record,
                [&](COptionDlg& d) {
                    auto* row = dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(r.id));
                    ASSERT_NE(row, nullptr);
                    EXPECT_EQ(row->GetCheck(), !on);
                    EXPECT_EQ(row->GetInfoText(), wxString::FromUTF8(r.info));
                    row->SetCheck(on);
                },
                wxID_OK);
            EXPECT_EQ(outcome.options.*r.field, on) << r.id;
            COptions expected = record;
            expected.*r.field = on;
            EXPECT_EQ(outcome.options, expected) << r.id;
        }
    }
}

// A table entry keeps every character: ㅓ as McCune-Reischauer writes it survives OK and
// shows again when the window opens anew.
TEST(OptionDlg, EntriesKeepCharactersCp949Lacks) {
    // Ids 204 and 218 are entries 4 and 18 of the vowel table, ㅓ and ㅡ. CP949 has neither ŏ nor ŭ,
    // so the text that WxToCp949 puts into the row must carry them some other way and give them
    // back on OK.
    const Outcome outcome = RunWindow(
        COptions(),
        [](COptionDlg& d) {
            dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(204))
                ->SetEditText(WxToCp949(wxString::FromUTF8("ŏ")));
            dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(218))
                ->SetEditText(WxToCp949(wxString::FromUTF8("ŭ")));
        },
        wxID_OK);
    EXPECT_EQ(outcome.options.sound_2[4], u"ŏ");
    EXPECT_EQ(outcome.options.sound_2[18], u"ŭ");
    RunWindow(
        outcome.options,
        [](COptionDlg& d) {
            const auto* row = dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(204));
            EXPECT_EQ(Cp949ToWx(row->GetEditText()), wxString::FromUTF8("ŏ"));
        },
        wxID_CANCEL);
}

// Both routes return wxID_CANCEL and must leave the record as it was, although the rows had
// already been changed.
TEST(OptionDlg, CancelAndTheCloseBoxLeaveTheRecord) {
    for (int close_with : {wxID_CANCEL, wxID_CLOSE}) {
        const COptions record = KoreanRecord();
        const Outcome outcome = RunWindow(
            record,
            [](COptionDlg& d) {
                dynamic_cast<COptionTreeItemEdit*>(d.m_tree.FindItem(100))->SetEditText("zz");
                dynamic_cast<COptionTreeItemCheckBox*>(d.m_tree.FindItem(2))->SetCheck(false);
            },
            close_with);
        EXPECT_EQ(outcome.result, wxID_CANCEL);
        EXPECT_EQ(outcome.options, record);
    }
}

TEST(OptionDlg, EscapeClosesWithCancel) {
    COptionDlg dialog(nullptr);
    // The key event is sent from inside the modal loop. If Escape did not close the window,
    // ShowModal would not return.
    dialog.CallAfter([&] {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(escape);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

// The link opener a test sets, back to what it was when the test ends: a later test must not
// call into a finished one's lambda.
struct KeptLinkOpener {
    DesktopOpener saved = COptionTree::LinkOpener();
    ~KeptLinkOpener() { COptionTree::LinkOpener() = saved; }
};

TEST(OptionDlg, LinkRowsOpenTheirTargetAndTheWindowStays) {
    const KeptLinkOpener kept;
    std::vector<wxString> opened;
    COptionTree::LinkOpener() = [&](const std::string& target, wxWindow*, const LaunchFailed&) {
        opened.push_back(wxString::FromUTF8(target));
    };
    RunWindow(
        COptions(),
        [&](COptionDlg& d) {
            for (COptionTreeItem* item : d.m_tree.Items()) {
                if (item->GetLabelText() == wxString::FromUTF8("로마자"))
                    d.m_tree.ActivateItem(item);
            }
            EXPECT_TRUE(d.IsModal());
        },
        wxID_CANCEL);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].StartsWith("https://www.korean.go.kr/"));
}

TEST(OptionDlg, OkWithoutAGridClosesWithoutReadingRows) {
    COptionDlg dialog(nullptr);
    dialog.m_options.OutDir = u"/kept";
    dialog.ReadRows();  // no grid yet: nothing to read, nothing lost
    EXPECT_EQ(dialog.m_options.OutDir, u"/kept");
    // Compared with a default record that has the same OutDir, so a switch or table entry cleared
    // by ReadRows would show up too.
    EXPECT_EQ(dialog.m_options, [] {
        COptions o;
        o.OutDir = u"/kept";
        return o;
    }());
}

// The window lays itself out without GTK complaining of a negative size on the way.
TEST(OptionDlg, ShowsWithoutGtkWarnings) {
    int complaints = 0;
    const auto count = [](const gchar*, GLogLevelFlags, const gchar*, gpointer counter) {
        ++*static_cast<int*>(counter);
    };
    const guint handler = g_log_set_handler(
        "Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), count,
        &complaints);
    RunWindow(
        COptions(),
        [](COptionDlg&) {
            for (int i = 0; i < 50; ++i) {  // the layout and the description pane come late
                wxYield();
                wxMilliSleep(2);
            }
        },
        wxID_CANCEL);
    g_log_remove_handler("Gtk", handler);
    EXPECT_EQ(complaints, 0);
}

// An entry no name could hold (a path separator, a control character) is refused: OK says
// why and keeps the window open with the record unchanged; 기본값 puts the built-in tables
// back, and OK then takes them.
TEST(OptionDlg, UnusableEntriesAreRefusedAndDefaultsRestoreTheTables) {
    COptionDlg dialog(nullptr);
    dialog.m_options.sound_1[3] = u"t";
    std::vector<wxString> told;
    dialog.m_tell = [&](wxWindow*, const wxString& message) { told.push_back(message); };
    bool open_after_ok = false;
    COptionTreeItem* selected = nullptr;
    dialog.CallAfter([&] {
        auto* d_row = dynamic_cast<COptionTreeItemEdit*>(dialog.m_tree.FindItem(103));  // ㄷ
        d_row->SetEditText("d/");
        dynamic_cast<COptionTreeItemEdit*>(dialog.m_tree.FindItem(201))->SetEditText("a\x01");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
        open_after_ok = dialog.IsModal();
        selected = dialog.m_tree.SelectedItem();
        wxCommandEvent defaults(wxEVT_BUTTON, res::IDC_DEFAULTS);
        dialog.GetEventHandler()->ProcessEvent(defaults);
        dialog.GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(open_after_ok);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0].utf8_string(),
                testing::HasSubstr("\"d/\"에는 파일 이름에 쓸 수 없는 글자(\"/\")"));
    EXPECT_EQ(selected, dialog.m_tree.FindItem(103));
    EXPECT_EQ(dialog.m_options.sound_1, DefaultInitials());
    EXPECT_EQ(dialog.m_options.sound_2, DefaultVowels());
    EXPECT_EQ(dialog.m_options.sound_3, DefaultFinals());
}

// A vowel left empty spells 아 as nothing (the initial ㅇ and "no final" are empty too): 아.txt
// would be the hidden file ".txt". An entry of 300 letters makes every name that holds it too
// long. OK refuses both, says why and shows the row.
TEST(OptionDlg, EntriesThatGiveEmptyOrOverlongNamesAreRefused) {
    const struct {
        int row;
        std::string text;
        const char* said;
    } cases[] = {
        {200, "", "줄이 비어 있습니다"},                   // ㅏ
        {101, std::string(300, 'k'), "줄이 너무 깁니다"},  // ㄲ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        COptionDlg dialog(nullptr);
        std::vector<wxString> told;
        dialog.m_tell = [&](wxWindow*, const wxString& message) { told.push_back(message); };
        bool open_after_ok = false;
        COptionTreeItem* selected = nullptr;
        dialog.CallAfter([&] {
            dynamic_cast<COptionTreeItemEdit*>(dialog.m_tree.FindItem(c.row))->SetEditText(c.text);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog.GetEventHandler()->ProcessEvent(ok);
            open_after_ok = dialog.IsModal();
            selected = dialog.m_tree.SelectedItem();
            dialog.EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_TRUE(open_after_ok);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_THAT(told[0].utf8_string(), testing::HasSubstr(c.said));
        EXPECT_EQ(selected, dialog.m_tree.FindItem(c.row));
        EXPECT_EQ(dialog.m_options.sound_1, DefaultInitials());
        EXPECT_EQ(dialog.m_options.sound_2, DefaultVowels());
    }
}

// The keyboard starts on the first switch in the grid: arrows move, Space toggles the
// switch in hand and presses no button; the help of a long row is shown whole, wrapped.
TEST(OptionDlg, KeyboardMovesAndTogglesInTheGrid) {
    COptionDlg dialog(nullptr);
    COptions before = dialog.m_options;
    wxString description;
    dialog.CallAfter([&] {
        EXPECT_EQ(dialog.m_tree.SelectedItem(), dialog.m_tree.FindItem(1));
        for (int i = 0; i < 100; ++i) {  // the window on the screen, with the focus
            wxYield();
            wxMilliSleep(2);
        }
        wxUIActionSimulator keyboard;  // real key presses, to the window with the focus
        const auto press = [&](int key) {
            keyboard.Char(key);
            for (int i = 0; i < 20; ++i) {
                wxYield();
                wxMilliSleep(1);
            }
        };
        for (int i = 0; i < 8 && dialog.m_tree.SelectedItem() != dialog.m_tree.FindItem(5); ++i) {
            press(WXK_DOWN);  // down to han-geul
        }
        EXPECT_EQ(dialog.m_tree.SelectedItem(), dialog.m_tree.FindItem(5));
        press(WXK_SPACE);
        EXPECT_TRUE(dialog.IsModal());
        dialog.m_tree.Select(dialog.m_tree.FindItem(9));  // the longest help
        for (int i = 0; i < 10; ++i) wxYield();
        for (wxWindow* child : dialog.m_tree.GetManager()->GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child)) {
                if (text->GetLabel().Contains(wxString::FromUTF8("두음")))
                    description = text->GetLabel();
            }
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(dialog.m_options.syllable_strip);
    before.syllable_strip = true;
    EXPECT_EQ(dialog.m_options.GetStyleFlags(), before.GetStyleFlags());
    EXPECT_TRUE(description.Contains("\n")) << description;
    EXPECT_TRUE(description.EndsWith(wxString::FromUTF8("女子는 Yeoja가 된다."))) << description;
}

// The first key after the window opens acts in the grid: none is spent on finding the focus.
TEST(OptionDlg, FirstKeysActOnTheSwitches) {
    const struct {
        std::initializer_list<int> keys;
        bool COptions::*toggled;
    } cases[] = {
        {{WXK_SPACE}, &COptions::file_name},
        {{WXK_DOWN, WXK_SPACE}, &COptions::id3},
        {{WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_SPACE}, &COptions::syllable_cap},
    };
    for (const auto& c : cases) {
        const COptions record;
        const Outcome outcome = RunWindow(
            record,
            [&](COptionDlg&) {
                Settle();
                Press(c.keys);
            },
            wxID_OK);
        COptions expected = record;
        expected.*c.toggled = !(record.*c.toggled);
        EXPECT_EQ(outcome.options, expected) << c.keys.size() << " keys";
    }
}

// Escape closes the window as Cancel does, wherever the focus is: the grid as the window opens
// (where the focus once was nowhere, and the key only brought it back), a switch, an entry
// being edited, the device's list, a link, a button.
TEST(OptionDlg, EscapeCancelsWhereverTheFocusIs) {
    const struct {
        const char* where;
        std::function<void(COptionDlg&)> focus;
    } cases[] = {
        {"the grid, just opened", [](COptionDlg&) {}},
        {"a switch",
         [](COptionDlg&) {
             Press({WXK_DOWN, WXK_SPACE});
         }},
        {"an entry being edited",
         [](COptionDlg& d) {
             COptionTreeItem* row = d.m_tree.FindItem(100);
             d.m_tree.Expand(row->GetParent(), true);
             d.m_tree.GetManager()->GetGrid()->SelectProperty(row->GetProperty(), true);
             Settle(20);
             Press({'x'});
         }},
        {"the device's choice",
         [](COptionDlg& d) {
             d.m_tree.GetManager()->GetGrid()->SelectProperty(d.m_tree.FindItem(12)->GetProperty(),
                                                              true);
             Settle(20);
         }},
        {"a link",
         [](COptionDlg& d) {
             for (COptionTreeItem* item : d.m_tree.Items()) {
                 if (dynamic_cast<COptionTreeItemHyperLink*>(item) != nullptr) {
                     d.m_tree.GetManager()->GetGrid()->SelectProperty(item->GetProperty(), true);
                     break;
                 }
             }
             Settle(20);
         }},
        {"the dictionary button",
         [](COptionDlg& d) {
             d.FindWindow(res::IDC_DICTIONARY)->SetFocus();
             Settle(20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const COptions record = KoreanRecord();
        COptionDlg dialog(nullptr);
        dialog.m_options = record;
        wxWindow* focused = nullptr;
        dialog.CallAfter([&] {
            Settle();
            c.focus(dialog);
            focused = wxWindow::FindFocus();
            Press({WXK_ESCAPE});
            if (dialog.IsModal()) dialog.EndModal(wxID_OK);  // the fault: Escape did nothing
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        EXPECT_NE(focused, nullptr);
        EXPECT_EQ(dialog.m_options, record);
    }
}

// The text of the description pane under the grid (its title is the other static text).
wxString DescriptionText(COptionDlg& dialog) {
    wxString shown;
    for (wxWindow* child : dialog.m_tree.GetManager()->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            if (text->GetFont().GetWeight() != wxFONTWEIGHT_BOLD) shown = text->GetLabel();
        }
    }
    return shown;
}

// A click on a link row's label selects it and shows its help; a click on its value, or Enter
// on the row, opens the link (and presses no button), and the window stays open.
TEST(OptionDlg, LinkRowsOpenFromTheirValueOnly) {
    enum class Act { kClickLabel, kClickValue, kClickSelectedValue, kEnter };
    const struct {
        Act act;
        bool opens;
    } cases[] = {
        {Act::kClickLabel, false},
        {Act::kClickValue, true},
        {Act::kClickSelectedValue, true},  // no text box over the value takes the click
        {Act::kEnter, true},
    };
    const KeptLinkOpener kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.act));
        std::vector<wxString> opened;
        COptionTree::LinkOpener() = [&](const std::string& target, wxWindow*, const LaunchFailed&) {
            opened.push_back(wxString::FromUTF8(target));
        };
        COptionTreeItem* link = nullptr;
        COptionTreeItem* selected = nullptr;
        wxString help;
        wxString shown;
        bool open_after = false;
        RunWindow(
            COptions(),
            [&](COptionDlg& d) {
                for (COptionTreeItem* item : d.m_tree.Items()) {
                    if (item->GetLabelText() == wxString::FromUTF8("로마자")) link = item;
                }
                ASSERT_NE(link, nullptr);
                help = link->GetInfoText();
                wxPropertyGrid* grid = d.m_tree.GetManager()->GetGrid();
                Settle();
                grid->EnsureVisible(link->GetProperty());
                Settle(20);
                const wxRect row = grid->GetPropertyRect(link->GetProperty(), link->GetProperty());
                const int splitter = grid->GetSplitterPosition();
                const int y = row.y + row.height / 2;
                const wxPoint label = grid->CalcScrolledPosition(wxPoint(splitter / 2, y));
                const wxPoint value = grid->CalcScrolledPosition(wxPoint(splitter + 30, y));
                wxUIActionSimulator mouse;
                switch (c.act) {
                    case Act::kClickLabel:
                        mouse.MouseMove(grid->ClientToScreen(label));
                        Settle(10);
                        mouse.MouseClick();
                        break;
                    case Act::kClickSelectedValue:
                        d.m_tree.Select(link);
                        Settle(10);
                        [[fallthrough]];
                    case Act::kClickValue:
                        mouse.MouseMove(grid->ClientToScreen(value));
                        Settle(10);
                        mouse.MouseClick();
                        break;
                    case Act::kEnter:
                        d.m_tree.Select(link);
                        Press({WXK_RETURN});
                        break;
                }
                Settle(30);
                selected = d.m_tree.SelectedItem();
                shown = DescriptionText(d);
                open_after = d.IsModal();
            },
            wxID_CANCEL);
        EXPECT_TRUE(open_after);
        EXPECT_EQ(selected, link);
        if (c.opens) {
            EXPECT_EQ(opened.size(), 1u);
            EXPECT_TRUE(!opened.empty() && opened[0].StartsWith("https://www.korean.go.kr/"));
        } else {
            EXPECT_TRUE(opened.empty());
            shown.Replace("\n", " ");
            EXPECT_EQ(shown, help);
        }
    }
}

// The window fits the screen it opens on, OK and Cancel on it: on a small screen (the test
// command runs this under a 1024x600 one too, as a 768-pixel screen at 125% is) the grid gives
// up the height and scrolls.
TEST(OptionDlg, FitsTheScreenItOpensOn) {
    wxRect area;
    wxRect window;
    std::vector<wxRect> buttons;
    int grid_height = 0;
    RunWindow(
        COptions(),
        [&](COptionDlg& d) {
            Settle();
            area = wxDisplay(0u).GetClientArea();
            window = d.GetScreenRect();
            for (const int id : {wxID_OK, wxID_CANCEL}) {
                buttons.push_back(d.FindWindow(id)->GetScreenRect());
            }
            grid_height = d.m_tree.GetManager()->GetGrid()->GetClientSize().y;
        },
        wxID_CANCEL);
    EXPECT_TRUE(area.Contains(window)) << area.height << " " << window.height;
    for (const wxRect& button : buttons) EXPECT_TRUE(area.Contains(button));
    EXPECT_GE(grid_height, 100);
}

}  // namespace
}  // namespace tavelin
