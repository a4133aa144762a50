/*
 * Keeps the log's lines as text with a kind beside each, and lets a virtual list control ask for
 * the ones it draws. Append and Clear change lines_ and kinds_ together, so that one index serves
 * both, and then tell the control the new count.
 */
#include "ui/log_list.h"

#include <wx/clipbrd.h>

#include <algorithm>

#include "ui/colours.h"
#include "ui/wx_text.h"

namespace tavelin {

CLogList::CLogList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxBORDER_SUNKEN) {
    InsertColumn(0, wxString());
    failure_.SetTextColour(kFailureColour);
    already_there_.SetTextColour(kAlreadyThereColour);
    // The log's lines go elsewhere as text: Ctrl+A selects them all, Ctrl+C copies those
    // selected, a line each.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'A') {
            for (long line = 0; line < GetItemCount(); ++line) {
                SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            }
        } else if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'C') {
            CopySelected();
        } else {
            event.Skip();
        }
    });
}

void CLogList::CopySelected() const {
    wxString text;
    // Starting from -1 makes the search begin with the first line; it ends when no further
    // selected line gives -1.
    for (long line = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); line >= 0;
         line = GetNextItem(line, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        text += lines_[static_cast<std::size_t>(line)] + "\n";
    }
    if (text.empty() || !wxTheClipboard->Open()) return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void CLogList::Append(const std::vector<LogEntry>& entries) {
    if (entries.empty()) return;
    for (const LogEntry& entry : entries) {
        lines_.push_back(Cp949TextToWx(entry.line));
        kinds_.push_back(entry.kind);
        WidenFor(lines_.back());
    }
    // The count is raised only after both vectors have grown, since the control may ask for any
    // line below it.
    SetItemCount(static_cast<long>(lines_.size()));
    EnsureVisible(static_cast<long>(lines_.size()) - 1);
}

void CLogList::Clear() {
    lines_.clear();
    kinds_.clear();
    SetItemCount(0);
}

// A line's width from its length: measuring each line would cost more than the log's
// whole drawing.
void CLogList::WidenFor(const wxString& line) {
    // Hangul and Hanja take about two of the average character's width.
    std::size_t columns = 4;
    // U+1100 is where the Hangul jamo begin. "가a" counts 4 + 2 + 1 = 7 columns, the 4 being spare
    // room.
    for (const wxUniChar c : line) columns += c.GetValue() >= 0x1100 ? 2 : 1;
    const int width = static_cast<int>(columns) * GetCharWidth();
    if (width <= widest_) return;
    widest_ = width;
    // Short lines still get a column as wide as the window.
    SetColumnWidth(0, std::max(widest_, GetClientSize().x));
}

wxString CLogList::OnGetItemText(long item, long) const {
    return lines_[static_cast<std::size_t>(item)];
}

wxItemAttr* CLogList::OnGetItemAttr(long item) const {
    switch (kinds_[static_cast<std::size_t>(item)]) {
        case LineKind::kFailure:
            // The control does not take ownership of the attribute, so a member's address can be
            // returned.
            return &failure_;
        case LineKind::kAlreadyThere:
            return &already_there_;
        case LineKind::kStep:
            break;
    }
    return nullptr;
}

}  // namespace tavelin
