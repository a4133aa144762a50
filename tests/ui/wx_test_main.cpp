// Runs the window tests inside a wxWidgets application (under Xvfb in the test command).
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/intl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/tavelin_app.h"

namespace {

// GLib's, GDK's and GTK's warnings and criticals go to standard error only, where nobody reads
// them: each is a misuse of the toolkit by the window code, so each fails the test it comes in.
std::atomic<int> complaints_outside_tests{0};

std::string FieldText(const GLogField& field) {
    const char* text = static_cast<const char*>(field.value);
    return field.length < 0 ? std::string(text)
                            : std::string(text, static_cast<size_t>(field.length));
}

GLogWriterOutput FailOnComplaints(GLogLevelFlags level, const GLogField* fields, gsize count,
                                  gpointer) {
    // Printed as ever, before the failure that points at it.
    const GLogWriterOutput written = g_log_writer_default(level, fields, count, nullptr);
    if ((level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) == 0) return written;
    std::string domain = "(no domain)";
    std::string message;
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = FieldText(fields[i]);
        if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = FieldText(fields[i]);
    }
    const char* kind = (level & G_LOG_LEVEL_CRITICAL) != 0 ? "CRITICAL" : "WARNING";
    if (testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << domain << "-" << kind << ": " << message;
    } else {
        ++complaints_outside_tests;
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
    // Every message, g_log's as well as the structured ones, reaches the one writer unless a
    // test handles a domain itself.
    g_log_set_writer_func(FailOnComplaints, nullptr, nullptr);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
    wxLocale locale;
    tavelin::SpeakTheUsersLanguage(locale);
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (complaints_outside_tests > 0) {
        std::fprintf(stderr, "%d GLib or GTK warnings came outside any test\n",
                     complaints_outside_tests.load());
        result = 1;
    }
    return result;
}
