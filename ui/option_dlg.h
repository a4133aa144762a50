// The options window: the five switches and the 68 table entries in a property grid, with
// the program's information and credits. It edits its own copy of the options.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <map>
#include <optional>
#include <span>

#include "romanize/jamo_tables.h"
#include "settings/options.h"
#include "ui/option_tree.h"

namespace tavelin {

class CDictionaryDlg;

struct LinkRow;

class COptionDlg : public wxDialog {
  public:
    explicit COptionDlg(wxWindow* parent);

    // Builds the grid from m_options; runs when the window is shown.
    bool OnInitDialog();

    // Reads the grid back into m_options (when the grid exists) and closes with OK.
    void OnOkClicked(wxCommandEvent& event);
    void ReadRows();

    template <std::size_t N>
    static void AddTableRows(int table, const std::array<std::u16string_view, N>& labels,
                             const std::array<std::u16string, N>& values, COptionTree& grid,
                             COptionTreeItem* parent);
    template <std::size_t N>
    static void ReadTableRows(int table, std::array<std::u16string, N>& values,
                              const COptionTree& grid);

    // Puts the built-in tables back into the grid (the 기본값 button); the switches stay.
    void RestoreDefaultTables();
    // The surname rows spelled as given, by their places.
    void SetSurnameRows(const FixedSpellings& surnames);
    void AddSurnameRows(COptionTreeItem* parent);
    void ReadSurnameRows();

    COptions m_options;
    COptionTree m_tree;
    // Tells the user why OK did not close the window (a table entry no name can hold).
    std::function<void(wxWindow* owner, const wxString& message)> m_tell;
    // Given the dictionary's window before it is shown (a test drives it so).
    std::function<void(CDictionaryDlg& dictionary)> m_edit_dictionary;

  private:
    void OnInit(wxInitDialogEvent& event);
    void OnSize(wxSizeEvent& event);
    // The grid takes what the window grows by; the buttons under it move down, the right-hand
    // one to the right.
    void PlaceControls();
    // Widens the window where its rows' labels and values, in the language shown, need more
    // room than the template gives, and puts the splitter where the labels fit.
    void FitToTexts();
    void FitToScreen();
    // The selected row's help in the description pane, wrapped to its width.
    void ShowDescription();
    // The first table entry of options that no copy's name could hold, as a message, with
    // its row selected; nothing when every entry is usable.
    std::optional<wxString> RefusedEntry(const COptions& options);
    // The same of a surname's spelling: empty, or with a character no name can hold.
    std::optional<wxString> RefusedSurname(const COptions& options, bool windows_names);
    void AddSwitchRows(COptionTreeItem* parent);
    void AddInformationRows();
    void AddLinkRows(std::span<const LinkRow> rows, COptionTreeItem* parent);

    wxRect m_gridRect;
    wxSize m_sizeInitial;  // the client size the template gives, the smallest allowed
    std::map<wxWindow*, wxRect> m_rectsInitial;
};

}  // namespace tavelin
