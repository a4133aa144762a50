// The log: a list of lines that only grows, shown without a copy per line in the control
// (virtual), so that runs of many thousand files stay quick. Failures stand out in red,
// copies that were there already in grey.
#pragma once

#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "conversion/conversion_log.h"

namespace tavelin {

class CLogList : public wxListCtrl {
  public:
    CLogList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    // Appends lines (CP949) and keeps the newest in view.
    void Append(const std::vector<LogEntry>& entries);
    void Append(const LogEntry& entry) { Append(std::vector<LogEntry>{entry}); }
    void Clear();

    unsigned GetCount() const { return static_cast<unsigned>(lines_.size()); }
    wxString GetString(unsigned line) const { return lines_[line]; }
    LineKind GetKind(unsigned line) const { return kinds_[line]; }
    std::vector<wxString> GetStrings() const { return lines_; }

    // The selected lines to the clipboard, a line each.
    void CopySelected() const;

  private:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;
    void WidenFor(const wxString& line);

    std::vector<wxString> lines_;
    std::vector<LineKind> kinds_;
    mutable wxItemAttr failure_;
    mutable wxItemAttr already_there_;
    int widest_ = 0;  // the column's width: the widest line so far
};

}  // namespace tavelin
