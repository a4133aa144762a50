/*
 * Draws a virtual report list whose rows are computed from a vector of entries, with an open
 * folder's files as extra rows below it. The native control holds no text: it asks OnGetItemText
 * and OnGetItemAttr by row number, and they look the row up in rows_ and then in entries_. Code
 * that adds, removes, reorders, opens or fills entries takes KeptSelection first, changes
 * entries_, then calls Rebuild. That order matters, because rows_ holds indices into entries_ and
 * is stale between the change and the rebuild. Removals go onto a stack that Undo takes from.
 */
#include "ui/file_list.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <set>
#include <utility>

#include "ui/colours.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

// Percent of the width each column takes at first.
constexpr int kColumnShares[CFileList::kColumns] = {46, 32, 22};
// wxTRANSLATE just marks the titles for the message catalogue; the constructor translates them,
// since these constants exist before a language can be chosen.
const char* const kColumnTitles[CFileList::kColumns] = {
    wxTRANSLATE("File"), wxTRANSLATE("Name of the copy"), wxTRANSLATE("State")};
// What the list leaves around a column's text, in pixels.
constexpr int kTextMargin = 12;
// A folder's files stand under it, indented.
constexpr const char* kFileIndent = "      ";

// Names compared as Explorer and file managers do: "2" before "10".
int Compare(const wxString& a, const wxString& b) { return wxCmpNaturalGeneric(a, b); }

}  // namespace

// The order counts: items_area_ is the hint's parent, and both must be set before
// ShowHintWhenEmpty or the size handler uses them.
CFileList::CFileList(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN) {
    for (int column = 0; column < kColumns; ++column) {
        InsertColumn(column, wxGetTranslation(kColumnTitles[column]));
    }
#ifdef __WXMSW__
    items_area_ = this;
#else
    items_area_ = GetTargetWindow();  // where the generic list draws its items
#endif
    hint_ =
        new wxStaticText(items_area_, wxID_ANY, _("Drop files or folders here, or press \"Add\""));
    hint_->SetForegroundColour(kAlreadyThereColour);
    // An old width of 0 asks for the starting shares instead of scaling widths the columns already
    // have.
    FitColumns(0);
    ShowHintWhenEmpty();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skipping lets the list's own size handling run as well; without it the control would
        // miss the event.
        event.Skip();
        FitColumns(width_);
        ShowHintWhenEmpty();
    });
    items_area_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        ShowTipAt(event.GetPosition());
    });
    Bind(wxEVT_LIST_COL_CLICK,
         [this](wxListEvent& event) { SortBy(static_cast<Column>(event.GetColumn())); });
}

void CFileList::ShowHintWhenEmpty() {
    const bool empty = entries_.empty();
    // Scrolling the items' window moves each child of it, hidden or not, and GTK complains of a
    // hidden one: the hint waits in the list itself, which never scrolls, while it is hidden.
    wxWindow* const home = empty ? items_area_ : this;
    // Hidden before it moves to the list and shown after it moves to the items' window, so it is
    // never visible in the wrong parent.
    if (!empty) hint_->Hide();
    if (hint_->GetParent() != home) hint_->Reparent(home);
    hint_->Show(empty);
    const wxSize room = items_area_->GetClientSize();
    const wxSize size = hint_->GetBestSize();
    // Centred: in an area of 400 by 200, a hint of 240 by 20 goes to 80, 90.
    hint_->SetSize((room.x - size.x) / 2, (room.y - size.y) / 2, size.x, size.y);
}

// The columns keep their shares of the width as the list grows or shrinks.
void CFileList::FitColumns(int old_width) {
    const int width = GetClientSize().x;
    // A window not laid out yet can have no width. Returning leaves width_ alone, so the next real
    // size still scales from the last good one.
    if (width <= 0 || width == old_width) return;
    int given = 0;
    for (int column = 0; column < kColumns; ++column) {
        // Scaling the present width keeps what the user dragged: 100 pixels in a list of 400
        // become 150 in one of 600.
        const int share = old_width > 0 ? GetColumnWidth(column) * width / old_width
                                        : width * kColumnShares[column] / 100;
        // The last column takes what rounding down left over. At a width of 333 the shares are
        // 153, 106 and 73, and the last becomes 333 - 259 = 74.
        const int column_width = column + 1 < kColumns ? share : std::max(share, width - given);
        SetColumnWidth(column, column_width);
        given += column_width;
    }
    width_ = width;
}

std::vector<int> CFileList::ColumnWidths() const {
    std::vector<int> widths;
    for (int column = 0; column < kColumns; ++column) widths.push_back(GetColumnWidth(column));
    return widths;
}

