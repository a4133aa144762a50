/*
 * Keeps the log's text and kinds in two parallel vectors, from which the virtual control asks for
 * a row when it draws it. Append fills both before it announces the new count, because the control
 * may ask for any row below that count.
 */
#include "ui/log_list.h"

#include <algorithm>

#include "ui/colours.h"
#include "ui/wx_text.h"

namespace tavelin {

CLogList::CLogList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN) {
    InsertColumn(0, wxString());
    failure_.SetTextColour(kFailureColour);
    already_there_.SetTextColour(kAlreadyThereColour);
}

void CLogList::Append(const std::vector<LogEntry>& entries) {
    // An empty batch must not scroll the view, and in an empty log the last index would be -1.
    if (entries.empty()) return;
    for (const LogEntry& entry : entries) {
        lines_.push_back(Cp949TextToWx(entry.line));
        kinds_.push_back(entry.kind);
        WidenFor(lines_.back());
    }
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
    // Four characters are added as a margin: 20 characters at 8 pixels each give 192.
    const int width = static_cast<int>(line.length() + 4) * GetCharWidth();
    // The column only widens, and Clear keeps the width reached.
    if (width <= widest_) return;
    widest_ = width;
    SetColumnWidth(0, std::max(widest_, GetClientSize().x));
}

wxString CLogList::OnGetItemText(long item, long) const {
    return lines_[static_cast<std::size_t>(item)];
}

wxItemAttr* CLogList::OnGetItemAttr(long item) const {
    switch (kinds_[static_cast<std::size_t>(item)]) {
        case LineKind::kFailure:
            return &failure_;
        case LineKind::kAlreadyThere:
            return &already_there_;
        case LineKind::kStep:
            break;
    }
    // A null attribute draws the row in the control's default look.
    return nullptr;
}

}  // namespace tavelin
