#include "ui/file_list.h"

#include "ui/colours.h"

namespace tavelin {
namespace {

constexpr int kEntryColumnShare = 60;  // percent of the width

}  // namespace

CFileList::CFileList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN) {
    InsertColumn(0, _("File"));
    InsertColumn(1, _("Name of the copy"));
#ifdef __WXMSW__
    items_area_ = this;
#else
    items_area_ = GetTargetWindow();  // where the generic list draws its items
#endif
    hint_ =
        new wxStaticText(items_area_, wxID_ANY, _("Drop files or folders here, or press \"Add\""));
    hint_->SetForegroundColour(kAlreadyThereColour);
    FitColumns();
    ShowHintWhenEmpty();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitColumns();
        ShowHintWhenEmpty();
    });
}

void CFileList::ShowHintWhenEmpty() {
    const bool empty = GetItemCount() == 0;
    // Scrolling the items' window moves each child of it, hidden or not, and GTK complains of a
    // hidden one: the hint waits in the list itself, which never scrolls, while it is hidden.
    wxWindow* const home = empty ? items_area_ : this;
    if (!empty) hint_->Hide();
    if (hint_->GetParent() != home) hint_->Reparent(home);
    hint_->Show(empty);
    const wxSize room = items_area_->GetClientSize();
    const wxSize size = hint_->GetBestSize();
    hint_->SetSize((room.x - size.x) / 2, (room.y - size.y) / 2, size.x, size.y);
}

void CFileList::FitColumns() {
    const int width = GetClientSize().x;
    if (width <= 0) return;
    SetColumnWidth(0, width * kEntryColumnShare / 100);
    SetColumnWidth(1, width - width * kEntryColumnShare / 100);
}

void CFileList::Append(const wxString& entry) {
    InsertItem(GetItemCount(), entry);
    ShowHintWhenEmpty();
}

void CFileList::Delete(unsigned index) {
    DeleteItem(static_cast<long>(index));
    ShowHintWhenEmpty();
}

void CFileList::Clear() {
    DeleteAllItems();
    ShowHintWhenEmpty();
}

std::vector<wxString> CFileList::GetStrings() const {
    std::vector<wxString> entries;
    for (unsigned i = 0; i < GetCount(); ++i) entries.push_back(GetString(i));
    return entries;
}

int CFileList::GetSelection() const {
    const long selected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return selected < 0 ? wxNOT_FOUND : static_cast<int>(selected);
}

void CFileList::SetSelection(int index) {
    const int current = GetSelection();
    if (current != wxNOT_FOUND) SetItemState(current, 0, wxLIST_STATE_SELECTED);
    if (index == wxNOT_FOUND) return;
    SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(index);
}

void CFileList::SetTarget(unsigned index, const wxString& text, Mark mark) {
    if (GetTarget(index) == text && GetMark(index) == mark) return;
    const auto item = static_cast<long>(index);
    SetItem(item, 1, text);
    // The list's own colour back where a mark goes: the generic list ignores an invalid one.
    const wxColour colour = mark == Mark::kAlreadyThere ? kAlreadyThereColour
                            : mark == Mark::kFails      ? kFailureColour
                                                        : GetTextColour();
    SetItemTextColour(item, colour);
    SetItemData(item, static_cast<long>(mark));
}

CFileList::Mark CFileList::GetMark(unsigned index) const {
    return static_cast<Mark>(GetItemData(static_cast<long>(index)));
}

}  // namespace tavelin