// Widths for another number of columns are ignored whole, and a width below 20 is raised to 20 so
// that the column can still be seen and dragged.
void CFileList::SetColumnWidths(const std::vector<int>& widths) {
    if (widths.size() != kColumns) return;
    for (int column = 0; column < kColumns; ++column) {
        SetColumnWidth(column, std::max(widths[static_cast<std::size_t>(column)], 20));
    }
    // Recorded so that the next resize scales from the width these columns were set at, not from
    // an earlier one.
    width_ = GetClientSize().x;
}

void CFileList::ShowTipAt(const wxPoint& position) {
    int flags = 0;
    const long row = HitTest(position, flags);
    // The pointer moves many times within a row; the tooltip is set again only when the row
    // changes. Rebuild resets tip_row_ because the same number may then mean another row.
    if (row == tip_row_) return;
    tip_row_ = row;
    if (row < 0 || row >= RowCount()) {
        items_area_->UnsetToolTip();
        return;
    }
    const Shown& shown = ShownOf(RowAt(row));
    items_area_->SetToolTip(shown.tip.empty() ? SourceOf(RowAt(row)) : shown.tip);
}

// Selection is kept as entry id and file index, since row numbers and entry indices shift when
// entries are sorted or removed. It reads entries_ through rows_, so it must run before either
// changes.
CFileList::Kept CFileList::KeptSelection() const {
    Kept kept;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (row >= RowCount()) break;
        kept.emplace_back(entries_[RowAt(row).entry].id, RowAt(row).file);
    }
    return kept;
}

// With entry 0 closed and entry 1 open with two files, the rows are entry 0, entry 1, its file 0
// and its file 1. Kept rows that no longer exist, such as files of a folder just closed, match
// nothing and drop out of the selection.
void CFileList::Rebuild(const Kept& kept) {
    rows_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        rows_.push_back({i, std::nullopt});
        if (!entries_[i].open) continue;
        for (std::size_t file = 0; file < entries_[i].files.size(); ++file) {
            rows_.push_back({i, file});
        }
    }
    SetItemCount(RowCount());
    // The control remembers selection by row number, and those numbers now mean other rows, so all
    // of it is cleared (row -1) before the kept rows are selected.
    if (RowCount() > 0) SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    const std::set<std::pair<std::size_t, std::optional<std::size_t>>> wanted(kept.begin(),
                                                                              kept.end());
    long first = -1;
    for (long row = 0; row < RowCount() && !wanted.empty(); ++row) {
        if (!wanted.contains({entries_[RowAt(row).entry].id, RowAt(row).file})) continue;
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (first < 0) first = row;
    }
    // Focus goes to the first kept row, which makes GetSelection answer with that row's entry.
    if (first >= 0) SetItemState(first, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    // A row that has gone or moved takes its tooltip with it.
    tip_row_ = -1;
    items_area_->UnsetToolTip();
    Refresh();
    ShowHintWhenEmpty();
}

void CFileList::Append(const wxString& entry) {
    const Kept kept = KeptSelection();
    Entry added;
    added.source = entry;
    // Ids are not reused, even after a removal, so an entry that Undo brings back cannot share one
    // with a newer entry. The same source added twice gives two separate entries.
    added.id = next_id_++;
    entries_.push_back(std::move(added));
    // The new entry stands last whatever its name, so the list no longer counts as sorted.
    sort_column_.reset();
    ShowSortIndicator(-1);
    Rebuild(kept);
}

