// Runs the window tests inside a wxWidgets application (under Xvfb in the test command).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/intl.h>

#include "ui/tavelin_app.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    wxLocale locale;
    tavelin::SpeakTheUsersLanguage(locale);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
