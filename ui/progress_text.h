// The line under the log during a run: how far it is, and the time left.
#pragma once

#include <wx/string.h>

#include "ui/run_thread.h"

namespace tavelin {

// "Files 120/3400 · 1.2 GB/4.5 GB · about 2 min left": the time left from the bytes still to
// be looked at over the speed of the copies made so far (a copy there already costs next to
// nothing), once the run has gone on long enough to tell. seconds: since the run started.
wxString ProgressText(const RunProgress& progress, double seconds);

}  // namespace tavelin
