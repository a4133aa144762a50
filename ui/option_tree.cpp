/*
 * Puts typed rows over a wxPropertyGridManager: a row's constructor picks the grid property that
 * suits its kind, and its setters and getters work directly on that property. Create has to run
 * first, because inserting, selecting and sizing all go through manager_. InsertItem then gives
 * the property to the grid and keeps the item in items_, which is searched whenever an id or a
 * grid property has to be turned back into a row. The mouse and key handlers find the row this way
 * and hand links to ActivateItem. Label width and focus are also stored, so they can be applied
 * again after the first layout.
 */
#include "ui/option_tree.h"

#include <wx/propgrid/editors.h>
#include <wx/propgrid/props.h>
#include <wx/utils.h>

#include "ui/wx_text.h"

namespace tavelin {
namespace {

// The value column of a link: drawn, with no control over it (the grid's read-only text box
// would take the click that opens the link).
class NoControlEditor : public wxPGEditor {
  public:
    wxString GetName() const override { return "TavelinNoControl"; }
    // With no window over the cell, a click on the value reaches the grid's own mouse handlers and
    // so OnMouseUp. The remaining overrides have no control to fill or read, so they report that
    // nothing was handled or changed.
    wxPGWindowList CreateControls(wxPropertyGrid*, wxPGProperty*, const wxPoint&,
                                  const wxSize&) const override {
        return wxPGWindowList(nullptr);
    }
    void UpdateControl(wxPGProperty*, wxWindow*) const override {}
    bool OnEvent(wxPropertyGrid*, wxPGProperty*, wxWindow*, wxEvent&) const override {
        return false;
    }
    bool GetValueFromControl(wxVariant&, wxPGProperty*, wxWindow*) const override { return false; }
};

wxPGEditor* NoControl() {
    // Registered on first use and shared by all link rows. The property grid library owns a
    // registered editor and frees it at shutdown, so it must not be deleted here.
    static wxPGEditor* const editor = wxPropertyGrid::RegisterEditorClass(new NoControlEditor);
    return editor;
}

}  // namespace

COptionTreeItem::COptionTreeItem() : COptionTreeItem(new wxPropertyCategory()) {}

COptionTreeItem::COptionTreeItem(wxPGProperty* property) : property_(property) {}

void COptionTreeItem::SetLabelText(const wxString& label) { property_->SetLabel(label); }
wxString COptionTreeItem::GetLabelText() const { return property_->GetLabel(); }
void COptionTreeItem::SetInfoText(const wxString& info) { property_->SetHelpString(info); }
wxString COptionTreeItem::GetInfoText() const { return property_->GetHelpString(); }
bool COptionTreeItem::IsExpanded() const { return property_->IsExpanded(); }

COptionTreeItemCheckBox::COptionTreeItemCheckBox()
    : COptionTreeItem(new wxBoolProperty(wxString(), wxPG_LABEL, false)) {}

bool COptionTreeItemCheckBox::CreateCheckBoxItem(bool checked, long /*options*/) {
    // Without this attribute a wxBoolProperty is edited as a drop-down of two words instead of a
    // box.
    GetProperty()->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    SetCheck(checked);
    return true;
}

void COptionTreeItemCheckBox::SetCheckText(const wxString&, const wxString&) {
    // The value column shows the box alone: state texts are never drawn.
}

void COptionTreeItemCheckBox::SetCheck(bool checked) { GetProperty()->SetValue(checked); }
bool COptionTreeItemCheckBox::GetCheck() const { return GetProperty()->GetValue().GetBool(); }

COptionTreeItemEdit::COptionTreeItemEdit() : COptionTreeItem(new wxStringProperty()) {}

bool COptionTreeItemEdit::CreateEditItem(long, long) { return true; }
// The grid holds wide text and the callers CP949, so the text is converted on the way in here and
// on the way out in GetEditText.
void COptionTreeItemEdit::SetEditText(const std::string& cp949) {
    GetProperty()->SetValue(Cp949ToWx(cp949));
}
std::string COptionTreeItemEdit::GetEditText() const {
    return WxToCp949(GetProperty()->GetValueAsString());
}

COptionTreeItemChoice::COptionTreeItemChoice() : COptionTreeItem(new wxEnumProperty()) {}

void COptionTreeItemChoice::SetChoices(const wxArrayString& labels) {
    wxPGChoices choices;
    // Each choice's value is its index, not a number picked by the library. With three labels the
    // values are 0, 1 and 2, so SetChoice(2) shows the third label and GetChoice gives 2 back for
    // it. Reordering the labels therefore changes what a stored index means.
    for (std::size_t i = 0; i < labels.size(); ++i) choices.Add(labels[i], static_cast<int>(i));
    GetProperty()->SetChoices(choices);
}
void COptionTreeItemChoice::SetChoice(int index) { GetProperty()->SetValue(index); }
int COptionTreeItemChoice::GetChoice() const {
    return static_cast<int>(GetProperty()->GetValue().GetLong());
}

COptionTreeItemStatic::COptionTreeItemStatic() : COptionTreeItem(new wxStringProperty()) {}

void COptionTreeItemStatic::SetStaticText(const wxString& text) { GetProperty()->SetValue(text); }
bool COptionTreeItemStatic::CreateStaticItem(long) {
    // Read-only keeps the user from editing the value; SetStaticText can still change it from
    // code.
    GetProperty()->ChangeFlag(wxPG_PROP_READONLY, true);
    return true;
}

COptionTreeItemHyperLink::COptionTreeItemHyperLink() : COptionTreeItem(new wxStringProperty()) {}

bool COptionTreeItemHyperLink::CreateHyperlinkItem(long, const wxString& target,
                                                   const wxColour& normal, const wxColour& hover,
                                                   const wxColour&) {
    // The target and both colours are stored before SetHover(false) below, which reads normal_ to
    // give the link its resting colour. The visited colour is accepted but not used, so an opened
    // link looks like an unopened one.
    target_ = target;
    normal_ = normal;
    hover_ = hover;
    GetProperty()->SetValue(target);
    GetProperty()->ChangeFlag(wxPG_PROP_READONLY, true);
    GetProperty()->SetEditor(NoControl());
    SetHover(false);
    return true;
}

void COptionTreeItemHyperLink::SetHover(bool hover) {
    // Only sets the colour; the caller repaints, as OnMouseMove does once after both the old and
    // the new link have changed.
    GetProperty()->SetTextColour(hover ? hover_ : normal_, wxPG_DONT_RECURSE);
}

COptionTree::COptionTree() = default;
COptionTree::~COptionTree() = default;

bool COptionTree::Create(long style, const wxRect& rect, wxWindow* parent, long options, int id) {
    // Of the caller's style only the border bits reach the manager, so other window styles passed
    // in have no effect.
    manager_ = new wxPropertyGridManager(parent, id, rect.GetPosition(), rect.GetSize(),
                                         style & wxBORDER_MASK);
    // Rows are appended to a page, so one must exist before the first InsertItem.
    manager_->AddPage();
    manager_->Bind(wxEVT_SIZE, [this, options](wxSizeEvent& event) {
        // Skipped first so that the manager's own size handler still lays out its children, on
        // every size event and not just the first.
        event.Skip();
        // Empty sizes are passed over without using up the one chance: widths of 0, 0 and 400
        // start the set-up at 400, and laid_out_ stops later resizes from repeating it.
        if (laid_out_ || event.GetSize().x <= 0) return;
        laid_out_ = true;
        // Deferred to the event loop, so it runs after the layout this size event causes. Done at
        // once, that layout could undo the splitter position and the focus.
        manager_->CallAfter([this, options] {
            // GTK lays the grid out only once it is shown, first at a size too small for the
            // description pane (which it then sizes negative, with a warning): the pane comes
            // once the grid has its size.
            if (options & kShowInfoWindow) {
                manager_->SetWindowStyleFlag(manager_->GetWindowStyleFlag() | wxPG_DESCRIPTION);
                manager_->SetDescBoxHeight(kInfoWindowHeight);
            }
            // Zero means SetLabelWidth was not called, and the splitter stays where the grid put
            // it.
            if (label_width_ > 0) manager_->SetSplitterPosition(label_width_);
            // The manager makes its controls anew on its first layout and again for the pane,
            // which leaves the window with no focus: the first key would only bring it back.
            if (focus_grid_) manager_->GetGrid()->SetFocus();
        });
    });
    manager_->GetGrid()->Bind(wxEVT_MOTION, &COptionTree::OnMouseMove, this);
    manager_->GetGrid()->Bind(wxEVT_LEFT_UP, &COptionTree::OnMouseUp, this);
    manager_->GetGrid()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        auto* link = dynamic_cast<COptionTreeItemHyperLink*>(SelectedItem());
        const int key = event.GetKeyCode();
        if (link == nullptr || (key != WXK_RETURN && key != WXK_NUMPAD_ENTER)) {
            // Skipping leaves the key to the grid, so arrows, Tab and Enter on other kinds of row
            // keep their usual effect.
            event.Skip();
            return;
        }
        ActivateItem(link);  // and the default button is not pressed
    });
    return true;
}

