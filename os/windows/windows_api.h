// Windows only: the program's CP949 paths as the wide names of the Win32 API, and Win32
// errors as errno values, which the rest of the program reports.
#pragma once

#include <io.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace tavelin {

// Every character a name can hold, carriers and lone bytes included, reaches the same file;
// the path goes whole after "\\?\", so that each of its names is taken as it stands (dots or
// spaces at its end, "nul.txt") and its length is no bound.
std::wstring WideName(std::string_view cp949_path);
std::string NameFromWide(std::wstring_view name);

// The Win32 handle of a C runtime descriptor.
inline HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A Win32 handle as a C runtime descriptor that owns it (closed with it), or -1 with the
// handle closed.
int DescriptorOf(HANDLE handle, int flags);

// Sets errno to the nearest value for a GetLastError() code and returns false, so that a
// failed call can end with `return FailWithLastError();`.
bool FailWithLastError();

// The Windows error that FailWithLastError last made code of on this thread, or 0 when code
// came from elsewhere.
DWORD LastWindowsErrorFor(int code);

}  // namespace tavelin
