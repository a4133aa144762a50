// The file list: a table of each listed file or folder, the name its copy will get and what a
// run will do with it. A folder can be opened in place to show the files of its tree. The
// order of the entries is the run's order; sorting by a column reorders them.
#pragma once

#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavelin {

class CFileList : public wxListCtrl {
  public:
    enum Column { kSourceColumn, kNameColumn, kStateColumn, kColumns };

    // How a row is shown: as any other, greyed where its copy is there already, red where it
    // cannot be read, no copy can have its name or the last run failed on it.
    enum class Mark { kNone, kAlreadyThere, kFails };

    // What the list shows beside a source.
    struct Shown {
        wxString name;   // the copy's name; of a folder's file, its path under the output folder
        wxString state;  // what a run will do with it, in a few words
        Mark mark = Mark::kNone;
        wxString tip;        // the whole of it, for the tooltip
        std::string folder;  // CP949: the folder its copy goes into, or is
        bool opens = false;  // a listed folder, whose files can be shown under it
    };
    // A file of an opened folder's tree.
    struct TreeFile {
        wxString source;  // the whole path
        Shown shown;
    };
    // What a row stands for: a listed entry, or one file of an opened folder's tree.
    struct Row {
        std::size_t entry = 0;
        std::optional<std::size_t> file;
    };

    CFileList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    void Append(const wxString& entry);
    // Removes entries (indices of the list); Undo puts the last entries removed back.
    void Remove(std::vector<std::size_t> entries);
    void Delete(unsigned index) { Remove({index}); }
    void Clear();
    // False when nothing removed is left to put back.
    bool Undo();
    bool CanUndo() const { return !removed_.empty(); }

    unsigned GetCount() const { return static_cast<unsigned>(entries_.size()); }
    wxString GetString(unsigned index) const { return entries_[index].source; }
    std::vector<wxString> GetStrings() const;

    // The entry of the focused selected row, else of the first selected one; wxNOT_FOUND
    // when none is selected. A folder's file stands for its folder.
    int GetSelection() const;
    // The entries whose own rows are selected, in the list's order.
    std::vector<std::size_t> SelectedEntries() const;
    // The selected row, when exactly one is.
    std::optional<Row> SelectedRow() const;
    // Selects that entry's row alone (none for wxNOT_FOUND), and brings it into view.
    void SetSelection(int index);
    void SelectAll();
    void SelectNone();

    void SetTarget(unsigned index, const Shown& shown);
    wxString GetTarget(unsigned index) const { return entries_[index].shown.name; }
    wxString GetState(unsigned index) const { return entries_[index].shown.state; }
    Mark GetMark(unsigned index) const { return entries_[index].shown.mark; }
    const Shown& ShownOf(const Row& row) const;
    // The colour a row's text is drawn in.
    wxColour TextColourOf(long row) const;
    wxString SourceOf(const Row& row) const;

    // Reorders the entries by a column (names compared as people read numbers in them);
    // the same column again reverses the order. Adding entries ends the sorted order. An open
    // folder's files keep the order the run copies them in.
    void SortBy(Column column);
    std::optional<Column> SortColumn() const { return sort_column_; }
    bool SortAscending() const { return sort_ascending_; }
    void SetSorted(std::optional<Column> column, bool ascending);

    bool IsFolder(unsigned index) const { return entries_[index].shown.opens; }
    bool IsOpen(unsigned index) const { return entries_[index].open; }
    // Its files have come since it was opened.
    bool FilesRead(unsigned index) const;
    // Shows or hides a folder's files under it; they come with SetFiles.
    void SetOpen(unsigned index, bool open);
    // The listed folders that are open.
    std::vector<std::size_t> OpenEntries() const;
    // The files of every open entry listed as source, in the run's order.
    void SetFiles(const wxString& source, std::vector<TreeFile> files);

    Row RowAt(long row) const { return rows_[static_cast<std::size_t>(row)]; }
    long RowCount() const { return static_cast<long>(rows_.size()); }
    long RowOfEntry(std::size_t index) const;

    // The columns' widths, as the user left them.
    std::vector<int> ColumnWidths() const;
    void SetColumnWidths(const std::vector<int>& widths);

    // Where the rows are drawn, and their tooltips shown.
    wxWindow& ItemsArea() const { return *items_area_; }

    // The hint an empty list shows in its middle.
    const wxStaticText& Hint() const { return *hint_; }

  private:
    struct Entry {
        std::size_t id = 0;  // the entry's own, whatever its place
        wxString source;
        Shown shown;
        bool open = false;
        bool files_read = false;
        std::vector<TreeFile> files;
    };

    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;
    // The selected rows, by the entries' ids, to be selected again after a change.
    using Kept = std::vector<std::pair<std::size_t, std::optional<std::size_t>>>;
    Kept KeptSelection() const;
    // The rows anew from the entries, with the kept rows selected.
    void Rebuild(const Kept& kept);
    void ShowHintWhenEmpty();
    void FitColumns(int old_width);
    void ShowTipAt(const wxPoint& position);
    // text as a column shows it, after before (UTF-8).
    wxString Fitted(const wxString& text, long column, const char* before = "") const;

    std::vector<Entry> entries_;
    std::size_t next_id_ = 0;
    std::vector<Row> rows_;
    // Each removal's entries with the places they had, the last removal last.
    std::vector<std::vector<std::pair<std::size_t, Entry>>> removed_;
    std::optional<Column> sort_column_;
    bool sort_ascending_ = true;
    int width_ = 0;  // the width the columns were last fitted to
    long tip_row_ = -1;
    mutable wxItemAttr attr_;
    wxWindow* items_area_;  // where the hint shows
    wxStaticText* hint_;
};

}  // namespace tavelin
