/*
 * Shows the conversion options as a tree of rows, lets the user edit them and reads them back into
 * m_options. OnInitDialog inserts the rows under IDs made from their places, and restoring,
 * reading and refusing find each editable row again by that ID. OK reads the rows, has
 * RefusedEntry check them, and puts the former record back if an entry is refused. The layout
 * rests on m_rectsInitial, m_gridRect and m_sizeInitial: FitToTexts and FitToScreen adjust these,
 * and PlaceControls then adds what the window has grown beyond them.
 */
#include "ui/option_dlg.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>

#include <algorithm>

#include "conversion/conversion_run.h"
#include "conversion/file_conversion.h"
#include "os/file_systems.h"
#include "res/templates.h"
#include "romanize/jamo_tables.h"
#include "text/cp949.h"
#include "text/utf8.h"
#include "ui/dialog_builder.h"
#include "ui/dictionary_dlg.h"
#include "ui/wx_text.h"

#ifndef TAVELIN_MAKER_EMAIL
#define TAVELIN_MAKER_EMAIL ""
#endif
#ifndef TAVELIN_HOMEPAGE
#define TAVELIN_HOMEPAGE ""
#endif
#ifndef TAVELIN_VERSION
#define TAVELIN_VERSION ""
#endif

namespace tavelin {
namespace {

// The headings' IDs lie far above those of the tables' rows (from 100, 200 and 300) and of the
// surnames (from 1000), since one FindItem looks them all up.
constexpr int kSwitchesCategory = 50001;
constexpr int kInitialsCategory = 50002;
constexpr int kVowelsCategory = 50003;
constexpr int kFinalsCategory = 50004;
constexpr int kProgramCategory = 50005;
constexpr int kCreditsCategory = 50006;
constexpr int kSurnamesCategory = 50007;
constexpr int kFirstSurnameRow = 1000;  // the rows of the surname table, by their places
// Shared by the version and link rows, which are not looked up by ID here.
constexpr int kReadOnlyRow = -1;
// These IDs share one range with the literal 1 to 5 in kSwitchRows and must differ from them. They
// do not set the order shown, which is that of the table: 7 stands before 6.
constexpr int kUnicodeTagsRow = 6;
constexpr int kPronunciationRow = 7;
constexpr int kSyncCopiesRow = 8;
constexpr int kHanjaWordsRow = 9;
constexpr int kNamesRow = 10;
constexpr int kNameHyphensRow = 11;
constexpr int kDeviceRow = 12;

constexpr long kTreeStyle = 0x50000000;  // child, visible
constexpr long kTreeOptions = 0x19;      // description pane, shaded margin and categories
constexpr long kCheckBoxOptions = 0x400;
constexpr long kLinkOptions = 0x40000;
const wxColour kLinkColour(0, 0, 255);
const wxColour kLinkHoverColour(150, 0, 150);
const wxColour kLinkVisitedColour(255, 0, 255);

constexpr int kDescriptionMargins = 24;  // pixels at 96 DPI
constexpr int kCellPadding = 8;          // around a cell's text, pixels at 96 DPI
constexpr int kLeastGridHeight = 160;    // pixels at 96 DPI, where a small screen shortens it
constexpr int kButtonGap = 4;            // between the buttons, dialog units as the template

// text with line ends where it would pass width in window's font: at spaces, or within a
// word longer than a line.
wxString Wrapped(const wxString& text, int width, const wxWindow& window) {
    wxString wrapped;
    wxString line;
    const auto fits = [&](const wxString& candidate) {
        return window.GetTextExtent(candidate).x <= width;
    };
    // The '\0' turns off wxSplit's escape character, so a backslash in the text stays as it is.
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString joined = line.empty() ? word : line + " " + word;
        // The first word of a line is taken even if it is too wide, or an empty line would be put
        // out before it; the loop below cuts it.
        if (fits(joined) || line.empty()) {
            line = joined;
        } else {
            wrapped += line + "\n";
            line = word;
        }
        // Each pass takes at least one character off the line, and a single character wider than
        // the width is left as it is, so the loop ends.
        while (!fits(line) && line.length() > 1) {  // a word longer than a line
            std::size_t cut = line.length() - 1;
            while (cut > 1 && !fits(line.substr(0, cut))) --cut;
            wrapped += line.substr(0, cut) + "\n";
            line = line.substr(cut);
        }
    }
    return wrapped + line;
}

// The ranges are Unicode's Hangul syllables, jamo and compatibility jamo. Hanja are not among
// them, so KeptWhole puts no joiner between two Hanja.
bool IsHangul(wxUniChar c) {
    const auto code = c.GetValue();
    return (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0x1100 && code <= 0x11FF) ||
           (code >= 0x3130 && code <= 0x318F);
}

// text with a word joiner between the letters of each word that holds Hangul: GTK may break a
// line between any two Hangul syllables, which cut "기본값" in a message in two.
wxString KeptWhole(const wxString& text) {
    wxString kept;
    // A space to begin with, so that no joiner goes before the first letter.
    wxUniChar before = ' ';
    for (const wxUniChar c : text) {
        // Hangul on one side is enough: "MP3를" gets a joiner between "3" and "를" alone, and "신라 가"
        // one between "신" and "라", with the space left as a place to break.
        if (!wxIsspace(before) && !wxIsspace(c) && (IsHangul(before) || IsHangul(c))) {
            kept += wxUniChar(0x2060);
        }
        kept += c;
        before = c;
    }
    return kept;
}

// Where a row's label starts in the grid: past the margin, indented by its depth.
int LabelStart(const wxPropertyGrid& grid, const COptionTreeItem& item) {
    // A heading has no parent and so a depth of 1, one margin's width; a row below it starts at
    // two.
    int depth = 1;
    for (const COptionTreeItem* parent = item.GetParent(); parent != nullptr;
         parent = parent->GetParent()) {
        ++depth;
    }
    return grid.GetMarginWidth() * depth;
}

// The texts a row's value column may show: each choice of a list, else its value (a check
// box's is drawn, not written).
std::vector<wxString> ShownValues(const COptionTreeItem& item) {
    if (dynamic_cast<const COptionTreeItemCheckBox*>(&item) != nullptr) return {};
    std::vector<wxString> shown;
    if (dynamic_cast<const COptionTreeItemChoice*>(&item) != nullptr) {
        // All choices count, not just the current one, so the column still fits after another is
        // picked.
        const wxPGChoices& choices = item.GetProperty()->GetChoices();
        for (unsigned int i = 0; i < choices.GetCount(); ++i) shown.push_back(choices.GetLabel(i));
        return shown;
    }
    return {item.GetProperty()->GetValueAsString()};
}

// What a table's row sets, and how it is changed: its label alone is only the jamo.
wxString TableRowHelp(int table, std::u16string_view jamo) {
    const wxString edit =
        _("Click the value to change it; \"Defaults\" puts back the built-in "
          "tables.");
    // An empty label stands for the missing final consonant: there is no jamo to name, so this row
    // has a text of its own.
    if (jamo.empty()) {
        return _("The Roman letters that end a syllable without a final consonant (none in the "
                 "built-in table).") +
               " " + edit;
    }
    const wxString format = table == 1   ? _("The Roman letters of the initial consonant %s.")
                            : table == 2 ? _("The Roman letters of the vowel %s.")
                                         : _("The Roman letters of the final consonant %s.");
    return wxString::Format(format, Utf16ToWx(jamo)) + " " + edit;
}

}  // namespace

