// The file list: each listed file or folder, and beside it the name its copy will get.
#pragma once

#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <vector>

namespace tavelin {

class CFileList : public wxListCtrl {
  public:
    CFileList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    void Append(const wxString& entry);
    void Delete(unsigned index);
    void Clear();
    unsigned GetCount() const { return static_cast<unsigned>(GetItemCount()); }
    wxString GetString(unsigned index) const { return GetItemText(static_cast<long>(index)); }
    std::vector<wxString> GetStrings() const;

    // The selected entry, or wxNOT_FOUND.
    int GetSelection() const;
    void SetSelection(int index);

    // How an entry is shown: as any other, greyed where its copy is there already, red where
    // it cannot be read or no copy can have its name.
    enum class Mark { kNone, kAlreadyThere, kFails };

    // The copy's name in the second column, and the entry's mark.
    void SetTarget(unsigned index, const wxString& text, Mark mark);
    wxString GetTarget(unsigned index) const { return GetItemText(static_cast<long>(index), 1); }
    Mark GetMark(unsigned index) const;

    // The hint an empty list shows in its middle.
    const wxStaticText& Hint() const { return *hint_; }

  private:
    void FitColumns();
    void ShowHintWhenEmpty();

    wxWindow* items_area_;  // where the hint shows
    wxStaticText* hint_;
};

}  // namespace tavelin
