/*
 * Lets the user edit a list of Korean texts and their spellings in a two-column grid, and import
 * or export it as a file. The grid is the working copy: AddEntries puts entries into it, and
 * ReadRows checks the rows and takes them out again, for OnOk and Export alike. Import changes
 * only the grid, so m_entries takes on edits only when OK finds each row usable. Messages and file
 * choices go through the m_tell and m_choose_file functions set in the constructor.
 */
#include "ui/dictionary_dlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cerrno>

#include "conversion/target_names.h"
#include "os/file_io.h"
#include "os/system_error.h"
#include "settings/dictionary_file.h"
#include "ui/wx_text.h"

namespace tavelin {
namespace {

constexpr int kKoreanColumn = 0;
constexpr int kRomanColumn = 1;
constexpr int kColumnWidth = 180;  // pixels at 96 DPI
constexpr int kVisibleRows = 12;
constexpr const char* kFilePattern = "*.txt";

// Takes its text by value, as Trim changes the string in place; true trims the right end, false
// the left.
wxString Trimmed(wxString text) { return text.Trim(true).Trim(false); }

}  // namespace

CDictionaryDlg::CDictionaryDlg(wxWindow* parent, const FixedSpellings& entries)
    : wxDialog(parent, wxID_ANY, _("Dictionary"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_tell([](wxWindow* owner, const wxString& message) {
          wxMessageBox(message, _("Dictionary"), wxOK | wxICON_WARNING, owner);
      }),
      m_choose_file([](wxWindow* owner, bool save) -> std::optional<wxString> {
          // The pattern string alternates a description and its wildcard, split by "|": first
          // *.txt, then all files. Saving asks before it overwrites a file, and opening takes only
          // one that exists.
          wxFileDialog dialog(
              owner, save ? _("Save the dictionary as") : _("Take entries from"), wxString(),
              wxString(),
              _("Dictionary files") + " (" + kFilePattern + ")|" + kFilePattern + "|" +
                  _("All files") + "|*",
              save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
          if (dialog.ShowModal() != wxID_OK) return std::nullopt;
          return dialog.GetPath();
      }) {
    auto* help = new wxStaticText(
        this, wxID_ANY,
        _("Your own spellings: a Korean text that stands as a whole word is written so in every "
          "name and tag text, before anything else. E.g. 아이유 becomes IU."));
    m_grid = new wxGrid(this, wxID_ANY);
    m_grid->CreateGrid(0, 2);
    m_grid->SetColLabelValue(kKoreanColumn, _("Korean"));
    m_grid->SetColLabelValue(kRomanColumn, _("Spelling"));
    m_grid->SetColSize(kKoreanColumn, FromDIP(kColumnWidth));
    m_grid->SetColSize(kRomanColumn, FromDIP(kColumnWidth));
    m_grid->HideRowLabels();
    // Room for twelve rows and, as the one more, the column labels. The width is 2 * 180 + 20 =
    // 380 pixels at 96 DPI, the 20 being spare beside the two columns.
    m_grid->SetMinSize(
        wxSize(FromDIP(2 * kColumnWidth + 20), m_grid->GetDefaultRowSize() * (kVisibleRows + 1)));
    // Comes after CreateGrid, since AddEntries appends rows to a grid that must already have both
    // columns.
    AddEntries(entries);

    auto* add = new wxButton(this, wxID_ADD, _("Add"));
    auto* remove = new wxButton(this, wxID_REMOVE, _("Remove"));
    auto* import = new wxButton(this, wxID_OPEN, _("Import..."));
    auto* export_ = new wxButton(this, wxID_SAVEAS, _("Export..."));
    auto* rows = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {add, remove, import, export_}) {
        rows->Add(button, 0, wxRIGHT, FromDIP(6));
    }
    wxStdDialogButtonSizer* closing = new wxStdDialogButtonSizer();
    closing->AddButton(new wxButton(this, wxID_OK, _("OK")));
    closing->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    closing->Realize();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int margin = FromDIP(8);
    // Wrapped before SetSizerAndFit measures the controls; otherwise the help text's full length
    // on one line would set the dialog's width.
    help->Wrap(FromDIP(2 * kColumnWidth + 20));
    sizer->Add(help, 0, wxALL, margin);
    sizer->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT, margin);
    sizer->Add(rows, 0, wxALL, margin);
    sizer->Add(closing, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);
    SetSizerAndFit(sizer);

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_grid->AppendRows(1);
        const int row = m_grid->GetNumberRows() - 1;
        m_grid->GoToCell(row, kKoreanColumn);
        m_grid->SetFocus();
    });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxArrayInt selected = m_grid->GetSelectedRows();
        // With no whole row selected, the row of the cell cursor is removed; in a grid without
        // rows the cursor row is -1 and nothing happens.
        if (selected.empty() && m_grid->GetGridCursorRow() >= 0) {
            selected.Add(m_grid->GetGridCursorRow());
        }
        // Deleting a row moves those below it up. Of rows 1 and 3, removing 3 first leaves 1 in
        // place, while removing 1 first would turn the old row 3 into row 2.
        selected.Sort([](int* a, int* b) { return *b - *a; });  // from the last
        for (const int row : selected) m_grid->DeleteRows(row);
    });
    import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Import();
});
export_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Export(); });
// Takes the place of wxDialog's own handling of OK, which would close the dialog even when
// ReadRows refuses a row. Cancel keeps the standard handling.
Bind(wxEVT_BUTTON, &CDictionaryDlg::OnOk, this, wxID_OK);
}  // namespace tavelin

