// The options window: the five switches and the 68 table entries in a property grid, with
// the program's information and credits. It edits its own copy of the options.
#pragma once

#include <wx/dialog.h>

#include <span>

#include "engine/jamo_tables.h"
#include "settings/options.h"
#include "ui/option_tree.h"

namespace tavelin {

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

    COptions m_options;
    COptionTree m_tree;

  private:
    void OnInit(wxInitDialogEvent& event);
    void AddSwitchRows(COptionTreeItem* parent);
    void AddInformationRows();
    void AddLinkRows(std::span<const LinkRow> rows, COptionTreeItem* parent);

    wxRect m_gridRect;
};

}  // namespace tavelin