// Stands outside the unnamed namespace because a member function of COptionDlg, AddLinkRows, takes
// it in its signature. A row with an empty target is not shown.
struct LinkRow {
    const char* label;
    const char* info;
    std::string target;
};

namespace {

// Ties a row to its option: field points to the member of COptions, so one loop in AddSwitchRows
// fills all switches and one in ReadRows reads them back. A new switch needs only a row in the
// table, with an ID no other row has.
struct SwitchRow {
    int id;
    const char* label;
    const char* info;
    bool COptions::*field;
};

// The devices' labels, by the order of DeviceProfiles().
struct DeviceChoice {
    // name is the value COptions::device holds, label what the user sees. The list's choice is an
    // index into this table, so its labels must be added in the same order.
    std::string_view name;
    const char* label;
};
const DeviceChoice kDeviceChoices[] = {
    {"modern", wxTRANSLATE("Computer or phone")},
    {"car", wxTRANSLATE("Car stereo")},
    {"basic", wxTRANSLATE("Old MP3 player (ID3v1, 8.3 names)")},
};

// The rows appear in this order, and the first one is selected when the window opens. wxTRANSLATE
// only marks the texts for the catalogue; Translated looks them up when the rows are inserted.
const SwitchRow kSwitchRows[] = {
    {1, wxTRANSLATE("File names"), wxTRANSLATE("Romanizes the names of the copies."),
     &COptions::file_name},
    {2, wxTRANSLATE("Tags"),
     wxTRANSLATE("Romanizes the tag texts of MP3 (ID3), FLAC, Ogg, Opus and M4A copies."),
     &COptions::id3},
    {3, wxTRANSLATE("Word capitals"),
     wxTRANSLATE("Writes the first Roman letter of each word as a capital. E.g. Hangeul"),
     &COptions::word_cap},
    {4, wxTRANSLATE("Syllable capitals"),
     wxTRANSLATE("Writes the first Roman letter of each syllable as a capital. E.g. HanGeul"),
     &COptions::syllable_cap},
    {5, wxTRANSLATE("Syllable hyphens"),
     wxTRANSLATE("Puts a hyphen between syllables. E.g. han-geul"), &COptions::syllable_strip},
    {kPronunciationRow, wxTRANSLATE("As pronounced"),
     wxTRANSLATE("Spells words as they sound, as the Romanization of Korean does (liaison, "
                 "nasalization, lateralization and the like). E.g. 신라 → Silla"),
     &COptions::pronunciation},
    {kHanjaWordsRow, wxTRANSLATE("Hanja read as words"),
     wxTRANSLATE("Reads Hanja by a dictionary of words and follows the initial sound law. Off, "
                 "each Hanja is read alone by its KS X 1001 reading. E.g. 女子 → Yeoja"),
     &COptions::hanja_words},
    {kNamesRow, wxTRANSLATE("Names as names"),
     wxTRANSLATE("Writes a person's name in an artist's, composer's or lyricist's tag as surname "
                 "and given name, the surname in its customary spelling, the given name without "
                 "sound changes. Other names stay words. E.g. 김광석 → Kim Gwangseok"),
     &COptions::names},
    {kNameHyphensRow, wxTRANSLATE("Given name hyphens"),
     wxTRANSLATE("With \"Names as names\", puts a hyphen between the syllables of a given "
                 "name. E.g. Kim Gwang-seok"),
     &COptions::name_hyphens},
    {kUnicodeTagsRow, wxTRANSLATE("Unicode tags"),
     wxTRANSLATE("Romanizes the Korean of UTF-16, UTF-8 and ID3v2.4 tags too. Off, copies keep "
                 "Korean in such tag texts, and the preview and the run's end say how many; an "
                 "MP3's ID3v1 tag is romanized all the same, so a player that reads it shows "
                 "another title than one that reads ID3v2. On the command line: tavelin-cli "
                 "--unicode-tags."),
     &COptions::unicode_tags},
    {kSyncCopiesRow, wxTRANSLATE("Write at once"),
     wxTRANSLATE("Waits until each copy is written whole to its device. Always done on FAT, "
                 "exFAT and NTFS, as USB sticks are."),
     &COptions::sync_copies},
};

// An empty address gives an empty link, not a "mailto:" of nobody.
std::string MailTarget(const std::string& address) {
    return address.empty() ? "" : "mailto:" + address;
}

const LinkRow kProgramLinks[] = {
    {wxTRANSLATE("E-mail"), "", MailTarget(TAVELIN_MAKER_EMAIL)},
    {wxTRANSLATE("Home page"), "", TAVELIN_HOMEPAGE},
};

const LinkRow kCreditLinks[] = {
    {wxTRANSLATE("Feature request"),
     wxTRANSLATE("Thanks to the one who asked for the conversion of ID3 tags."), TAVELIN_HOMEPAGE},
    {wxTRANSLATE("Romanization"),
     wxTRANSLATE("After the Romanization of Korean (its sound changes with \"As pronounced\" "
                 "on)."),
     "https://www.korean.go.kr/front_eng/roman/roman_01.do"},
    {"id3 tag", "https://id3.org/", "https://id3lib.sourceforge.net/"},
    {"OptionTree", "wxPropertyGrid: Jaakko Salli, wxWidgets",
     "https://docs.wxwidgets.org/3.2/overview_propgrid.html"},
    {"tinyXml", wxTRANSLATE("XML parser"), "http://www.grinninglizard.com/tinyxml/"},
    {wxTRANSLATE("Hanja dictionary"),
     wxTRANSLATE("libhangul's Hanja dictionary: Choe Hwanjin (BSD-3)"),
     "https://github.com/libhangul/libhangul"},
};

// Makes a row of the given type below parent, or a heading where parent is null. The tree takes
// ownership through the unique_ptr, so callers only borrow the pointer returned. The cast relies
// on InsertItem giving back the very item it was handed.
template <typename Item>
Item* Insert(COptionTree& tree, COptionTreeItem* parent, int id, const wxString& label,
             const wxString& info) {
    auto* item = static_cast<Item*>(tree.InsertItem(std::make_unique<Item>(), parent));
    item->SetCtrlID(id);
    item->SetLabelText(label);
    item->SetInfoText(info);
    return item;
}

COptionTreeItem* Category(COptionTree& tree, int id, const char* label, const char* info) {
    return Insert<COptionTreeItem>(tree, nullptr, id, Translated(label), Translated(info));
}

}  // namespace

