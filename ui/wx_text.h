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
// The form for n of a text with a plural.
wxString TranslatedPlural(const char* singular, const char* plural, unsigned n);
std::u16string WxToUtf16(const wxString& text);

}  // namespace tavelin

// The program's texts are UTF-8 on every system; wxWidgets' own _() would read them in the
// ANSI code page on Windows, and find no translation for the Korean or the "·" of a text
// (WXINTL_NO_GETTEXT_MACRO keeps wxWidgets from defining it).
#define _(english) ::tavelin::Translated(english)
#define wxPLURAL(singular, plural, n) ::tavelin::TranslatedPlural(singular, plural, n)