void CFileList::Remove(std::vector<std::size_t> entries) {
    // Sorting comes first because unique drops only neighbouring duplicates; an index left in
    // twice would erase the following entry too.
    std::ranges::sort(entries);
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    std::erase_if(entries, [this](std::size_t index) { return index >= entries_.size(); });
    // Leaving here keeps an empty step off the undo stack, so Undo always has something to
    // restore.
    if (entries.empty()) return;
    const Kept kept = KeptSelection();
    std::vector<std::pair<std::size_t, Entry>> removed;
    // From the highest index down, so the lower ones stay right. Removing 1 and 3 from A B C D E
    // takes D at 3, then B at 1.
    for (auto index = entries.rbegin(); index != entries.rend(); ++index) {
        removed.emplace_back(*index, std::move(entries_[*index]));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    // Undo needs ascending places: into A C E, B goes back at 1 and then D at 3, which gives A B C
    // D E.
    std::ranges::reverse(removed);
    removed_.push_back(std::move(removed));
    Rebuild(kept);
}

// Going through Remove makes the whole clearing one step for Undo; clearing an empty list adds
// none.
void CFileList::Clear() {
    std::vector<std::size_t> all(entries_.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    Remove(std::move(all));
}

bool CFileList::Undo() {
    if (removed_.empty()) return false;
    std::vector<std::pair<std::size_t, Entry>> restored = std::move(removed_.back());
    removed_.pop_back();
    Kept kept;
    // In ascending order each entry goes back to the place it had among the others.
    for (auto& [index, entry] : restored) {
        kept.emplace_back(entry.id, std::nullopt);
        const std::size_t at = std::min(index, entries_.size());
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    }
    sort_column_.reset();
    ShowSortIndicator(-1);
    Rebuild(kept);
    // Only the entries were moved out of restored, so the places can still be read. The first is
    // the lowest, and later insertions did not shift it.
    if (!kept.empty()) EnsureVisible(RowOfEntry(restored.front().first));
    return true;
}

std::vector<wxString> CFileList::GetStrings() const {
    std::vector<wxString> entries;
    entries.reserve(entries_.size());
    for (const Entry& entry : entries_) entries.push_back(entry.source);
    return entries;
}

// The focused row need not be selected, for example after a Ctrl+click that deselects it, so its
// state is checked before it is preferred.
int CFileList::GetSelection() const {
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    long row = focused >= 0 && GetItemState(focused, wxLIST_STATE_SELECTED) != 0
                   ? focused
                   : GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || row >= RowCount()) return wxNOT_FOUND;
    return static_cast<int>(RowAt(row).entry);
}

std::vector<std::size_t> CFileList::SelectedEntries() const {
    std::vector<std::size_t> entries;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
         row >= 0 && row < RowCount();
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        // Rows of files inside a folder are passed over, so a selected file does not bring its
        // folder into the result.
        if (!RowAt(row).file) entries.push_back(RowAt(row).entry);
    }
    return entries;
}

std::optional<CFileList::Row> CFileList::SelectedRow() const {
    if (GetSelectedItemCount() != 1) return std::nullopt;
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || row >= RowCount()) return std::nullopt;
    return RowAt(row);
}

void CFileList::SetSelection(int index) {
    SelectNone();
    // Other negative numbers become huge when cast and fail the range check too. The old selection
    // has been cleared by then in either case.
    if (index == wxNOT_FOUND || static_cast<std::size_t>(index) >= entries_.size()) return;
    const long row = RowOfEntry(static_cast<std::size_t>(index));
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

void CFileList::SelectAll() {
    for (long row = 0; row < RowCount(); ++row) {
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

void CFileList::SelectNone() {
    if (RowCount() > 0) SetItemState(-1, 0, wxLIST_STATE_SELECTED);
}

long CFileList::RowOfEntry(std::size_t index) const {
    for (long row = 0; row < RowCount(); ++row) {
        if (RowAt(row).entry == index && !RowAt(row).file) return row;
    }
    return -1;
}

void CFileList::SetTarget(unsigned index, const Shown& shown) {
    Entry& entry = entries_[index];
    // Compared before the assignment below overwrites the old value.
    const bool opens_changed = entry.shown.opens != shown.opens;
    entry.shown = shown;
    // An open entry that can no longer be opened is closed, which drops its files. SetOpen
    // rebuilds and redraws the rows, so the single-row refresh below is not needed.
    if (opens_changed && !shown.opens && entry.open) {
        SetOpen(index, false);
        return;
    }
    const long row = RowOfEntry(index);
    if (row >= 0) RefreshItem(row);
}

// The reference points into entries_ and holds only until the entries or their files change.
const CFileList::Shown& CFileList::ShownOf(const Row& row) const {
    const Entry& entry = entries_[row.entry];
    return row.file ? entry.files[*row.file].shown : entry.shown;
}

wxString CFileList::SourceOf(const Row& row) const {
    const Entry& entry = entries_[row.entry];
    return row.file ? entry.files[*row.file].source : entry.source;
}

// Records the order and shows its arrow without moving entries; SortBy does the moving. With no
// column, -1 takes the arrow away.
void CFileList::SetSorted(std::optional<Column> column, bool ascending) {
    sort_column_ = column;
    sort_ascending_ = ascending;
    ShowSortIndicator(column ? *column : -1, ascending);
}

namespace {

// How two entries compare by a column; by the state, failures after the rest.
int CompareBy(CFileList::Column column, const wxString& source_a, const CFileList::Shown& a,
              const wxString& source_b, const CFileList::Shown& b) {
    switch (column) {
        case CFileList::kSourceColumn:
            return Compare(source_a, source_b);
        case CFileList::kNameColumn:
            return Compare(a.name, b.name);
        default:
            // The enum's order decides: unmarked, then already there, then failing. Entries with
            // the same mark are ordered by their state text.
            return a.mark != b.mark ? static_cast<int>(a.mark) - static_cast<int>(b.mark)
                                    : Compare(a.state, b.state);
    }
}

}  // namespace

void CFileList::SortBy(Column column) {
    const bool ascending = sort_column_ == column ? !sort_ascending_ : true;
    const Kept kept = KeptSelection();
    SetSorted(column, ascending);
    std::ranges::stable_sort(entries_, [&](const Entry& a, const Entry& b) {
        const int order = CompareBy(column, a.source, a.shown, b.source, b.shown);
        // Descending turns the comparison round instead of reversing the result, so with the
        // stable sort equal entries keep their order both ways.
        return ascending ? order < 0 : order > 0;
    });
    Rebuild(kept);
}

void CFileList::SetOpen(unsigned index, bool open) {
    Entry& entry = entries_[index];
    if (entry.open == open || (open && !entry.shown.opens)) return;
    const Kept kept = KeptSelection();
    entry.open = open;
    if (!open) {
        // Dropping the files means a reopened folder shows none until SetFiles brings them again.
        entry.files.clear();
        entry.files_read = false;
    }
    Rebuild(kept);
}

std::vector<std::size_t> CFileList::OpenEntries() const {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].open) open.push_back(i);
    }
    return open;
}