namespace {

// The window's size as the user last left it in this session.
wxSize& KeptSize() {
    // A static local outlives each dialog, which is how the next one finds the size. PlaceControls
    // writes it whenever it lays out the window.
    static wxSize size;
    return size;
}

}  // namespace

COptionDlg::COptionDlg(wxWindow* parent)
    : wxDialog(parent, res::IDD_OPTION_DIALOG, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_tell([](wxWindow* owner, const wxString& message) {
          // While this default is in place, refusals and failed links both come through here, so
          // their Korean words are kept whole in one spot.
          wxMessageBox(KeptWhole(message), _("Options"), wxOK | wxICON_WARNING, owner);
      }) {
    // This comes first, since the steps below read the size and the children it makes.
    BuildDialog(*this, res::kOptionDialog, res::kOptionControls, &m_gridRect);
    m_tree.OnLinkFailed([this](const wxString& target, const wxString& why) {
        m_tell(this,
               wxString::Format(_("%s could not be opened: %s. Open it yourself."), target, why));
    });
    m_sizeInitial = GetClientSize();
    // PlaceControls moves the controls from these rectangles and not from where they stand, so
    // repeated resizing adds up no error. The tree is not among them: it is created only in
    // OnInitDialog, and m_gridRect holds its place.
    for (wxWindow* child : GetChildren()) m_rectsInitial[child] = child->GetRect();
    SetMinClientSize(m_sizeInitial);
    if (KeptSize().IsFullySpecified()) SetClientSize(KeptSize());
    Bind(wxEVT_INIT_DIALOG, &COptionDlg::OnInit, this);
    Bind(wxEVT_SIZE, &COptionDlg::OnSize, this);
    Bind(wxEVT_BUTTON, &COptionDlg::OnOkClicked, this, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreDefaultTables(); }, res::IDC_DEFAULTS);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The Revised Romanization's own spelling of each surname, from the tables as
            // they stand in the window.
            ReadRows();
            // A copy, because only the rows are to change here; m_options.surnames follows when
            // the rows are next read.
            FixedSpellings spelled = m_options.surnames;
            // The tables' own spelling, not the user's dictionary's.
            const Romanizer romanizer(m_options.sound_1, m_options.sound_2, m_options.sound_3,
                                      STYLE_WORD_CAP);
            // The Korean name stays as the key by which SetSurnameRows finds the row. With the
            // standard letters in the tables 김 becomes "Gim", and a changed table changes the
            // surname along with it.
            for (FixedSpelling& surname : spelled) surname.roman = romanizer.Utf8(surname.korean);
            SetSurnameRows(spelled);
        },
        res::IDC_RR_SURNAMES);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            CDictionaryDlg dictionary(this, m_options.dictionary);
            // A callback, where one is set, gets the dialog before it is shown.
            if (m_edit_dictionary) m_edit_dictionary(dictionary);
            // The dictionary has no row in the tree and goes into the record at once. OnOkClicked
            // copies the record after that, so a refused table entry does not undo the
            // dictionary's changes.
            if (dictionary.ShowModal() == wxID_OK) m_options.dictionary = dictionary.entries();
        },
        res::IDC_DICTIONARY);
}

