/*
 * Turns a dialog template into live wx controls, all children of the dialog. Places and sizes go
 * from dialog units to pixels through the dialog itself, since the unit depends on its font.
 * Controls are created in the template's order, which gives the tab order, and are handed back
 * under their template ids, not the ids that WindowId makes.
 */
#include "ui/dialog_builder.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "res/templates.h"
#include "ui/wx_text.h"

namespace tavelin {

// Ids other than OK, Cancel and -1 pass unchanged, so a handler can bind to the template's own
// number.
int WindowId(int template_id) {
    switch (template_id) {
        case res::IDOK:
            return wxID_OK;
        case res::IDCANCEL:
            return wxID_CANCEL;
        case -1:
            return wxID_ANY;
        default:
            return template_id;
    }
}

std::map<int, wxWindow*> BuildDialog(wxDialog& dialog, const res::DialogTemplate& dialog_template,
                                     std::span<const res::ControlTemplate> controls,
                                     wxRect* placeholder,
                                     const std::map<int, CustomControl>& custom) {
    dialog.SetTitle(Translated(dialog_template.caption));
    dialog.SetClientSize(
        dialog.ConvertDialogToPixels(wxSize(dialog_template.width, dialog_template.height)));

    std::map<int, wxWindow*> windows;
    for (const res::ControlTemplate& c : controls) {
        const wxPoint pos = dialog.ConvertDialogToPixels(wxPoint(c.x, c.y));
        const wxSize size = dialog.ConvertDialogToPixels(wxSize(c.width, c.height));
        const wxString text = Translated(c.text);
        const int id = WindowId(c.id);
        wxWindow* window = nullptr;
        switch (c.kind) {
            case res::ControlKind::kDefaultButton: {
                auto* button = new wxButton(&dialog, id, text, pos, size);
                button->SetDefault();
                window = button;
                break;
            }
            case res::ControlKind::kButton:
                window = new wxButton(&dialog, id, text, pos, size);
                break;
            case res::ControlKind::kStatic:
                window = new wxStaticText(&dialog, id, text, pos, size);
                break;
            case res::ControlKind::kList:
                window =
                    new wxListBox(&dialog, id, pos, size, 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
                break;
            case res::ControlKind::kEdit:
                // With wxTE_PROCESS_ENTER, Enter in the field sends wxEVT_TEXT_ENTER rather than
                // pressing the default button.
                window = new wxTextCtrl(&dialog, id, text, pos, size, wxTE_PROCESS_ENTER);
                break;
            case res::ControlKind::kPlaceholder:
                if (placeholder != nullptr) *placeholder = wxRect(pos, size);
                // Goes on with the for loop, not just out of the switch: a placeholder has no
                // window and so no entry in the map.
                continue;
            case res::ControlKind::kCustom:
                // at() throws std::out_of_range when custom has no function for this id.
                window = custom.at(c.id)(&dialog, id, pos, size);
                break;
        }
        // Controls that share an id, such as -1, share one entry, and the last one made keeps it.
        windows[c.id] = window;
    }
    return windows;
}

}  // namespace tavelin