// Tells a folder whose files have not come yet from one that was read and has none.
bool CFileList::FilesRead(unsigned index) const { return entries_[index].files_read; }

void CFileList::SetFiles(const wxString& source, std::vector<TreeFile> files) {
    const Kept kept = KeptSelection();
    bool changed = false;
    for (Entry& entry : entries_) {
        // Matched by source, not index, so the files still find their folder after a sort or
        // removal. A folder closed meanwhile is skipped, and one listed twice gets a copy in each
        // open entry.
        if (!entry.open || entry.source != source) continue;
        entry.files = files;
        entry.files_read = true;
        changed = true;
    }
    if (changed) Rebuild(kept);
}

wxString CFileList::OnGetItemText(long item, long column) const {
    if (item < 0 || item >= RowCount()) return wxString();
    const Row row = RowAt(item);
    const Entry& entry = entries_[row.entry];
    const Shown& shown = ShownOf(row);
    switch (column) {
        case kSourceColumn:
            if (row.file) {
                // The file's path under its listed folder.
                wxString path = entry.files[*row.file].source;
                if (path.StartsWith(entry.source, &path)) path = path.AfterFirst(path[0]);
                return Fitted(path, column, kFileIndent);
            }
            if (!shown.opens) return Fitted(entry.source, column);
            // Triangles every Korean font has (KS X 1001's), on Windows too.
            return Fitted(entry.source, column, entry.open ? "\u25BC " : "\u25B6 ");
        case kNameColumn:
            return Fitted(shown.name, column);
        case kStateColumn:
            return shown.state;
        default:
            return wxString();
    }
}

// A path too long for its column loses its middle, not its end: the file's name stays in view.
wxString CFileList::Fitted(const wxString& text, long column, const char* before) const {
    const wxString lead = wxString::FromUTF8(before);
    wxClientDC dc(items_area_);
    // Measuring in the list's own font makes the widths agree with what is drawn.
    dc.SetFont(GetFont());
    const int room =
        GetColumnWidth(static_cast<int>(column)) - kTextMargin - dc.GetTextExtent(lead).x;
    // With no room at all the text is returned whole, as there is no width to shorten it to.
    if (room <= 0 || dc.GetTextExtent(text).x <= room) return lead + text;
    return lead + wxControl::Ellipsize(text, dc, wxELLIPSIZE_MIDDLE, room);
}

wxColour CFileList::TextColourOf(long row) const {
    const wxItemAttr* attr = OnGetItemAttr(row);
    return attr != nullptr ? attr->GetTextColour() : GetTextColour();
}

wxItemAttr* CFileList::OnGetItemAttr(long item) const {
    if (item < 0 || item >= RowCount()) return nullptr;
    const Mark mark = ShownOf(RowAt(item)).mark;
    if (mark == Mark::kNone) return nullptr;
    // One attribute object serves all rows, so the returned pointer shows this row's colour only
    // until the next call. A null return means the list's ordinary colours.
    attr_.SetTextColour(mark == Mark::kAlreadyThere ? kAlreadyThereColour : kFailureColour);
    return &attr_;
}

}  // namespace tavelin