COptionTreeItem* COptionTree::InsertItem(std::unique_ptr<COptionTreeItem> item,
                                         COptionTreeItem* parent) {
    // Names only tell the grid's rows apart; the window finds rows by id.
    item->property_->SetName(wxString::Format("row%d", next_name_++));
    if (parent != nullptr) {
        manager_->AppendIn(parent->property_, item->property_);
    } else {
        manager_->Append(item->property_);
    }
    item->parent_ = parent;
    // The items are held by pointer, so the address returned here, and the parent_ pointers of
    // child rows, stay valid when the vector grows.
    items_.push_back(std::move(item));
    return items_.back().get();
}

COptionTreeItem* COptionTree::FindItem(int id) const {
    for (const auto& item : items_) {
        // The first match in insertion order wins. Rows without an id keep -1, so ids given to
        // rows should be distinct and not -1 if they are to be found.
        if (item->GetCtrlID() == id) return item.get();
    }
    return nullptr;
}

void COptionTree::Expand(COptionTreeItem* item, bool expand) {
    if (item == nullptr) return;
    if (expand) {
        manager_->Expand(item->property_);
    } else {
        manager_->Collapse(item->property_);
    }
}

void COptionTree::SetLabelWidth(int width) {
    // Kept as well as applied, since the first layout rebuilds the manager's controls; the handler
    // in Create sets it again.
    label_width_ = width;
    manager_->SetSplitterPosition(width);
}

