// Handles the window's events for a while: what the X server was sent (real keys and clicks)
// comes back as events, and the windows lay themselves out.
#pragma once

#include <wx/app.h>
#include <wx/utils.h>

namespace tavelin::test {

inline void Settle(int rounds = 100) {
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(2);
    }
}

}  // namespace tavelin::test