void COptionDlg::OnSize(wxSizeEvent& event) {
    // Lets wxWidgets' own handling of the resize go on as well.
    event.Skip();
    PlaceControls();
}

void COptionDlg::PlaceControls() {
    // Without recorded places there is nothing to move from, and the kept size is left alone.
    if (m_rectsInitial.empty()) return;
    const wxSize grown = GetClientSize() - m_sizeInitial;
    // Growth below zero counts as none, so the controls never move closer together than their
    // recorded places.
    const int dx = std::max(0, grown.x);
    const int dy = std::max(0, grown.y);
    KeptSize() = GetClientSize();
    // The recorded controls keep their distance from the bottom edge, and Cancel also keeps its
    // distance from the right. If the window is 40 wider and 30 higher, OK moves 30 down, Cancel
    // 30 down and 40 to the right, and the grid grows by both.
    for (const auto& [window, initial] : m_rectsInitial) {
        wxRect rect = initial;
        rect.y += dy;
        if (window->GetId() == wxID_CANCEL) rect.x += dx;
        window->SetSize(rect);
    }
    if (wxWindow* grid = m_tree.GetManager()) {
        grid->SetSize(m_gridRect.x, m_gridRect.y, m_gridRect.width + dx, m_gridRect.height + dy);
        // Put off until the resize has been dealt with, so that the description is wrapped to the
        // pane's new width.
        CallAfter([this] { ShowDescription(); });
    }
}

void COptionDlg::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    // A second init event must not insert the rows again.
    if (!m_tree.IsCreated()) OnInitDialog();
}

// Returns false, with no row inserted, if the tree cannot be created. The categories are shown in
// the order they are inserted here, and the rows are filled from m_options.
bool COptionDlg::OnInitDialog() {
    if (!m_tree.Create(kTreeStyle, m_gridRect, this, kTreeOptions, res::IDC_OPTION_TREE)) {
        return false;
    }
    COptionTree& tree = m_tree;
    AddSwitchRows(Category(tree, kSwitchesCategory, wxTRANSLATE("Conversion"), ""));
    AddTableRows(1, sound_label_1, m_options.sound_1, tree,
                 Category(tree, kInitialsCategory, wxTRANSLATE("Initial consonants"),
                          wxTRANSLATE("The Roman letters of Hangul's initial consonants")));
    AddTableRows(2, sound_label_2, m_options.sound_2, tree,
                 Category(tree, kVowelsCategory, wxTRANSLATE("Vowels"),
                          wxTRANSLATE("The Roman letters of Hangul's vowels")));
    AddTableRows(3, sound_label_3, m_options.sound_3, tree,
                 Category(tree, kFinalsCategory, wxTRANSLATE("Final consonants"),
                          wxTRANSLATE("The Roman letters of Hangul's final consonants")));
    AddSurnameRows(Category(tree, kSurnamesCategory, wxTRANSLATE("Surnames"),
                            wxTRANSLATE("How \"Names as names\" spells each surname. \"RR "
                                        "surnames\" spells them as the Romanization of Korean "
                                        "does (김 → Gim), \"Defaults\" as is customary (김 → "
                                        "Kim).")));
    AddInformationRows();

    // The long tables start closed; RefusedEntry opens the one that holds a refused entry.
    for (int id : {kInitialsCategory, kVowelsCategory, kFinalsCategory, kSurnamesCategory}) {
        tree.Expand(tree.FindItem(id), false);
    }
    for (int id : {kSwitchesCategory, kProgramCategory, kCreditsCategory}) {
        tree.Expand(tree.FindItem(id), true);
    }
    tree.Refresh();
    // The order matters. FitToTexts measures the rows, so they must exist; it and FitToScreen
    // change the recorded layout, and PlaceControls then applies it to the window as it stands.
    FitToTexts();
    FitToScreen();
    PlaceControls();  // at the size kept from the last time

    // The keyboard starts in the grid, on the first switch: arrows move, Space toggles a
    // switch (and no longer presses the default button).
    wxPropertyGridManager* manager = tree.GetManager();
    manager->MoveBeforeInTabOrder(FindWindow(wxID_OK));
    manager->GetGrid()->Bind(wxEVT_PG_SELECTED, [this](wxPropertyGridEvent& event) {
        event.Skip();
        // The manager puts up its own description when a row is selected; running after that
        // leaves the wrapped text in the pane.
        CallAfter([this] { ShowDescription(); });
    });
    manager->GetGrid()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // The cast gives null both without a selection and for a row that is no check box. In
        // those cases the key goes on to the grid, as does every key but Space.
        auto* item = dynamic_cast<COptionTreeItemCheckBox*>(m_tree.SelectedItem());
        if (event.GetKeyCode() != WXK_SPACE || item == nullptr) {
            event.Skip();
            return;
        }
        // The event is not skipped here, so the grid does not act on the same Space too.
        item->SetCheck(!item->GetCheck());
    });
    m_tree.Select(tree.FindItem(kSwitchRows[0].id));
    m_tree.FocusGrid();
    return true;
}