void COptionTree::FocusGrid() {
    focus_grid_ = true;
    manager_->GetGrid()->SetFocus();
}

void COptionTree::Select(COptionTreeItem* item) {
    // The false argument selects the row without moving the keyboard focus to it; FocusGrid does
    // that separately.
    if (item != nullptr) manager_->SelectProperty(item->property_, false);
}

COptionTreeItem* COptionTree::SelectedItem() const {
    return ItemOf(manager_->GetGrid()->GetSelection());
}

void COptionTree::Refresh() {
    manager_->GetGrid()->Refresh();
    manager_->Layout();
}

std::vector<COptionTreeItem*> COptionTree::Items() const {
    std::vector<COptionTreeItem*> items;
    for (const auto& item : items_) items.push_back(item.get());
    return items;
}

DesktopOpener& COptionTree::LinkOpener() {
    // One opener for all trees, returned by reference so that assigning to the result replaces it
    // for every later link.
    static DesktopOpener opener = OpenWithDesktop;
    return opener;
}

void COptionTree::ActivateItem(COptionTreeItem* item) {
    // The cast gives null for a null item as well as for other kinds of row, so callers can pass
    // whatever ItemOf found, even for a click below the last row.
    auto* link = dynamic_cast<COptionTreeItemHyperLink*>(item);
    if (link == nullptr || link->GetTarget().empty()) return;
    const wxString target = link->GetTarget();
    // The callback holds its own copy of the target, so the failure report does not depend on the
    // row's text.
    LinkOpener()(target.utf8_string(), manager_, [this, target](const wxString& why) {
        if (link_failed_) link_failed_(target, why);
    });
}

COptionTreeItem* COptionTree::ItemOf(wxPGProperty* property) const {
    for (const auto& item : items_) {
        if (item->property_ == property) return item.get();
    }
    return nullptr;
}

void COptionTree::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    auto* link = dynamic_cast<COptionTreeItemHyperLink*>(
        ItemOf(manager_->GetGrid()->HitTest(event.GetPosition()).GetProperty()));
    // Most movement stays within one row; returning here avoids a repaint for each motion event.
    // Moving from one link straight to another resets the first before colouring the second.
    if (link == hovered_) return;
    if (hovered_ != nullptr) hovered_->SetHover(false);
    if (link != nullptr) link->SetHover(true);
    hovered_ = link;
    manager_->GetGrid()->SetCursor(link != nullptr ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    manager_->GetGrid()->Refresh();
}

void COptionTree::OnMouseUp(wxMouseEvent& event) {
    event.Skip();
    // A click on the label only selects the row, which shows its help.
    const wxPropertyGridHitTestResult hit = manager_->GetGrid()->HitTest(event.GetPosition());
    // Column 0 is the label and column 1 the value.
    if (hit.GetColumn() == 1) ActivateItem(ItemOf(hit.GetProperty()));
}

}  // namespace tavelin