void CDictionaryDlg::AddEntries(const FixedSpellings& entries) {
    for (const FixedSpelling& entry : entries) {
        m_grid->AppendRows(1);
        const int row = m_grid->GetNumberRows() - 1;
        m_grid->SetCellValue(row, kKoreanColumn, wxString::FromUTF8(entry.korean));
        m_grid->SetCellValue(row, kRomanColumn, wxString::FromUTF8(entry.roman));
    }
}

// Gives the rows in grid order, trimmed and as UTF-8. At the first row it cannot use it moves the
// cursor to the cell at fault, tells the user and returns nullopt, so a caller need only stop.
std::optional<FixedSpellings> CDictionaryDlg::ReadRows() {
    // Text still being typed sits in the cell's editor, not in the grid's table, and GetCellValue
    // would miss it.
    if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
    FixedSpellings entries;
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        const wxString korean = Trimmed(m_grid->GetCellValue(row, kKoreanColumn));
        const wxString roman = Trimmed(m_grid->GetCellValue(row, kRomanColumn));
        // A wholly blank row, such as one added and never filled, is passed over without a
        // message.
        if (korean.empty() && roman.empty()) continue;
        if (korean.empty() || roman.empty()) {
            m_grid->GoToCell(row, korean.empty() ? kKoreanColumn : kRomanColumn);
            m_tell(this, _("Each row needs a Korean text and its spelling; fill in the empty "
                           "cell or remove the row."));
            return std::nullopt;
        }
        // A spelling goes into the copies' names too.
        if (const std::optional<char16_t> c = UnusableInNames(WxToUtf16(roman), false)) {
            m_grid->GoToCell(row, kRomanColumn);
            m_tell(this, wxString::Format(_("The spelling \"%s\" holds a character no file name "
                                            "can hold (\"%s\"). Mend it or remove the row."),
                                          roman, wxString(wxUniChar(*c))));
            return std::nullopt;
        }
        entries.push_back({korean.utf8_string(), roman.utf8_string()});
    }
    return entries;
}

void CDictionaryDlg::OnOk(wxCommandEvent&) {
    std::optional<FixedSpellings> entries = ReadRows();
    if (!entries) return;
    // Reached only with a full set of checked rows, so a refused OK leaves the earlier m_entries
    // as they were.
    m_entries = std::move(*entries);
    EndModal(wxID_OK);
}

// Merges a file into the grid. If the grid has 아이유 as Aiyu and the file has it as IU, that row's
// spelling becomes IU; a text not yet listed gets a new row at the end. Nothing is final until OK.
void CDictionaryDlg::Import() {
    const std::optional<wxString> path = m_choose_file(this, false);
    if (!path) return;
    const Result<DictionaryFile> file = ReadDictionary(WxToCp949(*path));
    if (!file) {
        m_tell(this, wxString::Format(_("%s cannot be read (%s)."), *path,
                                      Cp949TextToWx(SystemErrorText(file.error().code))));
        return;
    }
    // An entry of a text listed already gives it its spelling.
    FixedSpellings added;
    for (const FixedSpelling& entry : file->entries) {
        bool listed = false;
        for (int row = 0; row < m_grid->GetNumberRows() && !listed; ++row) {
            // Trimmed as in ReadRows, so that a cell with stray spaces around its text still
            // matches the file's entry.
            if (Trimmed(m_grid->GetCellValue(row, kKoreanColumn)).utf8_string() == entry.korean) {
                m_grid->SetCellValue(row, kRomanColumn, wxString::FromUTF8(entry.roman));
                listed = true;
            }
        }
        if (!listed) added.push_back(entry);
    }
    AddEntries(added);
    // Bad lines do not stop the import: the good entries are in the grid by now, and one message
    // gives the count and the first line's number.
    if (!file->bad_lines.empty()) {
        m_tell(this, wxString::Format(_("Lines that hold no Korean text, tab and spelling were "
                                        "left out: %zu (of %s; the first is line %zu)."),
                                      file->bad_lines.size(), *path, file->bad_lines.front()));
    }
}

void CDictionaryDlg::Export() {
    // Rows are checked before a file is asked for, so the user does not choose a name in vain.
    // What is written is the grid as it stands, whether or not OK follows.
    const std::optional<FixedSpellings> entries = ReadRows();
    if (!entries) return;
    const std::optional<wxString> path = m_choose_file(this, true);
    if (!path) return;
    if (!ReplaceFile(WxToCp949(*path), DictionaryText(*entries))) {
        m_tell(this, wxString::Format(_("%s cannot be written (%s)."), *path,
                                      Cp949TextToWx(SystemErrorText(errno))));
    }
}

}  // namespace tavelin
