// The desktop's own message box, closed by the program: wxWidgets ends only its own dialogs.
#pragma once

class wxDialog;

namespace tavelin {

// Ends the native message dialog that is being shown modally, as if its "No" were pressed.
void AnswerNo(wxDialog& question);

}  // namespace tavelin