// Widens the recorded layout where the texts need it and never narrows it. It needs the rows
// inserted and the buttons' rectangles recorded.
void COptionDlg::FitToTexts() {
    wxPropertyGrid* grid = m_tree.GetManager()->GetGrid();
    const int padding = grid->FromDIP(kCellPadding);
    // Every row's label and value whole (a heading's title spans both columns), beside the
    // scroll bar the rows need.
    int labels = 0;
    int values = 0;
    int headings = 0;
    for (COptionTreeItem* item : m_tree.Items()) {
        const int label = LabelStart(*grid, *item) + grid->GetTextExtent(item->GetLabelText()).x;
        if (item->GetParent() == nullptr) {
            // A heading's width is kept apart, as counting it as a label would widen the label
            // column for nothing.
            headings = std::max(headings, label + padding);
            continue;
        }
        labels = std::max(labels, label + padding);
        for (const wxString& value : ShownValues(*item)) {
            values = std::max(values, grid->GetTextExtent(value).x + 2 * padding);
        }
    }
    // Check boxes give no text to measure, so the row height stands in for the box. A heading
    // needs only both columns together: with labels of 120 and a heading of 300, the values get at
    // least 180.
    values = std::max({values, grid->GetRowHeight() + 2 * padding, headings - labels});
    m_tree.SetLabelWidth(labels);
    // GetRight is the last pixel inside the rectangle, hence the 1. A grid at 10, 300 wide, ends
    // at 309, and in a window of 320 this leaves a margin of 10.
    const int margin = m_sizeInitial.x - m_gridRect.GetRight() - 1;  // the template's, at the right
    int width = m_gridRect.x + labels + values +
                wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid) +
                2 * grid->GetWindowBorderSize().x + margin;

    // The buttons as wide as their labels need, in the template's order from the left, the
    // last one (Cancel) at the right.
    std::vector<std::pair<wxWindow*, wxRect*>> buttons;
    for (auto& [window, initial] : m_rectsInitial) {
        // The pointers lead into m_rectsInitial, so the changes below alter the recorded layout
        // itself; the map must not gain or lose entries meanwhile.
        if (dynamic_cast<wxButton*>(window) != nullptr) buttons.emplace_back(window, &initial);
    }
    // The map is ordered by window, which says nothing of where a button stands.
    std::ranges::sort(buttons, {}, [](const auto& button) { return button.second->x; });
    if (!buttons.empty()) {
        const int gap = ConvertDialogToPixels(wxSize(kButtonGap, 0)).x;
        int x = buttons.front().second->x;
        for (auto& [window, rect] : buttons) {
            rect->width = std::max(rect->width, window->GetBestSize().x);
            // Cancel gets its width here but no place: that depends on the final width of the
            // window and is set further down.
            if (window->GetId() != wxID_CANCEL) {
                rect->x = x;
                x += rect->width + gap;
            }
        }
        const wxRect& cancel = *buttons.back().second;
        // x already holds the gap before Cancel. Buttons of 80 and 100 from 10 with gaps of 6
        // bring x to 96 and then 202; a Cancel of 75 and a margin of 10 make the width at least
        // 287.
        width = std::max(width, x + cancel.width + margin);
    }

    const int wider = std::max(0, width - m_sizeInitial.x);
    // Grid and window grow by the same amount, so the margin at the right stays as it was.
    m_gridRect.width += wider;
    m_sizeInitial.x += wider;
    for (auto& [window, initial] : m_rectsInitial) {
        if (window->GetId() == wxID_CANCEL) initial.x = m_sizeInitial.x - margin - initial.width;
    }
    SetMinClientSize(m_sizeInitial);
    // Only a window that is too narrow is widened; a greater width kept from before stays.
    if (GetClientSize().x < m_sizeInitial.x) SetClientSize(m_sizeInitial.x, GetClientSize().y);
}

