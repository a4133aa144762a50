// The user's dictionary, edited as a table of a Korean text and its spelling a row, and taken
// from or written to a dictionary file.
#pragma once

#include <wx/dialog.h>
#include <wx/grid.h>

#include <functional>
#include <optional>

#include "romanize/names.h"

namespace tavelin {

class CDictionaryDlg : public wxDialog {
  public:
    CDictionaryDlg(wxWindow* parent, const FixedSpellings& entries);

    // The rows as entries, after OK: the empty ones left out.
    const FixedSpellings& entries() const { return m_entries; }

    // How the window tells the user something; a message box unless a test replaces it.
    std::function<void(wxWindow* owner, const wxString& message)> m_tell;
    // Which file to take entries from, or to write them to; nothing when none was chosen. A
    // file dialog unless a test replaces it.
    std::function<std::optional<wxString>(wxWindow* owner, bool save)> m_choose_file;

    wxGrid* m_grid = nullptr;

    // The rows that hold entries, added after the last row.
    void AddEntries(const FixedSpellings& entries);
    // Takes entries from a file: a text listed already gets the file's spelling, the others
    // come after the rows.
    void Import();
    // Writes the rows to a file.
    void Export();

  private:
    // The rows as entries; nothing, with the row selected and a message, where a row has one
    // side only.
    std::optional<FixedSpellings> ReadRows();
    void OnOk(wxCommandEvent& event);

    FixedSpellings m_entries;
};

}  // namespace tavelin
