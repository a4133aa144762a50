// The window framework's text at the program's edge: wxString <-> CP949 and UTF-16.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

namespace tavelin {

wxString Cp949ToWx(std::string_view text);
// Text to be read, such as a log line: a byte that is neither CP949 nor a carrier shows as "?".
wxString Cp949TextToWx(std::string_view text);
// Characters that CP949 cannot hold become "?".
std::string WxToCp949(const wxString& text);

wxString Utf16ToWx(std::u16string_view text);

// A text marked for the catalog (UTF-8), in the user's language; "" stays empty, where the
// catalog would give its header.
wxString Translated(const char* english);
std::u16string WxToUtf16(const wxString& text);

}  // namespace tavelin
