#include "ui/wx_text.h"

#include <wx/translation.h>

#include "text/cp949.h"
#include "text/utf8.h"

namespace tavelin {

wxString Cp949ToWx(std::string_view text) { return wxString::FromUTF8(Cp949ToUtf8(text)); }

wxString Cp949TextToWx(std::string_view text) { return wxString::FromUTF8(Cp949ToUtf8Text(text)); }

std::string WxToCp949(const wxString& text) {
    // The view below points into this buffer, so it needs a name that outlives the call.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Utf8ToCp949(std::string_view(utf8.data(), utf8.length()), kCarried);
}

wxString Translated(const char* english) {
    return *english == '\0' ? wxString() : wxGetTranslation(wxString::FromUTF8(english));
}

wxString TranslatedPlural(const char* singular, const char* plural, unsigned n) {
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), n);
}

wxString Utf16ToWx(std::u16string_view text) { return wxString::FromUTF8(Utf16ToUtf8(text)); }

std::u16string WxToUtf16(const wxString& text) {
    // Taking the length from the buffer carries embedded NULs into the view.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Utf8ToUtf16(std::string_view(utf8.data(), utf8.length()));
}

}  // namespace tavelin
