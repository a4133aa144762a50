// While tavelin.exe runs it holds the mutex Local\TavelinRunning, which the installer and the
// uninstaller look for to ask that Tavelin be closed before its files are replaced. Windows
// lets it go when the process ends, however it ends.
#include <windows.h>

namespace {

const HANDLE running = CreateMutexW(nullptr, FALSE, L"Local\\TavelinRunning");

}  // namespace
