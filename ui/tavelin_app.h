// The application: start-up, one modal run of the main window, end.
#pragma once

#include <wx/app.h>

namespace tavelin {

class CTavelinApp : public wxApp {
  public:
    bool OnInit() override;
    int OnRun() override;

    // Constructs the main window, loads the options and runs the window modally; nothing is
    // saved on the way out.
    bool InitInstance();
};

}  // namespace tavelin
