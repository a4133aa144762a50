// The two windows of Tavelin: the main window (102) and the options window (129).
// Ids 1 and 2 are the dialog's OK and Cancel (wxID_OK and wxID_CANCEL in the window code).
// The texts are English, each translated where its window is made.
#pragma once

#include "i18n/messages.h"
#include "res/dialog_template.h"

namespace tavelin::res {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline constexpr int IDD_TAVELIN_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;  // the application icon
inline constexpr int IDD_OPTION_DIALOG = 129;

inline constexpr int IDC_LIST_FILES = 1002;
inline constexpr int IDC_ADD = 1003;
inline constexpr int IDC_REMOVE = 1004;
inline constexpr int IDC_SETTINGS = 1005;
inline constexpr int IDC_START = 1006;
inline constexpr int IDC_LIST_LOG = 1007;
inline constexpr int IDC_EDIT_OUTDIR = 1008;
inline constexpr int IDC_OUTPUT_FOLDER = 1009;
inline constexpr int IDC_OPEN_FOLDER = 1010;
inline constexpr int IDC_OPTION_TREE = 1010;
inline constexpr int IDC_ADD_FOLDER = 1011;
inline constexpr int IDC_LIST_PREVIEW = 1012;
inline constexpr int IDC_DEFAULTS = 1013;
inline constexpr int IDC_RR_SURNAMES = 1014;
inline constexpr int IDC_DICTIONARY = 1015;
inline constexpr int IDC_TIDY = 1016;

// The preview pane stands between the hint and the start button: everything below the hint
// lies kPreviewHeight lower than the first layout placed it.
inline constexpr int kPreviewHeight = 70;
inline constexpr DialogTemplate kMainDialog = {IDD_TAVELIN_DIALOG, "Tavelin", 419,
                                               255 + kPreviewHeight};

using K = ControlKind;
// In the order of the layout, top to bottom and left to right, which is the order Tab goes
// through them; each pane has a label over it.
inline constexpr ControlTemplate kMainControls[] = {
    {K::kStatic, -1, N_("Files whose Korean is to be romanized"), 6, 6, 200, 8},
    {K::kCustom, IDC_LIST_FILES, "", 6, 18, 408, 90},
    {K::kButton, IDC_ADD, N_("Add"), 6, 114, 50, 14},
    {K::kButton, IDC_ADD_FOLDER, N_("Add folder"), 62, 114, 50, 14},
    {K::kButton, IDC_REMOVE, N_("Remove"), 118, 114, 50, 14},
    {K::kButton, IDC_OUTPUT_FOLDER, N_("Output folder"), 180, 114, 50, 14},
    {K::kEdit, IDC_EDIT_OUTDIR, "", 234, 114, 126, 14},
    {K::kButton, IDC_OPEN_FOLDER, N_("Open folder"), 364, 114, 50, 14},
    {K::kStatic, -1, N_("Preview of the selected entry"), 6, 133, 200, 8},
    {K::kCustom, IDC_LIST_PREVIEW, "", 6, 144, 408, kPreviewHeight + 10},
    {K::kButton, IDC_START, N_("Start conversion"), 6, 162 + kPreviewHeight, 174, 14},
    {K::kButton, IDC_SETTINGS, N_("Settings"), 198, 162 + kPreviewHeight, 50, 14},
    {K::kButton, IDC_TIDY, N_("Tidy"), 254, 162 + kPreviewHeight, 50, 14},
    {K::kDefaultButton, IDOK, N_("Quit"), 336, 162 + kPreviewHeight, 78, 14},
    {K::kStatic, -1, N_("Log"), 6, 178 + kPreviewHeight, 200, 8},
    {K::kCustom, IDC_LIST_LOG, "", 6, 188 + kPreviewHeight, 408, 64},
};

inline constexpr DialogTemplate kOptionDialog = {IDD_OPTION_DIALOG, N_("Options"), 231, 351};

inline constexpr ControlTemplate kOptionControls[] = {
    {K::kPlaceholder, IDC_OPTION_TREE, "", 6, 6, 218, 318},
    {K::kDefaultButton, IDOK, N_("OK"), 6, 330, 38, 14},
    {K::kButton, IDC_DEFAULTS, N_("Defaults"), 48, 330, 42, 14},
    {K::kButton, IDC_RR_SURNAMES, N_("RR surnames"), 94, 330, 46, 14},
    {K::kButton, IDC_DICTIONARY, N_("Dictionary..."), 144, 330, 40, 14},
    {K::kButton, IDCANCEL, N_("Cancel"), 188, 330, 38, 14},
};

// String table.
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr const char* kAboutBoxText = N_("&About Tavelin...");

}  // namespace tavelin::res
