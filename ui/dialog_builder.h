// Builds a wxDialog's controls from a dialog template, at the template's places in dialog
// units and in its tab order.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <map>
#include <span>

#include "res/dialog_template.h"

namespace tavelin {

// The window id for a template id: the dialog's OK and Cancel become wxID_OK and wxID_CANCEL.
int WindowId(int template_id);

// Makes a control of kind kCustom: parent, window id, place and size in pixels.
using CustomControl = std::function<wxWindow*(wxWindow*, int, const wxPoint&, const wxSize&)>;

// Sizes the dialog to the template and creates its controls; returns them by template id.
// A placeholder is not created; its rectangle is returned through placeholder. A custom
// control is made by the function given for its id.
std::map<int, wxWindow*> BuildDialog(wxDialog& dialog, const res::DialogTemplate& dialog_template,
                                     std::span<const res::ControlTemplate> controls,
                                     wxRect* placeholder = nullptr,
                                     const std::map<int, CustomControl>& custom = {});

}  // namespace tavelin
