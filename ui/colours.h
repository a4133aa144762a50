// The colours the window marks lines and entries with.
#pragma once

#include <wx/colour.h>

namespace tavelin {

inline const wxColour kFailureColour(192, 0, 0);
// What is in the output folder already: a copy a run left alone, a name that is taken.
inline const wxColour kAlreadyThereColour(110, 110, 110);

}  // namespace tavelin
