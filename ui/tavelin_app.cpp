#include "ui/tavelin_app.h"

#include <clocale>

#include "platform/message_box.h"
#include "platform/new_file.h"
#include "ui/tavelin_dlg.h"
#include "ui/wx_text.h"

#include <wx/msgdlg.h>

namespace tavelin {

bool CTavelinApp::OnInit() {
    if (!wxApp::OnInit()) return false;
    InstallTempFileCleanup();
    SetMessageBoxHandler([](std::string_view caption, std::string_view text) {
        wxMessageBox(Cp949ToWx(text), Cp949ToWx(caption), wxOK);
    });
    return true;
}

int CTavelinApp::OnRun() {
    InitInstance();
    return 0;
}

bool CTavelinApp::InitInstance() {
    auto* dialog = new CTavelinDlg();
    dialog->LoadStartupOptions();
    SetTopWindow(dialog);
    dialog->ShowModal();
    dialog->Destroy();
    return false;
}

}  // namespace tavelin
