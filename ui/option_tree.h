// A property grid of rows under top-level categories, with a description pane that shows the
// selected row's label and info text, built on wxPropertyGridManager. Rows carry integer ids.
#pragma once

#include <wx/colour.h>
#include <wx/propgrid/manager.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/launch.h"

namespace tavelin {

// A row: a label and, for the kinds below, a value. The plain row is a category heading.
class COptionTreeItem {
  public:
    COptionTreeItem();
    virtual ~COptionTreeItem() = default;
    COptionTreeItem(const COptionTreeItem&) = delete;
    COptionTreeItem& operator=(const COptionTreeItem&) = delete;

    void SetCtrlID(int id) { id_ = id; }
    int GetCtrlID() const { return id_; }
    void SetLabelText(const wxString& label);
    wxString GetLabelText() const;
    void SetInfoText(const wxString& info);
    wxString GetInfoText() const;

    COptionTreeItem* GetParent() const { return parent_; }
    bool IsExpanded() const;
    wxPGProperty* GetProperty() const { return property_; }

  protected:
    explicit COptionTreeItem(wxPGProperty* property);

  private:
    friend class COptionTree;
    wxPGProperty* property_;  // owned by the grid once inserted
    COptionTreeItem* parent_ = nullptr;
    int id_ = -1;
};

// A check box in the value column, without state text.
class COptionTreeItemCheckBox : public COptionTreeItem {
  public:
    COptionTreeItemCheckBox();
    bool CreateCheckBoxItem(bool checked, long options);
    void SetCheckText(const wxString& checked, const wxString& unchecked);
    void SetCheck(bool checked);
    bool GetCheck() const;
};

// A single-line edit: any text, no length limit. Text is CP949, converted here.
class COptionTreeItemEdit : public COptionTreeItem {
  public:
    COptionTreeItemEdit();
    bool CreateEditItem(long options, long style);
    void SetEditText(const std::string& cp949);
    std::string GetEditText() const;
};

// One of a list of choices, by its place in the list.
class COptionTreeItemChoice : public COptionTreeItem {
  public:
    COptionTreeItemChoice();
    void SetChoices(const wxArrayString& labels);
    void SetChoice(int index);
    int GetChoice() const;
};

// Read-only text.
class COptionTreeItemStatic : public COptionTreeItem {
  public:
    COptionTreeItemStatic();
    void SetStaticText(const wxString& text);
    bool CreateStaticItem(long options);
};

// A link: its target as blue text, another colour under the pointer; a click on it (the value,
// not the label) or Enter on its row opens it with the desktop's handler and the window stays
// open.
class COptionTreeItemHyperLink : public COptionTreeItem {
  public:
    COptionTreeItemHyperLink();
    bool CreateHyperlinkItem(long options, const wxString& target, const wxColour& normal,
                             const wxColour& hover, const wxColour& visited);
    const wxString& GetTarget() const { return target_; }
    void SetHover(bool hover);

  private:
    wxString target_;
    wxColour normal_, hover_;
};

class COptionTree {
  public:
    // Option bits of Create.
    static constexpr long kShowInfoWindow = 0x01;
    static constexpr int kInfoWindowHeight = 100;  // a title and four lines of help

    COptionTree();
    ~COptionTree();

    bool Create(long style, const wxRect& rect, wxWindow* parent, long options, int id);
    bool IsCreated() const { return manager_ != nullptr; }

    // Takes the item; it appears under parent (top level without one), after its siblings.
    COptionTreeItem* InsertItem(std::unique_ptr<COptionTreeItem> item,
                                COptionTreeItem* parent = nullptr);
    COptionTreeItem* FindItem(int id) const;
    void Expand(COptionTreeItem* item, bool expand);
    // The row the keyboard is on, shown selected; nothing before one is.
    void Select(COptionTreeItem* item);
    COptionTreeItem* SelectedItem() const;
    // The labels' column keeps this width, now and after the manager's first layout; the
    // values' column takes the rest.
    void SetLabelWidth(int width);
    // Gives the grid the keyboard, now and after the manager's first layout.
    void FocusGrid();
    void Refresh();

    // Every row in insertion order.
    std::vector<COptionTreeItem*> Items() const;
    wxPropertyGridManager* GetManager() const { return manager_; }

    // Opens a link's target; the desktop's default handler unless a test replaces it.
    static DesktopOpener& LinkOpener();
    // Told when the desktop did not open a link: its target and why.
    void OnLinkFailed(std::function<void(const wxString& target, const wxString& why)> told) {
        link_failed_ = std::move(told);
    }
    // What a click on the row's value, or Enter on it, does: opens a link row's target.
    void ActivateItem(COptionTreeItem* item);

  private:
    COptionTreeItem* ItemOf(wxPGProperty* property) const;
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);

    wxPropertyGridManager* manager_ = nullptr;
    std::vector<std::unique_ptr<COptionTreeItem>> items_;
    COptionTreeItemHyperLink* hovered_ = nullptr;
    std::function<void(const wxString& target, const wxString& why)> link_failed_;
    int next_name_ = 0;
    bool laid_out_ = false;
    bool focus_grid_ = false;
    int label_width_ = 0;
};

}  // namespace tavelin
