/*
 * Answers a shown native message box with No: on GTK by a dialog response, on Windows by ending
 * the dialog.
 */
#include "ui/native_question.h"

#include <wx/dialog.h>

#if defined(__WXGTK__)
#include <gtk/gtk.h>
#elif defined(__WXMSW__)
#include <wx/msw/wrapwin.h>
#endif

namespace tavelin {

void AnswerNo(wxDialog& question) {
#if defined(__WXGTK__)
    gtk_dialog_response(GTK_DIALOG(question.GetHandle()), GTK_RESPONSE_NO);
#elif defined(__WXMSW__)
    ::EndDialog(question.GetHWND(), IDNO);
#endif
}

}  // namespace tavelin
