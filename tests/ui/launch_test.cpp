#include "ui/launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "tests/ui/fake_desktop.h"
#include "ui/option_dlg.h"

namespace tavelin {
namespace {

using namespace test;
using testing::HasSubstr;

// The launcher missing is said at once; ending in failure is said when it ends; ending well
// says nothing.
TEST(OpenWithDesktop, SaysWhyTheDesktopDidNotOpenATarget) {
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    std::vector<std::string> why;
    const LaunchFailed failed = [&](const wxString& text) { why.push_back(text.utf8_string()); };
    {
        FakeDesktop desktop(std::nullopt);
        OpenWithDesktop("/", owner, failed);
        ASSERT_EQ(why.size(), 1u);
        EXPECT_THAT(why[0], HasSubstr("xdg-open"));
    }
    {
        FakeDesktop desktop(0);
        OpenWithDesktop("/a folder; \"quoted\"", owner, failed);
        HandleEventsUntil([&] { return std::filesystem::exists(desktop.TargetFile()); });
        EXPECT_EQ(ReadFile(desktop.TargetFile()), "/a folder; \"quoted\"");
    }
    {
        FakeDesktop desktop(3);
        OpenWithDesktop("https://example.org/", owner, failed);
        HandleEventsUntil([&] { return why.size() > 1; });
        ASSERT_EQ(why.size(), 2u);  // and none for the one that opened
        EXPECT_THAT(why[1], HasSubstr("xdg-open"));
        EXPECT_THAT(why[1], HasSubstr("3"));
    }
    owner->Destroy();
}

// A failure that comes after its window has gone is not told to it.
TEST(OpenWithDesktop, TellsNoWindowThatHasGone) {
    FakeDesktop desktop(1);
    auto* gone = new wxFrame(nullptr, wxID_ANY, "gone");
    int told_gone = 0;
    OpenWithDesktop("/", gone, [&](const wxString&) { ++told_gone; });
    delete gone;
    // Once the first launcher has run, a second one's failure is told to a window still there,
    // after the first one's end.
    HandleEventsUntil([&] { return std::filesystem::exists(desktop.TargetFile()); });
    auto* there = new wxFrame(nullptr, wxID_ANY, "there");
    int told_there = 0;
    OpenWithDesktop("/", there, [&](const wxString&) { ++told_there; });
    HandleEventsUntil([&] { return told_there > 0; });
    EXPECT_EQ(told_there, 1);
    EXPECT_EQ(told_gone, 0);
    there->Destroy();
}

// The options window's link rows say so where the desktop did not open the address, with
// the address, so that the user can open it themselves.
TEST(OptionDlg, ALinkTheDesktopDidNotOpenIsSaidSo) {
    FakeDesktop desktop(3);  // xdg-open's "no handler for the address"
    const DesktopOpener saved = COptionTree::LinkOpener();
    COptionTree::LinkOpener() = OpenWithDesktop;
    std::vector<std::string> told;
    {
        COptionDlg dialog(nullptr);
        dialog.m_tell = [&](wxWindow*, const wxString& message) {
            told.push_back(message.utf8_string());
        };
        dialog.CallAfter([&] {
            for (COptionTreeItem* item : dialog.m_tree.Items()) {
                if (item->GetLabelText() == wxString::FromUTF8("로마자"))
                    dialog.m_tree.ActivateItem(item);
            }
            HandleEventsUntil([&] { return !told.empty(); });
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
    }
    COptionTree::LinkOpener() = saved;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0], HasSubstr("https://www.korean.go.kr/"));
    EXPECT_THAT(told[0], HasSubstr("xdg-open"));
    EXPECT_THAT(ReadFile(desktop.TargetFile()), testing::StartsWith("https://www.korean.go.kr/"));
}

}  // namespace
}  // namespace tavelin