// A small screen, or a large scaling (the template at 150% is some 900 pixels high), takes the
// height off the grid, which scrolls: OK and Cancel stay on the screen.
void COptionDlg::FitToScreen() {
    // The parent tells which screen the dialog belongs to; without one the dialog itself does. If
    // neither lies on a display, the first display is taken.
    const int display = wxDisplay::GetFromWindow(GetParent() != nullptr ? GetParent() : this);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const int least_grid = FromDIP(kLeastGridHeight);
    // GetSize counts the title bar and frame, which need room on the screen too, and the client
    // area leaves out the desktop's bars.
    const int over = GetSize().y - area.height;
    // At most the grid's height above its least is taken. A window of 950 on an area of 800 is 150
    // over; a grid of 400 with a least height of 160 can give 240, so it loses 150. At 300 over it
    // would lose only 240.
    const int shorter = std::min(over, m_gridRect.height - least_grid);
    // Holds both where the window fits already, over then being zero or less, and where the grid
    // has no height to give.
    if (shorter <= 0) return;
    m_gridRect.height -= shorter;
    m_sizeInitial.y -= shorter;
    for (auto& [window, initial] : m_rectsInitial) {
        // Only what stands below the grid moves up with its lower edge. Widths and horizontal
        // places stay as FitToTexts left them.
        if (initial.y >= m_gridRect.GetBottom()) initial.y -= shorter;
    }
    SetMinClientSize(m_sizeInitial);
    KeptSize() = wxDefaultSize;  // a size kept from a larger screen would not fit either
    SetClientSize(m_sizeInitial);
    const int top = std::clamp(GetPosition().y, area.y, area.GetBottom() + 1 - GetSize().y);
    Move(GetPosition().x, top);
}

void COptionDlg::ShowDescription() {
    const COptionTreeItem* item = m_tree.SelectedItem();
    // This also runs through CallAfter, by which time nothing may be selected any more.
    if (item == nullptr) return;
    wxPropertyGridManager* manager = m_tree.GetManager();
    // Within the pane's margins, and a little more for the width GTK's labels round up to.
    const int width = manager->GetClientSize().x - manager->FromDIP(kDescriptionMargins);
    manager->SetDescription(item->GetLabelText(), Wrapped(item->GetInfoText(), width, *manager));
}

// Puts the built-in spellings into the rows only: m_options takes them over when the rows are next
// read, so Cancel still drops them. The switches, the device and the dictionary stay as they are.
void COptionDlg::RestoreDefaultTables() {
    if (!m_tree.IsCreated()) return;
    const auto restore = [this](int table, const auto& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The same ID as AddTableRows gives: row 5 of table 2 is 205. A row that is not found
            // is passed over.
            auto* item = dynamic_cast<COptionTreeItemEdit*>(
                m_tree.FindItem(table * 100 + static_cast<int>(i)));
            if (item != nullptr) item->SetEditText(Utf16ToCp949(values[i], kCarried));
        }
    };
    restore(1, DefaultInitials());
    restore(2, DefaultVowels());
    restore(3, DefaultFinals());
    SetSurnameRows(DefaultSurnames());
    m_tree.Refresh();
}

// Row i belongs to m_options.surnames[i], by its ID alone: the third surname has 1002. The list
// must therefore keep its order and length while the window is open.
void COptionDlg::AddSurnameRows(COptionTreeItem* parent) {
    for (std::size_t i = 0; i < m_options.surnames.size(); ++i) {
        const FixedSpelling& surname = m_options.surnames[i];
        auto* item = Insert<COptionTreeItemEdit>(
            m_tree, parent, kFirstSurnameRow + static_cast<int>(i),
            wxString::FromUTF8(surname.korean), Translated(wxTRANSLATE("A surname's spelling")));
        if (item->CreateEditItem(0, 0)) item->SetEditText(Utf8ToCp949(surname.roman, kCarried));
    }
}

void COptionDlg::SetSurnameRows(const FixedSpellings& surnames) {
    if (!m_tree.IsCreated()) return;
    for (std::size_t i = 0; i < m_options.surnames.size(); ++i) {
        // Matched by the Korean name and not by place, since the list given may be ordered
        // otherwise. A surname it lacks keeps the spelling in its row.
        const auto found =
            std::ranges::find(surnames, m_options.surnames[i].korean, &FixedSpelling::korean);
        auto* item = dynamic_cast<COptionTreeItemEdit*>(
            m_tree.FindItem(kFirstSurnameRow + static_cast<int>(i)));
        if (item != nullptr && found != surnames.end()) {
            item->SetEditText(Utf8ToCp949(found->roman, kCarried));
        }
    }
    m_tree.Refresh();
}

void COptionDlg::ReadSurnameRows() {
    for (std::size_t i = 0; i < m_options.surnames.size(); ++i) {
        const auto* item = dynamic_cast<const COptionTreeItemEdit*>(
            m_tree.FindItem(kFirstSurnameRow + static_cast<int>(i)));
        // The rows hold CP949 and the record UTF-8; AddSurnameRows converts the other way.
        if (item != nullptr) m_options.surnames[i].roman = Cp949ToUtf8(item->GetEditText());
    }
}

// Gives the message for the first entry that cannot be used, or nothing if all can. It also
// selects the row at fault, so the user finds it once the message is closed.
std::optional<wxString> COptionDlg::RefusedEntry(const COptions& options) {
    // The rules depend on where the copies go, so the same letters may pass for one output folder
    // and be refused for another.
    const bool windows_names = HasWindowsNameRules(OutputFolder(options));
    const std::optional<UnusableEntry> unusable =
        FirstUnusableEntry(options.sound_1, options.sound_2, options.sound_3, windows_names);
    // The surnames are looked at only once the three tables pass, so there is one message at a
    // time.
    if (!unusable) return RefusedSurname(options, windows_names);
    COptionTreeItem* item =
        m_tree.FindItem(unusable->table * 100 + static_cast<int>(unusable->row));
    if (item != nullptr) {
        // The table's heading may be closed, and its row has to be visible to be selected in view.
        m_tree.Expand(item->GetParent(), true);
        m_tree.Select(item);
    }
    const std::u16string& entry = unusable->table == 1   ? options.sound_1[unusable->row]
                                  : unusable->table == 2 ? options.sound_2[unusable->row]
                                                         : options.sound_3[unusable->row];
    const wxString row = item != nullptr ? item->GetLabelText() : wxString();
    switch (unusable->why) {
        case UnusableEntry::Why::kCharacter: {
            const char16_t c = unusable->character;
            // A control character would show as nothing between the quotes, so it is named in
            // words: a tab gives "a control character", a slash is shown as itself.
            const wxString shown = c < 0x20 || c == 0x7F ? _("a control character")
                                                         : wxString("\"") + wxUniChar(c) + "\"";
            return wxString::Format(
                _("\"%s\" in the row \"%s\" holds a character no file name can hold (%s). "
                  "Mend it or press \"Defaults\"."),
                Utf16ToWx(entry), row, shown);
        }
        case UnusableEntry::Why::kEmptySyllable:
            return wxString::Format(
                _("The row \"%s\" is empty: a syllable of it with an empty initial and no final "
                  "would be spelled as nothing, and a name of it would be empty or hidden. "
                  "Give it some letters or press \"Defaults\"."),
                row);
        case UnusableEntry::Why::kTooLong:
            return wxString::Format(
                _("The row \"%s\" is too long: a single syllable spelled with it would be longer "
                  "than a file name may be (%zu bytes). Shorten it or press \"Defaults\"."),
                row, kLongestName);
    }
    return std::nullopt;
}

// Checks the surnames' spellings as RefusedEntry does the tables, with the same rules for names,
// and likewise opens the heading and selects the row.
std::optional<wxString> COptionDlg::RefusedSurname(const COptions& options, bool windows_names) {
    for (std::size_t i = 0; i < options.surnames.size(); ++i) {
        const std::u16string spelling = Utf8ToUtf16(options.surnames[i].roman);
        const std::optional<char16_t> c = UnusableInNames(spelling, windows_names);
        // Past this line the spelling is empty or c has a value, which is why the last message may
        // read *c once the empty case has returned.
        if (!spelling.empty() && !c) continue;
        if (COptionTreeItem* item = m_tree.FindItem(kFirstSurnameRow + static_cast<int>(i))) {
            m_tree.Expand(item->GetParent(), true);
            m_tree.Select(item);
        }
        const wxString surname = wxString::FromUTF8(options.surnames[i].korean);
        if (spelling.empty()) {
            return wxString::Format(_("The surname \"%s\" has no spelling. Give it one or "
                                      "press \"Defaults\"."),
                                    surname);
        }
        return wxString::Format(_("The spelling of the surname \"%s\" holds a character no file "
                                  "name can hold (\"%s\"). Mend it or press \"Defaults\"."),
                                surname, wxString(wxUniChar(*c)));
    }
    return std::nullopt;
}

// Inserts a check box for each entry of kSwitchRows, set from its option, and the list of devices
// after them.
void COptionDlg::AddSwitchRows(COptionTreeItem* parent) {
    for (const SwitchRow& row : kSwitchRows) {
        auto* item =
            Insert<COptionTreeItemCheckBox>(m_tree, parent, row.id, Translated(row.label),
                                            Translated(row.info));
        if (item->CreateCheckBoxItem(false, kCheckBoxOptions)) {
            item->SetCheckText("Checked", "UnChecked");
            item->SetCheck(m_options.*row.field);
        }
    }
    auto* device = Insert<COptionTreeItemChoice>(
        m_tree, parent, kDeviceRow, _("Device"),
        _("What plays the copies. A car stereo gets every tag text romanized, MP3 tags in "
          "ID3v2.3 with ISO-8859-1 texts and an ID3v1 tag cut where words end, covers as "
          "baseline JPEG of at most 500×500, names of at most 64 bytes of letters, digits and "
          "_ - . ( ) &, and each folder's copies written in the order of their names. An old MP3 "
          "player gets the same with an ID3v1 tag alone, names in 8.3 form and the track number "
          "in front of a name."));
    wxArrayString labels;
    // A device name that is not in the table shows as the first choice, and ReadRows then stores
    // that choice's name.
    int chosen = 0;
    for (std::size_t i = 0; i < std::size(kDeviceChoices); ++i) {
        labels.Add(Translated(kDeviceChoices[i].label));
        if (kDeviceChoices[i].name == m_options.device) chosen = static_cast<int>(i);
    }
    // The labels go in first, as the choice is an index into them.
    device->SetChoices(labels);
    device->SetChoice(chosen);
}

void COptionDlg::AddInformationRows() {
    // A row without a value, and a heading without rows, say nothing: neither is shown.
    const auto shown = [](std::span<const LinkRow> rows) {
        return std::ranges::any_of(rows, [](const LinkRow& row) { return !row.target.empty(); });
    };
    const std::string version = TAVELIN_VERSION;
    if (!version.empty() || shown(kProgramLinks)) {
        COptionTreeItem* program =
            Category(m_tree, kProgramCategory, wxTRANSLATE("About the program"), "");
        if (!version.empty()) {
            auto* row = Insert<COptionTreeItemStatic>(m_tree, program, kReadOnlyRow, _("Version"),
                                                      _("The version of this program."));
            row->SetStaticText(wxString::FromUTF8(version));
            row->CreateStaticItem(0);
        }
        AddLinkRows(kProgramLinks, program);
    }
    // AddLinkRows skips rows by the same test, so this heading is made only if at least one row
    // follows.
    if (shown(kCreditLinks)) {
        AddLinkRows(kCreditLinks, Category(m_tree, kCreditsCategory, wxTRANSLATE("Credits"), ""));
    }
}

void COptionDlg::AddLinkRows(std::span<const LinkRow> rows, COptionTreeItem* parent) {
    for (const LinkRow& row : rows) {
        if (row.target.empty()) continue;
        auto* link = Insert<COptionTreeItemHyperLink>(m_tree, parent, kReadOnlyRow,
                                                      Translated(row.label), Translated(row.info));
        link->CreateHyperlinkItem(kLinkOptions, wxString::FromUTF8(row.target), kLinkColour,
                                  kLinkHoverColour, kLinkVisitedColour);
    }
}

// The shared N makes the compiler refuse labels and values of different lengths. The IDs are table
// * 100 + row, so 202 is the third row of table 2; a table of more than 100 rows would run into
// the next one's IDs.
template <std::size_t N>
void COptionDlg::AddTableRows(int table, const std::array<std::u16string_view, N>& labels,
                              const std::array<std::u16string, N>& values, COptionTree& grid,
                              COptionTreeItem* parent) {
    for (std::size_t i = 0; i < N; ++i) {
        auto* item =
            Insert<COptionTreeItemEdit>(grid, parent, table * 100 + static_cast<int>(i),
                                        Utf16ToWx(labels[i]), TableRowHelp(table, labels[i]));
        if (item->CreateEditItem(0, 0)) {
            item->SetEditText(Utf16ToCp949(values[i], kCarried));
        }
    }
}

// The counterpart of AddTableRows, by the same IDs: turns each row's CP949 text back into UTF-16.
// A value whose row is not found stays as it was.
template <std::size_t N>
void COptionDlg::ReadTableRows(int table, std::array<std::u16string, N>& values,
                               const COptionTree& grid) {
    for (std::size_t i = 0; i < N; ++i) {
        const auto* item = dynamic_cast<const COptionTreeItemEdit*>(
            grid.FindItem(table * 100 + static_cast<int>(i)));
        if (item != nullptr) values[i] = Cp949ToUtf16(item->GetEditText());
    }
}

// Writes straight into m_options and checks nothing, so a caller that may have to take it back
// must copy the record first. Before the tree exists it leaves the record alone.
void COptionDlg::ReadRows() {
    if (!m_tree.IsCreated()) return;
    for (const SwitchRow& row : kSwitchRows) {
        const auto* item = dynamic_cast<const COptionTreeItemCheckBox*>(m_tree.FindItem(row.id));
        if (item != nullptr) m_options.*row.field = item->GetCheck();
    }
    if (const auto* device =
            dynamic_cast<const COptionTreeItemChoice*>(m_tree.FindItem(kDeviceRow))) {
        const int chosen = device->GetChoice();
        // Without a valid choice the device stays what it was.
        if (chosen >= 0 && chosen < static_cast<int>(std::size(kDeviceChoices))) {
            m_options.device = kDeviceChoices[chosen].name;
        }
    }
    ReadTableRows(1, m_options.sound_1, m_tree);
    ReadTableRows(2, m_options.sound_2, m_tree);
    ReadTableRows(3, m_options.sound_3, m_tree);
    ReadSurnameRows();
}

void COptionDlg::OnOkClicked(wxCommandEvent&) {
    // The record changes only when every entry is usable: a refused one keeps the window open.
    const COptions before = m_options;
    // Reading comes before the check because RefusedEntry judges the record, not the rows.
    ReadRows();
    if (const std::optional<wxString> why = RefusedEntry(m_options)) {
        // Only the record goes back: the rows keep what the user typed, to be mended there. The
        // event is not skipped, so wxWidgets' own handling of OK does not close the window.
        m_options = before;
        m_tell(this, *why);
        return;
    }
    EndModal(wxID_OK);
}

}  // namespace tavelin
